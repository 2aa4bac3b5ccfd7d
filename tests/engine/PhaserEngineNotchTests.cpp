// The phaser's sound is its notches: frequencies where the wet signal is
// half a turn behind the dry one and the two cancel in the mix. These tests
// find them in the engine's output with sine probes and hold them to the
// notches the allpass chain's transfer function puts there.

#include "engine/PhaserEngine.h"
#include "SineMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace measurement;

namespace
{
// Small enough that the clipper is nearly linear; its slope below 1 (0.97353)
// leaves the notches about 31 dB deep instead of bottomless, but moves none:
// a memoryless odd curve keeps the probe's phase.
constexpr double amplitude = 0.01;

// The depth and LFO-value ramps end within 441 and 396 samples at 44.1 kHz
// (twice that at 96 kHz); the chain's transients die out well within the rest.
constexpr int settle = 4096;
constexpr int window = 4096;

// Measured, every notch lies within 1.4e-5 of its prediction (the lowest
// is the worst); 1e-4 leaves a margin
// of 7 and still catches a coefficient wrong in its fourth decimal, which
// moves most notches by 1.2e-4 to 3.7e-4.
constexpr double notchTolerance = 1.0e-4;

struct HeldSweep
{
    double sampleRate;
    int stages;
    float depth;
    bool invert;
};

// The engine with its coefficients held still: a square LFO at 0.01 Hz
// stays at its top for 50 s, so the sweep sits at 18000 Hz.
void holdSweep (PhaserEngine& engine, const HeldSweep& setup)
{
    engine.prepare (setup.sampleRate);
    engine.setWaveform (TarnwickHexwyn::Lfo::squareCode, Side::both);
    engine.setRate (Side::both, 0.01f);
    engine.setDepth (Side::both, setup.depth);
    engine.setFeedback (Side::both, 0.0f);
    engine.setStages (setup.stages, Side::both);
    engine.setInvert (setup.invert, Side::both);
}

// Level of dry + wet (the mix at unity gains) for a sine at omega.
double mixLevel (const HeldSweep& setup, double omega)
{
    PhaserEngine engine;
    holdSweep (engine, setup);
    const int total = settle + window;

    std::vector<float> dry ((size_t) total);
    juce::AudioBuffer<float> buffer (2, total);

    for (int n = 0; n < total; ++n)
    {
        dry[(size_t) n] = sineSample (amplitude, omega, n);
        buffer.setSample (0, n, dry[(size_t) n]);
        buffer.setSample (1, n, dry[(size_t) n]);
    }

    engine.process (buffer);

    std::vector<float> mix ((size_t) total);
    for (int n = 0; n < total; ++n)
        mix[(size_t) n] = dry[(size_t) n] + buffer.getSample (0, n);

    return fitSine (mix.data(), settle, window, omega, amplitude).gain;
}

// Notch frequencies in Hz, lowest first, found in the output: a scan in
// steps of 3 % (neighbouring notches here are at least 20 % apart), then a
// golden-section search around every dip. Between notches the level peaks
// near 2 (dry and wet in phase), so any dip below 1 is a notch.
std::vector<double> measuredNotches (const HeldSweep& setup)
{
    const auto level = [&] (double hz) { return mixLevel (setup, 2.0 * pi * hz / setup.sampleRate); };

    std::vector<double> hz, levels;
    for (double f = 20.0; f < 0.49 * setup.sampleRate; f *= 1.03)
    {
        hz.push_back (f);
        levels.push_back (level (f));
    }

    std::vector<double> notches;

    for (size_t i = 1; i + 1 < hz.size(); ++i)
    {
        if (! (levels[i] < levels[i - 1] && levels[i] <= levels[i + 1] && levels[i] < 1.0))
            continue;

        const double ratio = (std::sqrt (5.0) - 1.0) / 2.0;
        double low = hz[i - 1], high = hz[i + 1];
        double a = high - ratio * (high - low), b = low + ratio * (high - low);
        double levelA = level (a), levelB = level (b);

        while (high - low > 1.0e-6 * high)
        {
            if (levelA < levelB)
            {
                high = b, b = a, levelB = levelA;
                a = high - ratio * (high - low), levelA = level (a);
            }
            else
            {
                low = a, a = b, levelA = levelB;
                b = low + ratio * (high - low), levelB = level (b);
            }
        }

        notches.push_back ((low + high) / 2.0);
    }

    return notches;
}

// The phase of one stage H(z) = (g - z^-1) / (1 - g z^-1) on the unit
// circle, pi - 2 atan (tan (w / 2) (1 + g) / (1 - g)): from pi at DC down to
// 0 at Nyquist.
double stagePhase (double g, double omega)
{
    return pi - 2.0 * std::atan (std::tan (omega / 2.0) * (1.0 + g) / (1.0 - g));
}

// Where the chain's phase is an odd number of half turns, lowest first.
std::vector<double> predictedNotches (const HeldSweep& setup)
{
    // The coefficients the equations give with the sweep at 18000 Hz (and,
    // for the inverted odd stages, at 120 Hz).
    const float w = (float) (18000.0 / setup.sampleRate);
    const float even = (float) ((1.0 - w) / (w + 1.0)) * setup.depth;
    const float w2 = (float) (120.0 / setup.sampleRate);
    const float odd = setup.invert ? (float) ((double) setup.depth * ((1.0 - w2) / (w2 + 1.0))) : even;

    const int evenStages = (setup.stages + 1) / 2, oddStages = setup.stages / 2;
    const auto chainPhase = [&] (double omega)
    {
        return evenStages * stagePhase (even, omega) + oddStages * stagePhase (odd, omega);
    };

    std::vector<double> notches;

    // The chain's phase falls steadily from stages * pi to 0: bisect for each crossing.
    for (int k = 0; (2 * k + 1) * pi < setup.stages * pi; ++k)
    {
        double low = 0.0, high = pi;

        for (int i = 0; i < 100; ++i)
        {
            const double middle = (low + high) / 2.0;
            (chainPhase (middle) > (2 * k + 1) * pi ? low : high) = middle;
        }

        notches.insert (notches.begin(), (low + high) / 2.0 * setup.sampleRate / (2.0 * pi));
    }

    return notches;
}
} // namespace

TEST (PhaserEngineNotches, MeasuredNotchesSitWhereTheChainTurnsAnOddNumberOfHalfTurns)
{
    const HeldSweep setups[] = {
        { 44100.0, 16, 1.0f, false },
        { 48000.0, 4, 0.5f, false },
        { 96000.0, 32, 1.0f, false },
        { 44100.0, 8, 0.8f, true },
        { 44100.0, 2, 1.0f, false },
    };

    for (const auto& setup : setups)
    {
        SCOPED_TRACE (::testing::Message() << setup.sampleRate << " Hz, " << setup.stages << " stages, depth "
                                           << setup.depth << (setup.invert ? ", inverted" : ""));

        const auto measured = measuredNotches (setup);
        const auto predicted = predictedNotches (setup);
        ASSERT_EQ (measured.size(), predicted.size());

        for (size_t i = 0; i < measured.size(); ++i)
        {
            EXPECT_NEAR (measured[i] / predicted[i], 1.0, notchTolerance)
                << "measured " << measured[i] << " Hz, predicted " << predicted[i] << " Hz";
        }
    }
}
