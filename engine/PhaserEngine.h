#pragma once

#include "AllpassStage.h"
#include "LinearRamp.h"
#include "Lfo.h"
#include "SharedRamp.h"
#include "Side.h"

#include "concurrency/RelaxedAtomic.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>

namespace ChainKernels { struct Set; }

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
// of changing them with the audio thread at rest. The pipelined paths read
// stage count, waveform and invert switch once per piece of up to 512
// samples.
class PhaserEngine
{
public:
    static constexpr int maxStages = 32;
    static constexpr int numChannels = 2;

    using AllpassStage = ::AllpassStage;

    // The code that runs the allpass chains. Where a channel has no feedback
    // (its feedback value exactly 0, as at the default setting) nothing
    // loops back from one sample's output to the next sample's input, and
    // the stages run as a pipeline over many samples at once; elsewhere each
    // sample passes all stages before the next. Every choice gives the same
    // result to the bit.
    enum class ChainPath
    {
        automatic,   // the fastest pipelines this processor runs
        perSample,   // no pipeline: the plain loop, for comparison
        scalar,      // the pipeline in plain C++, as on other processors
        sse2,
        avx2,
        avx512
    };

    PhaserEngine();
    ~PhaserEngine();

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

    // Message thread, while the audio thread is kept out. Returns false and
    // changes nothing when this build or processor lacks the path.
    bool setChainPath (ChainPath path) noexcept;
    ChainPath getChainPath() const noexcept                 { return chainPath; }
    static bool isAvailable (ChainPath path) noexcept;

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
    struct Scratch;

    template <typename Fn> static void forEachSide (Side side, Fn&& fn);
    void clearChannel (int channel) noexcept;
    float finishSample (int channel, float lastStageOutput) noexcept;

    void processPerSample (float* const* data, int channels, int numSamples) noexcept;
    void startPiece (float* const* data, int channels, int start, int length) noexcept;
    void computeCoefficients (int channels, int begin, int end, int channel) noexcept;
    void runChains (float* const* data, int channels, int start, int length) noexcept;
    void runWithFeedback (float* const* data, int channels, int start, int begin, int end, int channel) noexcept;
    void runWithFeedbackBoth (float* const* data, int start, int begin, int end) noexcept;
    void runFeedForward (float* const* data, int channels, int start, int begin, int end, int channel) noexcept;
    void finishFeedForward (float* const* data, int channels, int start, int begin, int end, int channel) noexcept;
    const ChainKernels::Set* chainKernelsFor (int stages) const noexcept;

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

    ChainPath chainPath = ChainPath::automatic;
    const ChainKernels::Set* kernels = nullptr;            // null: the per-sample path
    const ChainKernels::Set* longChainKernels = nullptr;   // where wider registers pay
    std::unique_ptr<Scratch> scratch;             // the pipeline's per-block values
};
