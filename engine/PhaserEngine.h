#pragma once

#include "AllpassStage.h"
#include "LinearRamp.h"
#include "Lfo.h"
#include "RelaxedAtomic.h"
#include "SharedRamp.h"
#include "Side.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Two-channel phaser: per channel an LFO sweeps the coefficient of a chain of
// first-order allpass stages, with feedback from the previous output through
// a soft clipper. Produces the wet signal only, in place. Every setter takes
// the side it reaches; an unknown side reaches nothing.
//
// Threads: the audio thread owns the running state (filter memories, the
// feedback samples, the LFO smoothing, the LFO phases and the depth and
// feedback ramps' courses). The settings are relaxed atomics that setters on
// any thread store while process() may be running; a new depth or feedback
// target and a phase reset are handed over and take effect before the next
// sample. So whenever settings change between blocks, the result is the one
// of changing them with the audio thread at rest.
class PhaserEngine
{
public:
    static constexpr int maxStages = 32;
    static constexpr int numChannels = 2;

    using AllpassStage = ::AllpassStage;

    PhaserEngine();

    // Message thread (from the processor's prepareToPlay), while the audio
    // thread is kept out.
    void prepare (double newSampleRate);

    // Any thread: parameter changes arrive while process() may be running.
    void setRate (Side side, float hz);
    void setDepth (Side side, float depth);
    void setFeedback (Side side, float amount);
    void setStages (int count, Side side);
    void setWaveform (int code, Side side);
    void setInvert (bool on, Side side);
    void setPhase (Side side, float phase);

    // Audio thread at the start of a block, or another thread holding the
    // lock the audio thread processes under.
    void setSyncedRate (Side side, float bpm, float multiplier);
    void resetLfoPhases (Side side);

    // The left LFO's rate for the left side or both, the right one's for the right.
    float getLfoRate (Side side) const;

    // Audio thread. The buffer must have at least two channels.
    void process (juce::AudioBuffer<float>& buffer);

    // The odd, monotonic soft clipper of the feedback path (also the
    // processor's limiter): slope 0.97353 at 0, 0.76104 at 1, tends to +-1.
    static float softClip (float u) noexcept;

    // Read access for the processor's displays and for tests.
    int getStageCount (int channel) const noexcept          { return stageCount[(size_t) channel]; }
    int getWaveformCode (int channel) const noexcept        { return (int) waveformCode[(size_t) channel]; }
    bool getInvert (int channel) const noexcept             { return invert[(size_t) channel]; }
    float getPhaseSetting (int channel) const noexcept      { return phaseSetting[(size_t) channel]; }
    const SharedRamp& getDepthRamp (int channel) const noexcept    { return depth[(size_t) channel]; }
    const SharedRamp& getFeedbackRamp (int channel) const noexcept { return feedback[(size_t) channel]; }
    const TarnwickHexwyn::Lfo& getLfo (int channel) const noexcept { return lfo[(size_t) channel]; }
    const AllpassStage& getStage (int channel, int index) const noexcept { return stage[(size_t) channel][(size_t) index]; }
    float getLastOut (int channel) const noexcept           { return lastOut[(size_t) channel]; }
    double getSampleRate() const noexcept                   { return sampleRate; }

private:
    template <typename Fn> static void forEachSide (Side side, Fn&& fn);
    void clearChannel (int channel) noexcept;

    std::array<RelaxedAtomic<int>, numChannels> stageCount { 16, 16 };
    std::array<RelaxedAtomic<float>, numChannels> phaseSetting { 0.0f, 0.0f };
    std::array<RelaxedAtomic<float>, numChannels> waveformCode { 0.0f, 0.0f };
    std::array<RelaxedAtomic<float>, numChannels> rateCache;
    std::array<RelaxedAtomic<bool>, numChannels> invert { false, false };
    std::array<RelaxedAtomic<float>, numChannels> syncBpmCache;
    std::array<RelaxedAtomic<float>, numChannels> syncMultiplierCache;
    std::array<SharedRamp, numChannels> feedback;
    std::array<LinearRamp, numChannels> lfoValue;
    std::array<SharedRamp, numChannels> depth;
    std::array<float, numChannels> lastOut { 0.0f, 0.0f };
    std::array<TarnwickHexwyn::Lfo, numChannels> lfo;
    std::array<std::array<AllpassStage, maxStages>, numChannels> stage {};
    double sampleRate = 44100.0;
};
