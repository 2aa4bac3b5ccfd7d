#include "engine/AllpassStage.h"
#include "SineMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace measurement;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr double amplitude = 0.5;

// Long enough for the slowest pole here (0.99638: 1/e in 276 samples) to
// decay far below the tolerances, then a window of the same length.
constexpr int settle = 1 << 14;
constexpr int window = 1 << 14;

double omegaOf (double hz) { return 2.0 * pi * hz / sampleRate; }

SineResponse measureStage (float g, double omega)
{
    AllpassStage stage;
    return measureSine ([&] (float x) { return stage.process (x, g); }, omega, amplitude, settle, window);
}

// Coefficients across what the engine produces (0 at depth 0, 0.42029 and
// 0.99638 at the ends of the sweep at 44.1 kHz, 0.65977 at its middle), two
// more in between and a negative one. The expected responses use these
// single-precision values exactly.
const float coefficients[] = { -0.5f, 0.0f, 0.25f, 0.42029f, 0.65977f, 0.9f, 0.99638f };
const double frequencies[] = { 20.0, 100.0, 1000.0, 5000.0, 11025.0, 20000.0 };

// The recursion runs in single precision: rounding errors of about 6e-8 of
// the signal, amplified by up to 1 / (1 - g) = 276 near the pole. Measured,
// the worst row is off by 3e-5 dB and 2e-6 radians (at g = 0.99638); the
// tolerances leave a margin of about 30 over that and still catch a
// coefficient wrong in its fourth decimal.
constexpr double gainToleranceDb = 0.001;
constexpr double phaseToleranceRadians = 1.0e-4;
} // namespace

TEST (AllpassStage, MeasuredGainIsUnityAndPhaseFollowsTheTransferFunction)
{
    for (float g : coefficients)
    {
        for (double hz : frequencies)
        {
            SCOPED_TRACE (::testing::Message() << "g = " << g << ", " << hz << " Hz");
            const auto measured = measureStage (g, omegaOf (hz));
            const double expectedPhase = std::arg (allpassResponse ((double) g, omegaOf (hz)));

            EXPECT_NEAR (measured.gainDb(), 0.0, gainToleranceDb);
            EXPECT_NEAR (wrapPhase (measured.phase - expectedPhase), 0.0, phaseToleranceRadians)
                << "measured " << measured.phase << ", expected " << expectedPhase;
        }
    }
}

// A quarter turn at the corner, where tan(w / 2) = (1 - g) / (1 + g), and a
// phase that falls steadily from near half a turn at low frequencies to near
// none at the top: the shape that makes the phaser's notches.
TEST (AllpassStage, PhaseFallsFromHalfATurnThroughAQuarterAtTheCorner)
{
    for (float g : coefficients)
    {
        SCOPED_TRACE (::testing::Message() << "g = " << g);

        const double corner = 2.0 * std::atan ((1.0 - (double) g) / (1.0 + (double) g));
        EXPECT_NEAR (measureStage (g, corner).phase, pi / 2.0, phaseToleranceRadians);

        double previous = 2.0 * pi;

        for (double hz = 10.0; hz < 22000.0; hz *= 1.5)
        {
            double phase = measureStage (g, omegaOf (hz)).phase;
            if (phase < -pi / 2.0)
                phase += 2.0 * pi;   // just below half a turn, wrapped

            EXPECT_GT (phase, 0.0) << hz << " Hz";
            EXPECT_LT (phase, pi) << hz << " Hz";
            EXPECT_LT (phase, previous) << hz << " Hz";
            previous = phase;
        }
    }
}

TEST (AllpassStage, ZeroCoefficientIsAnInvertedOneSampleDelay)
{
    AllpassStage stage;
    const float input[] = { 0.5f, -0.25f, 0.75f, 0.0f, 0.125f };
    float previous = 0.0f;

    for (float x : input)
    {
        EXPECT_EQ (stage.process (x, 0.0f), -previous);
        previous = x;
    }

    stage.reset();
    EXPECT_EQ (stage.x1, 0.0f);
    EXPECT_EQ (stage.y1, 0.0f);
}

// The denormal guard rounds every output near zero to the 0.1 grid (steps
// of 2^-27): a decaying tail settles on a few grid steps or on zero, where
// without the guard it would run into denormal numbers after about 830
// samples at g = 0.9.
TEST (AllpassStage, DecayingTailNeverTurnsDenormal)
{
    const float gridStep = std::ldexp (1.0f, -27);
    AllpassStage stage;
    stage.process (1.0f, 0.9f);

    for (int n = 0; n < 2000; ++n)
    {
        const float y = stage.process (0.0f, 0.9f);
        ASSERT_TRUE (y == 0.0f || std::abs (y) >= gridStep) << "sample " << n << ": " << y;
    }
}
