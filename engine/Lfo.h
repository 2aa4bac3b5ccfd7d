#pragma once

#include "LinearRamp.h"
#include "PendingValue.h"
#include "RelaxedAtomic.h"

#include <array>
#include <memory>

namespace juce { class Random; }

namespace TarnwickHexwyn
{

// Table-driven low-frequency oscillator. One value per sample between 0 and
// 1; free-running in hertz or synchronised to a tempo and note multiplier.
//
// Threads: the audio thread owns the running state (phase, fade, last value,
// random table); the rate, the increment and the phase setting are relaxed
// atomics that any thread may set; a phase reset from any thread is handed
// over and takes effect before the next value.
class Lfo
{
public:
    static constexpr int tableSize = 256;
    static constexpr float tableLength = (float) tableSize;   // one cycle, in table steps

    // Waveform codes understood by getNextValue.
    enum Code
    {
        sineCode = 0,
        triangleCode = 1,
        rampUpCode = 2,
        squareCode = 3,
        randomCode = 4,
        rampDownCode = 7
    };

    Lfo();
    virtual ~Lfo();

    Lfo (const Lfo&) = delete;
    Lfo& operator= (const Lfo&) = delete;

    // Audio thread.
    float getNextValue (int code) noexcept;

    // Audio thread: the next count values, as count calls of getNextValue
    // would give them, into values[0], values[step], ...
    void getNextValues (int code, float* values, int count, int step) noexcept;

    // Any thread (parameter changes) or the audio thread (tempo sync).
    void setRate (float hz) noexcept;
    void setSyncedRate (float bpm, float multiplier) noexcept;

    // Audio thread, or while it is kept out (a prepare under the callback lock).
    void setSampleRate (double newSampleRate) noexcept;

    // Any thread. Stores the Phase setting (0..1) and the table offset
    // derived from it; takes effect at the next resetPhase().
    void setPhaseSetting (float setting) noexcept;

    // Any thread: the phase returns to the offset before the next value.
    void resetPhase() noexcept;

    // Audio thread, on every wrap of the random shape.
    void buildRandomTable() noexcept;

    float getRate() const noexcept        { return rate; }
    int getPhaseOffset() const noexcept   { return phaseOffset; }
    float getPhaseValue() const noexcept  { return phaseValue; }
    float getIncrement() const noexcept   { return increment; }
    float getSampleRate() const noexcept  { return sampleRate; }

    // The audio thread's side (a reset not yet taken over counts as done),
    // for tests and displays that read it between blocks.
    float getPhase() const noexcept       { return pendingPhase.isPending() ? pendingPhase.getLatest() : phase; }
    float getLastValue() const noexcept   { return lastValue; }

    using Table = std::array<float, tableSize + 1>;   // one cycle plus a guard entry
    const Table& getRandomTable() const noexcept { return randomTable; }

private:
    void applyRate (float hz) noexcept;

    // The audio thread's running state, copied out for a run of values so
    // that it stays in registers.
    struct Running
    {
        float phase;
        float lastValue;
        LinearRamp fade;
    };

    template <bool faded> float nextValue (int code, Running& state) noexcept;
    template <int code, bool faded> void runValues (float* values, int count, int step, Running& state) noexcept;

    float phase = 0.0f;
    float lastValue = 0.0f;
    RelaxedAtomic<int> phaseOffset { 0 };
    RelaxedAtomic<float> phaseValue { 0.0f };
    RelaxedAtomic<float> rate { 1.0f };
    RelaxedAtomic<float> sampleRate { 44100.0f };
    RelaxedAtomic<float> increment { tableLength / 44100.0f };
    PendingValue<float> pendingPhase { 0.0f };
    LinearRamp fade { 0.01f };

    Table sine {}, triangle {}, ramp {}, square {}, randomTable {};
    std::unique_ptr<juce::Random> random;
};

} // namespace TarnwickHexwyn
