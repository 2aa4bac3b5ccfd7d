/*
 * Checks the LFO's output against the reference model bit for bit for each interpolated shape,
 * before and after preparation and across rate and phase changes. Further tests pin down rate
 * clamping and tempo sync, the random shape's held levels and when it redraws them, the mirroring
 * of the two ramps, wrapping of a full phase offset, and what unknown shape codes return. The last
 * test feeds non-finite, huge, zero and negative rates, sample rates and phase settings and
 * requires every output to stay within 0 to 1.
 */
#include "engine/Lfo.h"
#include "ReferencePhaser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using TarnwickHexwyn::Lfo;

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST (Lfo, FirstSampleBlendsFromThePhaseSettingUntilPrepared)
{
    Lfo fresh;
    // The fade runs from 0.01 toward 1 over 441 steps, so its first gain is 0.01 + 0.99 / 441,
    // about 0.01224. The first sine value of 0.5 scaled by it is about 0.00612.
    const float g = 0.01f + (1.0f - 0.01f) / 441.0f;   // the fade's first step
    EXPECT_EQ (fresh.getNextValue (Lfo::sineCode), (float) (0.5 * (double) g));

    Lfo prepared;
    prepared.setSampleRate (44100.0);
    // Once prepared, no fade applies and the first sine value is the unscaled 0.5.
    EXPECT_EQ (prepared.getNextValue (Lfo::sineCode), 0.5f);
}

TEST (Lfo, RatesAreClampedAndSyncedRatesFollowTheTempo)
{
    struct Case { float bpm, multiplier, hz; };
    // The expected rates work out to bpm * multiplier / 240: 120 * 48 / 240 = 24 Hz. Zero and
    // negative tempos fall to the 0.01 Hz floor.
    const Case synced[] = { { 120, 1, 0.5f }, { 120, 48, 24.0f }, { 120, 0.25f, 0.125f }, { 0, 4, 0.01f }, { -60, 1, 0.01f } };

    for (auto c : synced)
    {
        Lfo lfo;
        lfo.setSyncedRate (c.bpm, c.multiplier);
        EXPECT_EQ (lfo.getRate(), c.hz) << c.bpm << " bpm x " << c.multiplier;
    }

    // Zero, negative and NaN rates all clamp to 0.01 Hz.
    for (float hz : { 0.0f, -3.0f, quietNaN })
    {
        Lfo lfo;
        lfo.setRate (hz);
        EXPECT_EQ (lfo.getRate(), 0.01f) << hz;

        // The clamped rate must give the same increment as an exact 0.01 Hz, so the clamp acts
        // before the increment is derived.
        const float increment = lfo.getIncrement();
        lfo.setRate (0.01f);
        EXPECT_EQ (lfo.getIncrement(), increment);
    }
}

TEST (Lfo, InterpolatedShapesMatchTheReferenceToTheBit)
{
    const int codes[] = { Lfo::sineCode, Lfo::triangleCode, Lfo::rampUpCode, Lfo::squareCode, Lfo::rampDownCode };
    const double sampleRates[] = { 44100.0, 48000.0, 96000.0 };

    for (int code : codes)
    {
        for (double sampleRate : sampleRates)
        {
            Lfo lfo;
            reference::Lfo model;

            // The unprepared fade first, then a prepared run with rate and
            // phase changes along the way.
            for (int i = 0; i < 300; ++i)
                ASSERT_EQ (lfo.getNextValue (code), model.next (code)) << "code " << code << " sample " << i;

            lfo.setSampleRate (sampleRate);
            model.setSampleRate (sampleRate);

            // The rates run from slow to just under 50 Hz, and each is paired with a phase
            // setting, 1.0 among them.
            const float rates[] = { 7.3f, 0.0841f, 49.99998f, 1.0f };
            const float phases[] = { 0.25f, 0.0f, 0.9f, 1.0f };

            for (int step = 0; step < 4; ++step)
            {
                lfo.setRate (rates[step]);
                model.setRate (rates[step]);
                // The engine takes the phase in two calls, setting then reset, where the model
                // takes one; both are needed before the shared run.
                lfo.setPhaseSetting (phases[step]);
                lfo.resetPhase();
                model.setPhase (phases[step]);

                for (int i = 0; i < 20000; ++i)
                    ASSERT_EQ (lfo.getNextValue (code), model.next (code))
                        << "code " << code << " at " << sampleRate << " Hz, step " << step << " sample " << i;
            }
        }
    }
}

TEST (Lfo, RandomShapeHoldsTwoLevelsPerCycleAndRedrawsOnlyOnItsOwnWraps)
{
    Lfo lfo;
    lfo.setSampleRate (44100.0);
    lfo.setRate (44.1f);   // 1000 samples per cycle

    // Another shape crossing a wrap leaves the random levels alone.
    const auto before = lfo.getRandomTable();
    // 1500 sine samples at 1000 per cycle cross one wrap of the phase.
    for (int i = 0; i < 1500; ++i)
        lfo.getNextValue (Lfo::sineCode);
    EXPECT_EQ (lfo.getRandomTable(), before);

    lfo.setPhaseSetting (0.0f);
    lfo.resetPhase();

    std::vector<float> out;
    for (int i = 0; i < 4000; ++i)
        out.push_back (lfo.getNextValue (Lfo::randomCode));

    // The first random output maps table entry 0 from the range -1 to 1 onto 0 to 1.
    EXPECT_EQ (out[0], (before[0] + 1.0f) * 0.5f);

    for (int cycle = 0; cycle < 4; ++cycle)
    {
        // Allow one sample of slack at each boundary for the increment's rounding.
        const int start = cycle * 1000 + 1;
        // Each cycle holds two levels of about 500 samples. Indices start to start + 497 must
        // equal the first level, and start + 501 to start + 997 the second, skipping the samples
        // around each change.
        for (int i = start; i < start + 498; ++i)
            EXPECT_EQ (out[(size_t) i], out[(size_t) start]) << i;
        for (int i = start + 501; i < start + 998; ++i)
            EXPECT_EQ (out[(size_t) i], out[(size_t) start + 501]) << i;
    }

    // Four cycles of the random shape itself must have redrawn the table.
    EXPECT_NE (lfo.getRandomTable(), before);
}

TEST (Lfo, RampDownMirrorsRampUpApartFromTheLastStep)
{
    Lfo up, down;
    up.setSampleRate (44100.0);
    down.setSampleRate (44100.0);
    up.setRate (44.1f);
    down.setRate (44.1f);

    for (int i = 0; i < 1000; ++i)
    {
        const float rising = up.getNextValue (Lfo::rampUpCode);
        const float falling = down.getNextValue (Lfo::rampDownCode);
        // Across one full 1000-sample cycle, the falling ramp must stay within 1e-6 of one minus
        // the rising ramp.
        EXPECT_NEAR (falling, 1.0f - rising, 1.0e-6f) << i;
    }
}

TEST (Lfo, FullPhaseOffsetWrapsBeforeReading)
{
    Lfo lfo;
    lfo.setSampleRate (44100.0);
    lfo.setPhaseSetting (1.0f);
    // The full-turn setting is kept as an offset of 256, and wrapping happens at the read, so the
    // first value matches phase 0.
    EXPECT_EQ (lfo.getPhaseOffset(), 256);
    lfo.resetPhase();
    EXPECT_EQ (lfo.getNextValue (Lfo::sineCode), 0.5f);   // sine[0] scaled
}

TEST (Lfo, UnknownCodesRepeatTheLastWaveValue)
{
    Lfo lfo;
    lfo.setSampleRate (44100.0);
    lfo.setPhaseSetting (0.25f);   // sine peak
    lfo.resetPhase();
    const float peak = lfo.getNextValue (Lfo::sineCode);

    // Codes 9, 12 and -1 name no shape, and each call must return the last value produced, here
    // the sine's peak.
    for (int code : { 9, 12, -1 })
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (lfo.getNextValue (code), peak) << code;
}

TEST (Lfo, ReadPositionStaysInTheTableForAnyRateOrPhase)
{
    struct Case { double sampleRate; float rate; float phaseSetting; };

    // These cases cover infinite and huge rates, zero, negative, NaN and tiny sample rates, and
    // huge, negative, NaN and infinite phase settings.
    const Case cases[] = { { 44100, infinity, 0 }, { 44100, 1.0e30f, 0 }, { 44100, 3.0e6f, 0.5f },
                           { 0, 1, 0 }, { -44100, 1, 0 }, { std::numeric_limits<double>::quiet_NaN(), 1, 0 },
                           { 1.0e-30, 1, 0 }, { 44100, 1, 1.0e9f }, { 44100, 1, -3.5f }, { 44100, 1, quietNaN },
                           { 44100, 1, infinity }, { 44100, 1, -infinity } };

    for (auto c : cases)
    {
        Lfo lfo;
        lfo.setSampleRate (c.sampleRate);
        lfo.setRate (c.rate);
        lfo.setPhaseSetting (c.phaseSetting);
        lfo.resetPhase();

        // Code 7 is included as an unknown code, alongside the five shape codes.
        for (int code : { 0, 1, 2, 3, 4, 7 })
        {
            for (int i = 0; i < 600; ++i)
            {
                const float v = lfo.getNextValue (code);
                ASSERT_TRUE (v >= 0.0f && v <= 1.0f)
                    << "value " << v << " at rate " << c.rate << ", sample rate " << c.sampleRate
                    << ", phase " << c.phaseSetting << ", code " << code;
            }
        }
    }
}
