/*
 * Checks the linear ramp's length, its countdown and its snap to the target, its handling of NaN
 * targets and absurd sample rates, then the linear range mapping and the copy of channel zero
 * between JUCE buffers. Every expectation is exact except the last ramp step, which may be off by
 * rounding.
 */
#include "engine/DspHelpers.h"
#include "engine/LinearRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (LinearRamp, ResetLengthIsTheFlooredDoubleProduct)
{
    // Each case gives the step count expected from floor (sampleRate * seconds): 44100 * 0.01
    // gives 441, and 50 * 0.01 = 0.5 floors to 0.
    struct Case { double sampleRate, seconds; int steps; };

    // 0.009 * 48000 falls just below 432 in double precision before the floor.
    const Case cases[] = { { 44100, 0.01, 441 }, { 44100, 0.009, 396 }, { 48000, 0.009, 431 },
                           { 48000, 0.01, 480 }, { 96000, 0.01, 960 }, { 50, 0.01, 0 } };

    for (auto c : cases)
    {
        LinearRamp ramp;
        ramp.reset (c.sampleRate, c.seconds);
        EXPECT_EQ (ramp.getSteps(), c.steps) << c.sampleRate << " Hz, " << c.seconds << " s";
    }
}

TEST (LinearRamp, SnapsToTargetAfterItsStepsAndKeepsCourseOnRepeatedTarget)
{
    LinearRamp ramp (0.01f);
    ramp.reset (44100, 0.01);
    ramp.setTarget (0.7f);

    for (int i = 0; i < 200; ++i)
        ramp.getNextValue();

    const float midway = ramp.getCurrentValue();
    ramp.setTarget (0.7f);   // same target: the ramp in progress continues
    // 200 of the 441 steps are used, so 241 remain, and the repeated target must not restart the
    // countdown.
    EXPECT_EQ (ramp.getCountdown(), 441 - 200);
    EXPECT_EQ (ramp.getCurrentValue(), midway);

    // The last step lands within rounding of the target; the sample after
    // it snaps to the target exactly, so no rounding lingers.
    float last = 0.0f;
    // The remaining 241 calls bring the countdown to exactly 0.
    for (int i = 200; i < 441; ++i)
        last = ramp.getNextValue();

    EXPECT_NEAR (last, 0.7f, 1.0e-5f);
    EXPECT_EQ (ramp.getCountdown(), 0);
    EXPECT_EQ (ramp.getNextValue(), 0.7f);
}

TEST (LinearRamp, ZeroStepsJumpsAtOnce)
{
    LinearRamp ramp (0.01f);
    // 10 * 0.01 = 0.1 floors to 0 steps, so setTarget must reach the target itself, before any
    // getNextValue call.
    ramp.reset (10, 0.01);
    ramp.setTarget (0.3f);
    EXPECT_EQ (ramp.getCurrentValue(), 0.3f);
    EXPECT_EQ (ramp.getNextValue(), 0.3f);
}

TEST (LinearRamp, NanTargetIsAChangeAndAFiniteTargetRecovers)
{
    LinearRamp ramp (0.01f);
    ramp.reset (44100, 0.01);
    ramp.setTarget (std::numeric_limits<float>::quiet_NaN());
    // NaN never compares equal to itself, so this second NaN target counts as a new target rather
    // than a repeat.
    ramp.setTarget (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isnan (ramp.getNextValue()));

    ramp.setTarget (0.5f);
    float v = 0.0f;
    // getSteps() calls finish the ramp from the NaN value, and one more lands on the snapped
    // target.
    for (int i = 0; i < ramp.getSteps() + 1; ++i)
        v = ramp.getNextValue();

    EXPECT_EQ (v, 0.5f);
}

TEST (LinearRamp, AbsurdSampleRatesGiveAValidLength)
{
    // Each rate need only give a non-negative step count and a finite first value.
    const double rates[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -44100.0, 1.0e300, 0.0 };

    for (double rate : rates)
    {
        LinearRamp ramp;
        ramp.reset (rate, 0.01);
        EXPECT_GE (ramp.getSteps(), 0) << rate;
        ramp.setTarget (1.0f);
        EXPECT_TRUE (std::isfinite (ramp.getNextValue())) << rate;
    }
}

TEST (MapLinearRange, MapsAndExtrapolates)
{
    struct Case { float inMin, inMax, outMin, outMax, x, expected; };

    // Worked: 80 + 0.5 * (18000 - 80) = 9040, and at x = 2 it is 80 + 2 * 17920 = 35920.
    const Case cases[] = { { 0, 1, 80, 18000, 0.5f, 9040.0f },
                           { 0, 1, 15000, 120, 1.0f, 120.0f },   // falling output range
                           { 0, 1, 0, 13, 1.0f, 13.0f },
                           { 0, 1, -1, 1, 0.0f, -1.0f },
                           { 0, 1, 80, 18000, 2.0f, 35920.0f } }; // no clamping

    for (auto c : cases)
        EXPECT_EQ (mapLinearRange (c.inMin, c.inMax, c.outMin, c.outMax, c.x), c.expected) << c.x;
}

TEST (CopyChannelSamples, CopiesTheDestinationsLengthOfChannelZeroOnly)
{
    // Source channel 0 holds 1 to 8 and channel 1 holds 11 to 18, so any copy from channel 1 would
    // show.
    juce::AudioBuffer<float> source (2, 8), destination (2, 4);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i)
            source.setSample (c, i, (float) (10 * c + i + 1));

    // clear() sets the buffer's cleared flag, and the copy is expected to unset it.
    destination.clear();
    copyChannelSamples (destination, source);

    EXPECT_FALSE (destination.hasBeenCleared());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (destination.getSample (0, i), (float) (i + 1));
        // Destination channel 1 stays zero even though source channel 1 holds 11 to 14.
        EXPECT_EQ (destination.getSample (1, i), 0.0f);
    }
}

TEST (CopyChannelSamples, EmptyDestinationCopiesNothingButMarksBothBuffers)
{
    juce::AudioBuffer<float> empty (2, 0), source (2, 4);
    empty.clear();
    source.clear();

    // With zero samples nothing is copied, but both cleared flags are still expected to be unset
    // afterwards.
    copyChannelSamples (empty, source);

    EXPECT_FALSE (empty.hasBeenCleared());
    EXPECT_FALSE (source.hasBeenCleared());
}
