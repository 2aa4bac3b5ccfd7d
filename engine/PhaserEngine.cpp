#include "PhaserEngine.h"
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

inline float stageCoefficient (const StageCoefficients& k, int index) noexcept
{
    return (index & 1) != 0 ? k.odd : k.even;
}
} // namespace

PhaserEngine::PhaserEngine()
{
    rateCache.fill (unsetRate);
    syncBpmCache.fill (syncBpmSentinel);
    syncMultiplierCache.fill (syncMultiplierSentinel);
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
    const double x = u;
    const double m = std::abs (x);
    const double p = ((x * x * 0.215166815390934 * m + 1.05622909486427) * (x * x) + (m + 1.0)) * x;
    return (float) (p / (std::abs (p) + 1.02718982441289));
}

namespace
{
// The per-sample control path of one channel: LFO, smoothing, frequency
// mapping and coefficients. None of it depends on the audio, so it overlaps
// with the allpass chain of the other work in flight.
struct ChannelControls
{
    TarnwickHexwyn::Lfo& lfo;
    LinearRamp& lfoValue;
    SharedRamp& depth;
    SharedRamp& feedback;
    int waveformCode;
    bool invert;
    double sampleRate;

    StageCoefficients next() noexcept
    {
        const float t = lfo.getNextValue (waveformCode);
        lfoValue.setTarget (t);
        const float s = lfoValue.getNextValue();

        const float f = mapLinearRange (0.0f, 1.0f, 80.0f, 18000.0f, s);
        const float w = (float) ((double) f / sampleRate);
        // Double precision: near 80 Hz the coefficient is within 0.004 of 1.
        const float a = (float) ((1.0 - w) / (w + 1.0));

        const float d = depth.getNextValue();
        const float c0 = a * d;
        float c1 = c0;

        if (invert)
        {
            const float f2 = mapLinearRange (0.0f, 1.0f, 15000.0f, 120.0f, s);
            const float w2 = (float) ((double) f2 / sampleRate);
            const double a2 = (1.0 - w2) / (w2 + 1.0);
            c1 = (float) ((double) d * a2);
        }

        return { c0, c1, feedback.getNextValue() };
    }
};
} // namespace

void PhaserEngine::process (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int channelsPresent = std::min (buffer.getNumChannels(), numChannels);

    if (channelsPresent < 1)
        return;

    // getWritePointer also marks the buffer as holding data.
    float* data[numChannels] = { buffer.getWritePointer (0),
                                 channelsPresent > 1 ? buffer.getWritePointer (1) : nullptr };

    auto controlsFor = [this] (int c)
    {
        return ChannelControls { lfo[(size_t) c], lfoValue[(size_t) c], depth[(size_t) c], feedback[(size_t) c],
                                 (int) waveformCode[(size_t) c], invert[(size_t) c], sampleRate };
    };

    // Finishes one channel's sample after its stages: clipper, feedback
    // source, and recovery from a non-finite result (NaN or infinite input or
    // settings), which would otherwise stay in the stage memories and the
    // feedback sample for good.
    auto finish = [this] (int c, float u) noexcept
    {
        float out = softClip (u);

        if (! std::isfinite (out))
        {
            clearChannel (c);
            out = 0.0f;
        }

        lastOut[(size_t) c] = out;
        return out;
    };

    if (channelsPresent == 1)
    {
        auto controls = controlsFor (0);
        auto& stages = stage[0];

        for (int i = 0; i < numSamples; ++i)
        {
            controls.waveformCode = (int) waveformCode[0];
            controls.invert = invert[0];
            const auto k = controls.next();
            const int n = stageCount[0];

            float x = lastOut[0] * k.feedback + data[0][i];

            for (int s = 0; s < n; ++s)
                x = stages[(size_t) s].process (x, stageCoefficient (k, s));

            data[0][i] = finish (0, x);
        }

        return;
    }

    // Both channels in one loop: each channel is one long dependent chain
    // (the feedback makes every sample wait for the previous output), so
    // running the two chains side by side roughly doubles the throughput.
    // Results are identical to processing the channels one after the other.
    auto left = controlsFor (0);
    auto right = controlsFor (1);
    auto& leftStages = stage[0];
    auto& rightStages = stage[1];

    for (int i = 0; i < numSamples; ++i)
    {
        left.waveformCode = (int) waveformCode[0];
        left.invert = invert[0];
        right.waveformCode = (int) waveformCode[1];
        right.invert = invert[1];

        const auto kl = left.next();
        const auto kr = right.next();
        const int nl = stageCount[0];
        const int nr = stageCount[1];
        const int common = std::min (nl, nr);

        float xl = lastOut[0] * kl.feedback + data[0][i];
        float xr = lastOut[1] * kr.feedback + data[1][i];

        int s = 0;
        for (; s < common; ++s)
        {
            xl = leftStages[(size_t) s].process (xl, stageCoefficient (kl, s));
            xr = rightStages[(size_t) s].process (xr, stageCoefficient (kr, s));
        }

        for (int t = s; t < nl; ++t)
            xl = leftStages[(size_t) t].process (xl, stageCoefficient (kl, t));

        for (int t = s; t < nr; ++t)
            xr = rightStages[(size_t) t].process (xr, stageCoefficient (kr, t));

        data[0][i] = finish (0, xl);
        data[1][i] = finish (1, xr);
    }
}
