#pragma once

#include "LinearRamp.h"

#include "concurrency/PendingValue.h"
#include "concurrency/RelaxedAtomic.h"

#include <array>
#include <cmath>
#include <memory>

namespace juce { class Random; }

namespace TarnwickHexwyn
{

// Table-driven low-frequency oscillator. One value per sample between 0 and
// 1; free-running in hertz or synchronised to a tempo and note multiplier.
//
// Threads: the audio thread owns the running state (phase, fade, last value,
// random table); phase and last value are relaxed atomics so that another
// thread may read them; the rate, the increment and the phase setting are
// relaxed atomics that any thread may set; a phase reset from any thread is
// handed over and takes effect before the next value.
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

    class Run;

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

    // Any thread: the audio thread's side (a reset not yet taken over counts
    // as done), for tests and displays that read it while audio runs.
    float getPhase() const noexcept       { return pendingPhase.isPending() ? pendingPhase.getLatest() : phase.load(); }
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

    RelaxedAtomic<float> phase { 0.0f };
    RelaxedAtomic<float> lastValue { 0.0f };
    RelaxedAtomic<int> phaseOffset { 0 };
    RelaxedAtomic<float> phaseValue { 0.0f };
    RelaxedAtomic<float> rate { 1.0f };
    RelaxedAtomic<float> sampleRate { 44100.0f };
    RelaxedAtomic<float> increment { tableLength / 44100.0f };
    PendingValue<float> pendingPhase { 0.0f };
    LinearRamp fade { 0.01f };

    // The fixed shapes are the same for every LFO: computed once per
    // process, not per instance (hosts make and drop instances often).
    struct Shapes
    {
        Table sine {}, triangle {}, ramp {}, square {};
    };

    static Shapes makeShapes();
    static const Shapes& getShapes();

    const Shapes& shapes = getShapes();
    Table randomTable {};
    std::unique_ptr<juce::Random> random;
};

// Audio thread: a run of values, as successive getNextValue calls would give
// them, with the running state held by the caller's loop so that it stays in
// registers there. The state goes back to the LFO when the run ends.
class Lfo::Run
{
public:
    Run (Lfo& owner, int waveformCode) noexcept
        : lfo (owner), code (waveformCode), state { owner.phase, owner.lastValue, owner.fade }
    {
        // Once the fade has landed on 1 every later value of it is 1; it
        // lands (current set to target) on its next value, taken here.
        faded = state.fade.getCountdown() == 0 && state.fade.getTarget() == 1.0f;

        if (faded)
            state.fade.getNextValue();
    }

    ~Run()
    {
        lfo.phase = state.phase;
        lfo.lastValue = state.lastValue;
        lfo.fade = state.fade;
    }

    Run (const Run&) = delete;
    Run& operator= (const Run&) = delete;

    __attribute__ ((always_inline)) float next() noexcept
    {
        return faded ? lfo.nextValue<true> (code, state) : lfo.nextValue<false> (code, state);
    }

private:
    Lfo& lfo;
    const int code;
    Running state;
    bool faded;
};

// One value. Inline for runs of values, which keep the state in registers;
// everything else is read as the single-value path reads it.
template <bool faded>
inline __attribute__ ((always_inline)) float Lfo::nextValue (int code, Running& state) noexcept
{
    float& runningPhase = state.phase;
    float resetTo;

    if (pendingPhase.take (resetTo))
        runningPhase = resetTo;

    if (runningPhase >= tableLength)
    {
        runningPhase -= tableLength;

        // Two new random levels each cycle, but only while that shape plays.
        if (code == randomCode)
            buildRandomTable();
    }

    // One subtraction covers every sane rate; a huge or non-finite increment
    // or phase offset must still never read outside the table.
    if (! (runningPhase >= 0.0f && runningPhase < tableLength))
    {
        runningPhase = std::isfinite (runningPhase) ? std::fmod (runningPhase, tableLength) : 0.0f;

        if (runningPhase < 0.0f)
            runningPhase += tableLength;

        if (! (runningPhase >= 0.0f && runningPhase < tableLength))
            runningPhase = 0.0f;
    }

    // The phase lies in [0, 256): truncation is the floor.
    const int i = (int) runningPhase;
    const float fr = runningPhase - (float) i;

    runningPhase = runningPhase + increment;

    const auto interpolate = [i, fr] (const Table& table) noexcept
    {
        return fr * table[(size_t) i + 1] + (1.0f - fr) * table[(size_t) i];
    };

    float v;

    switch (code)
    {
        case sineCode:     v = interpolate (shapes.sine); break;
        case triangleCode: v = interpolate (shapes.triangle); break;
        case rampUpCode:   v = interpolate (shapes.ramp); break;
        case squareCode:   v = interpolate (shapes.square); break;
        case randomCode:   v = randomTable[(size_t) i]; break;
        case rampDownCode: v = -interpolate (shapes.ramp); break;
        default:           v = state.lastValue; break;
    }

    state.lastValue = v;

    // A fade that has landed on 1 gives 1 for good: the caller has checked.
    const float g = faded ? 1.0f : state.fade.getNextValue();

    // Once the fade has climbed the blend below gives exactly this: the
    // phase setting is finite, so its share is a zero that adds nothing.
    if (g == 1.0f)
        return (float) ((double) (v + 1.0f) * 0.5);

    // Blends from the phase setting into the wave while the fade climbs.
    return (float) ((double) ((1.0f - g) * phaseValue) + ((double) (v + 1.0f) * 0.5) * (double) g);
}


} // namespace TarnwickHexwyn
