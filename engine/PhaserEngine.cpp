#include "PhaserEngine.h"
#include "ChainArithmetic.h"
#include "ChainKernels.h"
#include "DspHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float unsetRate = std::numeric_limits<float>::quiet_NaN();   // never equal: the next rate passes

// Tempo and multiplier that no host pair produces together, so that the next
// synchronised rate is always passed on.
constexpr float syncBpmSentinel = 123.12f;
constexpr float syncMultiplierSentinel = 1.234f;

struct StageCoefficients
{
    float even;      // stages 0, 2, 4, ...
    float odd;       // stages 1, 3, 5, ...; swept the other way when inverted
    float feedback;
};

using StageArray = std::array<AllpassStage, PhaserEngine::maxStages>;

// One sample of one channel through its first n stages.
inline float runStages (StageArray& stages, int n, float x, float even, float odd) noexcept
{
    for (int s = 0; s < n; ++s)
        x = stages[(size_t) s].process (x, (s & 1) != 0 ? odd : even);

    return x;
}

// One sample of each channel. Each channel is one long dependent chain (with
// feedback every sample waits for the previous output), so running the two
// side by side roughly doubles the throughput; the results are those of one
// channel after the other.
inline void runStagesBoth (StageArray& left, int nl, float& xl, const StageCoefficients& kl,
                           StageArray& right, int nr, float& xr, const StageCoefficients& kr) noexcept
{
    const int common = std::min (nl, nr);

    int s = 0;
    for (; s < common; ++s)
    {
        xl = left[(size_t) s].process (xl, (s & 1) != 0 ? kl.odd : kl.even);
        xr = right[(size_t) s].process (xr, (s & 1) != 0 ? kr.odd : kr.even);
    }

    for (int t = s; t < nl; ++t)
        xl = left[(size_t) t].process (xl, (t & 1) != 0 ? kl.odd : kl.even);

    for (int t = s; t < nr; ++t)
        xr = right[(size_t) t].process (xr, (t & 1) != 0 ? kr.odd : kr.even);
}

const ChainKernels::Set* kernelsFor (PhaserEngine::ChainPath path) noexcept
{
    using Path = PhaserEngine::ChainPath;

    switch (path)
    {
        case Path::perSample: return nullptr;
        case Path::scalar:    return ChainKernels::scalarSet();
        case Path::sse2:      return ChainKernels::sse2Set();
        case Path::avx2:      return ChainKernels::avx2Set();
        case Path::avx512:    return ChainKernels::avx512Set();
        case Path::automatic: break;
    }

    if (auto* best = ChainKernels::avx2Set())
        return best;

    if (auto* good = ChainKernels::sse2Set())
        return good;

    return ChainKernels::scalarSet();
}

// The automatic choice for long chains. Below this many stages the pipeline
// waits on each stage's own recursion, not on the work per step, and the
// 16-lane registers only add their longer shuffles.
constexpr int widestFromStages = 17;

const ChainKernels::Set* longChainKernelsFor (PhaserEngine::ChainPath path) noexcept
{
    return path == PhaserEngine::ChainPath::automatic ? ChainKernels::avx512Set() : nullptr;
}
} // namespace

// The kernels read and write every stage their registers hold, past a
// channel's count up to their own limit: the engine's stage arrays must be
// that long.
static_assert (ChainKernels::maxStages == PhaserEngine::maxStages, "the kernels and the engine hold as many stages");

// The values of one piece of a block on their way from the controls to the
// chains, channels interleaved: channel c of sample i at [i * channels + c].
struct PhaserEngine::Scratch
{
    static constexpr int length = ChainKernels::maxLength;

    alignas (64) std::array<float, 2 * length> input;               // the block's samples, before the chains
    alignas (64) std::array<float, 2 * length> frequency;           // sweep frequency
    alignas (64) std::array<float, 2 * length> invertedFrequency;   // the inverted sweep's, where inverted
    alignas (64) std::array<float, 2 * length> depth;
    alignas (64) std::array<float, 2 * length> feedback;
    alignas (64) std::array<float, 2 * length> even;                // stage coefficients
    alignas (64) std::array<float, 2 * length> odd;
    alignas (64) std::array<std::array<float, length>, numChannels> chainOutput;   // the last stage's
    alignas (64) std::array<float, ChainKernels::workFloats> work;
    const float* oddCoefficients = nullptr;   // odd, or even where no channel inverts

    // Each channel's settings for the piece.
    std::array<int, numChannels> stages {};
    std::array<int, numChannels> codes {};
    std::array<bool, numChannels> inverted {};
};

PhaserEngine::PhaserEngine()
    : scratch (std::make_unique<Scratch>())
{
    rateCache.fill (unsetRate);
    syncBpmCache.fill (syncBpmSentinel);
    syncMultiplierCache.fill (syncMultiplierSentinel);
    kernels = kernelsFor (chainPath);
    longChainKernels = longChainKernelsFor (chainPath);
}

PhaserEngine::~PhaserEngine() = default;

bool PhaserEngine::isAvailable (ChainPath path) noexcept
{
    return path == ChainPath::perSample || path == ChainPath::automatic || kernelsFor (path) != nullptr;
}

bool PhaserEngine::setChainPath (ChainPath path) noexcept
{
    if (! isAvailable (path))
        return false;

    chainPath = path;
    kernels = kernelsFor (path);
    longChainKernels = longChainKernelsFor (path);
    return true;
}

template <typename Fn>
void PhaserEngine::forEachSide (Side side, Fn&& fn)
{
    if (side == Side::left || side == Side::both)
        fn (0);

    if (side == Side::right || side == Side::both)
        fn (1);
}

void PhaserEngine::clearChannel (int channel) noexcept
{
    for (auto& s : stage[(size_t) channel])
        s.reset();

    lastOut[(size_t) channel] = 0.0f;
}

void PhaserEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    for (int c = 0; c < numChannels; ++c)
    {
        clearChannel (c);
        feedback[(size_t) c].reset (sampleRate, 0.01);
        depth[(size_t) c].reset (sampleRate, 0.01);
        lfoValue[(size_t) c].reset (sampleRate, 0.009);
        lfo[(size_t) c].setSampleRate (sampleRate);
    }
}

void PhaserEngine::setRate (Side side, float hz)
{
    forEachSide (side, [&] (int c)
    {
        if (! (hz == rateCache[(size_t) c]))
        {
            rateCache[(size_t) c] = hz;
            lfo[(size_t) c].setRate (hz);

            // Nor does it run at the cached synchronised rate any more: a
            // Sync switched on again must reach it even at the same tempo.
            syncBpmCache[(size_t) c] = syncBpmSentinel;
        }
    });
}

void PhaserEngine::setSyncedRate (Side side, float bpm, float multiplier)
{
    forEachSide (side, [&] (int c)
    {
        if (! (bpm == syncBpmCache[(size_t) c] && multiplier == syncMultiplierCache[(size_t) c]))
        {
            syncBpmCache[(size_t) c] = bpm;
            syncMultiplierCache[(size_t) c] = multiplier;
            lfo[(size_t) c].setSyncedRate (bpm, multiplier);

            // The LFO no longer runs at the cached free rate, so the next
            // free-running rate must reach it even if unchanged.
            rateCache[(size_t) c] = unsetRate;
        }
    });
}

void PhaserEngine::resetLfoPhases (Side side)
{
    forEachSide (side, [&] (int c) { lfo[(size_t) c].resetPhase(); });

    syncBpmCache.fill (syncBpmSentinel);
    syncMultiplierCache.fill (syncMultiplierSentinel);
}

void PhaserEngine::setDepth (Side side, float newDepth)
{
    forEachSide (side, [&] (int c) { depth[(size_t) c].setTarget (newDepth); });
}

void PhaserEngine::setFeedback (Side side, float amount)
{
    forEachSide (side, [&] (int c) { feedback[(size_t) c].setTarget (amount); });
}

void PhaserEngine::setStages (int count, Side side)
{
    // The stage arrays are fixed; a count from outside must never index past them.
    const int n = std::clamp (count, 1, maxStages);
    forEachSide (side, [&] (int c) { stageCount[(size_t) c] = n; });
}

void PhaserEngine::setWaveform (int code, Side side)
{
    forEachSide (side, [&] (int c) { waveformCode[(size_t) c] = (float) code; });
}

void PhaserEngine::setInvert (bool on, Side side)
{
    forEachSide (side, [&] (int c) { invert[(size_t) c] = on; });
}

void PhaserEngine::setPhase (Side side, float phase)
{
    forEachSide (side, [&] (int c)
    {
        if (! (phaseSetting[(size_t) c] == phase))
        {
            phaseSetting[(size_t) c] = phase;
            lfo[(size_t) c].setPhaseSetting (phase);
            lfo[(size_t) c].resetPhase();
        }
    });
}

float PhaserEngine::getLfoRate (Side side) const
{
    if (side == Side::left || side == Side::both)
        return lfo[0].getRate();

    if (side == Side::right)
        return lfo[1].getRate();

    return 0.0f;
}

float PhaserEngine::softClip (float u) noexcept
{
    return softClipCurve (u);
}

namespace
{
// The per-sample control path of one channel: LFO, smoothing, frequency
// mapping and coefficients. None of it depends on the audio.
struct ChannelControls
{
    TarnwickHexwyn::Lfo& lfo;
    LinearRamp& lfoValue;
    SharedRamp& depth;
    SharedRamp& feedback;
    int waveformCode;
    bool invert;
    double sampleRate;

    // The smoothed LFO value, 0..1.
    float nextSweep() noexcept
    {
        const float t = lfo.getNextValue (waveformCode);
        lfoValue.setTarget (t);
        return lfoValue.getNextValue();
    }

    static float sweepFrequency (float s) noexcept          { return mapLinearRange (0.0f, 1.0f, 80.0f, 18000.0f, s); }
    static float invertedSweepFrequency (float s) noexcept  { return mapLinearRange (0.0f, 1.0f, 15000.0f, 120.0f, s); }

    // The stage coefficients; the feedback is left to the caller.
    StageCoefficients nextCoefficients() noexcept
    {
        const float s = nextSweep();
        const float a = allpassCoefficient (sweepFrequency (s), sampleRate);
        const float d = depth.getNextValue();
        const float c0 = a * d;
        const float c1 = invert ? invertedStageCoefficient (invertedSweepFrequency (s), d, sampleRate) : c0;
        return { c0, c1, 0.0f };
    }

    StageCoefficients next() noexcept
    {
        auto k = nextCoefficients();
        k.feedback = feedback.getNextValue();
        return k;
    }
};
} // namespace

// Finishes one channel's sample after its stages: clipper, feedback source,
// and recovery from a non-finite result (NaN or infinite input or settings),
// which would otherwise stay in the stage memories and the feedback sample
// for good.
float PhaserEngine::finishSample (int channel, float lastStageOutput) noexcept
{
    float out = softClip (lastStageOutput);

    if (! std::isfinite (out))
    {
        clearChannel (channel);
        out = 0.0f;
    }

    lastOut[(size_t) channel] = out;
    return out;
}

void PhaserEngine::process (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int channelsPresent = std::min (buffer.getNumChannels(), numChannels);

    if (channelsPresent < 1)
        return;

    // getWritePointer also marks the buffer as holding data.
    float* data[numChannels] = { buffer.getWritePointer (0),
                                 channelsPresent > 1 ? buffer.getWritePointer (1) : nullptr };

    if (kernels == nullptr)
    {
        processPerSample (data, channelsPresent, numSamples);
        return;
    }

    for (int start = 0; start < numSamples;)
    {
        const int length = std::min (numSamples - start, Scratch::length);

        // Feedback settled on a value other than 0 in every channel leaves
        // nothing for the pipeline: the sample loop runs as it always did.
        bool feedbackThroughout = true;

        for (int c = 0; c < channelsPresent; ++c)
        {
            const auto& amount = feedback[(size_t) c];
            feedbackThroughout = feedbackThroughout && amount.isSettled() && amount.getRamp().getTarget() != 0.0f;
        }

        if (feedbackThroughout)
        {
            float* piece[numChannels] = { data[0] + start, channelsPresent > 1 ? data[1] + start : nullptr };
            processPerSample (piece, channelsPresent, length);
        }
        else
        {
            startPiece (data, channelsPresent, start, length);
            runChains (data, channelsPresent, start, length);
        }

        start += length;
    }
}

void PhaserEngine::processPerSample (float* const* data, int channels, int numSamples) noexcept
{
    auto controlsFor = [this] (int c)
    {
        return ChannelControls { lfo[(size_t) c], lfoValue[(size_t) c], depth[(size_t) c], feedback[(size_t) c],
                                 (int) waveformCode[(size_t) c], invert[(size_t) c], sampleRate };
    };

    if (channels == 1)
    {
        auto controls = controlsFor (0);

        for (int i = 0; i < numSamples; ++i)
        {
            controls.waveformCode = (int) waveformCode[0];
            controls.invert = invert[0];
            const auto k = controls.next();

            const float x = lastOut[0] * k.feedback + data[0][i];
            data[0][i] = finishSample (0, runStages (stage[0], stageCount[0], x, k.even, k.odd));
        }

        return;
    }

    auto left = controlsFor (0);
    auto right = controlsFor (1);

    for (int i = 0; i < numSamples; ++i)
    {
        left.waveformCode = (int) waveformCode[0];
        left.invert = invert[0];
        right.waveformCode = (int) waveformCode[1];
        right.invert = invert[1];

        const auto kl = left.next();
        const auto kr = right.next();

        float xl = lastOut[0] * kl.feedback + data[0][i];
        float xr = lastOut[1] * kr.feedback + data[1][i];
        runStagesBoth (stage[0], stageCount[0], xl, kl, stage[1], stageCount[1], xr, kr);

        data[0][i] = finishSample (0, xl);
        data[1][i] = finishSample (1, xr);
    }
}

// The feedback values of `length` samples from `start`, and the samples
// themselves, into the scratch arrays. Waveform, invert switch and stage
// count are read once for the piece: a change from another thread takes
// effect at the next piece, as if it had come a moment later. Hand-overs
// (depth and feedback targets, phase resets) are still taken before the
// sample they reach.
void PhaserEngine::startPiece (float* const* data, int channels, int start, int length) noexcept
{
    auto& w = *scratch;

    for (int c = 0; c < channels; ++c)
    {
        w.codes[(size_t) c] = (int) waveformCode[(size_t) c];
        w.inverted[(size_t) c] = invert[(size_t) c];
        w.stages[(size_t) c] = stageCount[(size_t) c];
        feedback[(size_t) c].getNextValues (w.feedback.data() + c, length, channels);
    }

    const bool anyInverted = w.inverted[0] || (channels > 1 && w.inverted[1]);
    w.oddCoefficients = anyInverted ? w.odd.data() : w.even.data();

    if (channels == 1)
    {
        std::copy (data[0] + start, data[0] + start + length, w.input.begin());
    }
    else
    {
        const float* left = data[0] + start;
        const float* right = data[1] + start;
        float* input = w.input.data();

        for (int i = 0; i < length; ++i)
        {
            input[2 * i] = left[i];
            input[2 * i + 1] = right[i];
        }
    }
}

// The stage coefficients of samples begin..end of the piece for the
// pipeline: one channel, or both when channel is -1. The LFO and depth ramp
// give a run of values each, the smoothing runs the two channels' chains
// side by side, and the divisions go through the vector build.
void PhaserEngine::computeCoefficients (int channels, int begin, int end, int channel) noexcept
{
    auto& w = *scratch;
    const int first = std::max (channel, 0);
    const int last = channel < 0 ? channels - 1 : channel;
    const int length = end - begin;

    // One sample of one channel: LFO, smoothing, frequencies and depth.
    auto sweep = [&] (TarnwickHexwyn::Lfo::Run& run, LinearRamp& smoothing, int c, int i) __attribute__ ((always_inline))
    {
        const auto m = (size_t) (i * channels + c);
        smoothing.setTarget (run.next());
        const float s = smoothing.getNextValue();
        w.frequency[m] = ChannelControls::sweepFrequency (s);

        if (w.inverted[(size_t) c])
            w.invertedFrequency[m] = ChannelControls::invertedSweepFrequency (s);

        w.depth[m] = depth[(size_t) c].getNextValue();
    };

    // Local copies of the running state stay in registers. With both
    // channels in one loop each channel's smoothing, a chain through a
    // division, and the LFO steps fill each other's waiting time.
    if (first == last)
    {
        TarnwickHexwyn::Lfo::Run run (lfo[(size_t) first], w.codes[(size_t) first]);
        LinearRamp smoothing = lfoValue[(size_t) first];

        for (int i = begin; i < end; ++i)
            sweep (run, smoothing, first, i);

        lfoValue[(size_t) first] = smoothing;
    }
    else
    {
        TarnwickHexwyn::Lfo::Run leftRun (lfo[0], w.codes[0]), rightRun (lfo[1], w.codes[1]);
        LinearRamp left = lfoValue[0], right = lfoValue[1];

        for (int i = begin; i < end; ++i)
        {
            sweep (leftRun, left, 0, i);
            sweep (rightRun, right, 1, i);
        }

        lfoValue[0] = left;
        lfoValue[1] = right;
    }

    const bool both = first != last || channels == 1;
    const int offset = begin * channels + (both ? 0 : first);
    const int count = both ? length * channels : length;
    const int step = both ? 1 : channels;

    kernels->evenCoefficients (w.frequency.data() + offset, w.depth.data() + offset, w.even.data() + offset, count,
                               step, sampleRate);

    if (w.oddCoefficients == w.even.data())
        return;

    for (int c = first; c <= last; ++c)
    {
        const int m = begin * channels + c;

        if (w.inverted[(size_t) c])
            kernels->invertedCoefficients (w.invertedFrequency.data() + m, w.depth.data() + m, w.odd.data() + m,
                                           length, channels, sampleRate);
        else
            for (int i = 0; i < length; ++i)
                w.odd[(size_t) (m + i * channels)] = w.even[(size_t) (m + i * channels)];
    }
}

// Splits a piece into stretches by which channels have feedback, and runs
// each stretch on the pipeline or sample by sample.
void PhaserEngine::runChains (float* const* data, int channels, int start, int length) noexcept
{
    const auto& w = *scratch;

    // The usual case, feedback 0 throughout, found in one pass.
    const float* amounts = w.feedback.data();
    int withFeedback = 0;

    for (int m = 0; m < length * channels; ++m)
        withFeedback |= amounts[m] != 0.0f ? 1 : 0;

    if (withFeedback == 0)
    {
        runFeedForward (data, channels, start, 0, length, channels > 1 ? -1 : 0);
        return;
    }

    auto feedForward = [&] (int c, int i) { return w.feedback[(size_t) (i * channels + c)] == 0.0f; };

    for (int begin = 0; begin < length;)
    {
        const bool left = feedForward (0, begin);
        const bool right = channels > 1 && feedForward (1, begin);

        int end = begin + 1;

        while (end < length && feedForward (0, end) == left && (channels < 2 || feedForward (1, end) == right))
            ++end;

        if (channels == 1)
        {
            if (left)
                runFeedForward (data, channels, start, begin, end, 0);
            else
                runWithFeedback (data, channels, start, begin, end, 0);
        }
        else if (left && right)
        {
            runFeedForward (data, channels, start, begin, end, -1);
        }
        else if (! left && ! right)
        {
            runWithFeedbackBoth (data, start, begin, end);
        }
        else
        {
            runFeedForward (data, channels, start, begin, end, left ? 0 : 1);
            runWithFeedback (data, channels, start, begin, end, left ? 1 : 0);
        }

        begin = end;
    }
}

// Samples begin..end of the piece, one channel, each sample through all
// stages before the next, with its controls computed alongside: the chain
// is one long dependent sequence, and the controls fill its gaps.
void PhaserEngine::runWithFeedback (float* const* data, int channels, int start, int begin, int end, int channel) noexcept
{
    const auto& w = *scratch;
    const auto c = (size_t) channel;
    const int n = w.stages[c];
    ChannelControls controls { lfo[c], lfoValue[c], depth[c], feedback[c], w.codes[c], w.inverted[c], sampleRate };

    for (int i = begin; i < end; ++i)
    {
        const auto m = (size_t) (i * channels + channel);
        const auto k = controls.nextCoefficients();
        const float x = lastOut[c] * w.feedback[m] + w.input[m];
        data[channel][start + i] = finishSample (channel, runStages (stage[c], n, x, k.even, k.odd));
    }
}

void PhaserEngine::runWithFeedbackBoth (float* const* data, int start, int begin, int end) noexcept
{
    const auto& w = *scratch;
    const int nl = w.stages[0];
    const int nr = w.stages[1];
    ChannelControls left { lfo[0], lfoValue[0], depth[0], feedback[0], w.codes[0], w.inverted[0], sampleRate };
    ChannelControls right { lfo[1], lfoValue[1], depth[1], feedback[1], w.codes[1], w.inverted[1], sampleRate };

    for (int i = begin; i < end; ++i)
    {
        const auto m = (size_t) (2 * i);
        const auto kl = left.nextCoefficients();
        const auto kr = right.nextCoefficients();

        float xl = lastOut[0] * w.feedback[m] + w.input[m];
        float xr = lastOut[1] * w.feedback[m + 1] + w.input[m + 1];
        runStagesBoth (stage[0], nl, xl, kl, stage[1], nr, xr, kr);

        data[0][start + i] = finishSample (0, xl);
        data[1][start + i] = finishSample (1, xr);
    }
}

const ChainKernels::Set* PhaserEngine::chainKernelsFor (int stages) const noexcept
{
    return longChainKernels != nullptr && stages >= widestFromStages ? longChainKernels : kernels;
}

// Samples begin..end of the piece without feedback, on the pipeline: one
// channel, or both when channel is -1.
void PhaserEngine::runFeedForward (float* const* data, int channels, int start, int begin, int end, int channel) noexcept
{
    auto& w = *scratch;
    computeCoefficients (channels, begin, end, channel);
    const auto offset = (size_t) (begin * channels + std::max (channel, 0));

    const ChainKernels::Stretch stretch { w.input.data() + offset, w.even.data() + offset,
                                          w.oddCoefficients + offset, channels, end - begin };

    auto chainOf = [&] (int c)
    {
        return ChainKernels::Channel { stage[(size_t) c].data(), w.stages[(size_t) c],
                                       w.chainOutput[(size_t) c].data() + begin };
    };

    if (channel < 0)
    {
        const int longest = std::max (w.stages[0], w.stages[1]);
        chainKernelsFor (longest)->runBoth (stretch, chainOf (0), chainOf (1), w.work.data());
        finishFeedForward (data, channels, start, begin, end, 0);
        finishFeedForward (data, channels, start, begin, end, 1);
    }
    else
    {
        chainKernelsFor (w.stages[(size_t) channel])->runOne (stretch, chainOf (channel), w.work.data());
        finishFeedForward (data, channels, start, begin, end, channel);
    }
}

// The clipper over a stretch the pipeline ran, and what the sample loop
// leaves behind: the feedback source, stage 0's input memory, and recovery
// from a non-finite result, after which the rest of the stretch runs again
// from cleared stages.
void PhaserEngine::finishFeedForward (float* const* data, int channels, int start, int begin, int end, int channel) noexcept
{
    auto& w = *scratch;
    const auto c = (size_t) channel;
    float* out = data[channel] + start;

    for (;;)
    {
        const float before = lastOut[c];
        const int count = end - begin;
        const int bad = kernels->clip (w.chainOutput[c].data() + begin, out + begin, count);

        if (bad == count)
        {
            // The pipeline fed stage 0 the plain sample; the sample loop adds
            // lastOut x 0 to it, which can change the sign of a zero, and
            // keeps the sum as stage 0's input memory.
            const auto last = (size_t) ((end - 1) * channels + channel);
            const float previous = count > 1 ? out[end - 2] : before;
            stage[c][0].x1 = previous * w.feedback[last] + w.input[last];
            lastOut[c] = out[end - 1];
            return;
        }

        out[begin + bad] = 0.0f;
        clearChannel (channel);
        begin += bad + 1;

        if (begin == end)
            return;

        const auto offset = (size_t) (begin * channels + channel);
        const ChainKernels::Stretch rest { w.input.data() + offset, w.even.data() + offset,
                                           w.oddCoefficients + offset, channels, end - begin };
        const ChainKernels::Channel chain { stage[c].data(), w.stages[c], w.chainOutput[c].data() + begin };
        chainKernelsFor (w.stages[c])->runOne (rest, chain, w.work.data());
    }
}
