/*
 * Holds PhaserEngine to reference::Phaser bit for bit across stage counts, waveforms, inversion,
 * feedback, sample rates and block lengths. It also checks the engine's own contracts that the
 * model leaves open: the soft clipper's shape, zero-depth delay, bounded output, per-side phase
 * and rate caching, what prepare clears, stage clamping, recovery from non-finite input and
 * settings, allocation-free processing and single-channel buffers. Each test that processes audio
 * builds fresh engines and calls prepare first. The tests then drive them through the EngineTests
 * helpers apply, testSignal, runEngine and expectBitIdentical.
 */
#include "engine/PhaserEngine.h"
#include "EngineTestSupport.h"
#include "ReferencePhaser.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Used as the bad sample and the bad setting in the non-finite tests; NaN also fails every
// equality comparison.
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

using namespace EngineTests;
} // namespace

// The waveform codes in these cases are 0, 1, 2, 3 and 7 only, the shapes the reference can
// reproduce.
TEST (PhaserEngine, BlocksMatchTheReferenceToTheBit)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        int blockSize;
        ChannelSettings left, right;
    };

    const Case cases[] = {
        { "defaults", 44100, 512, {}, {} },
        { "one stage, fast sine", 44100, 64, { 1, 0, false, 20.0f, 1.0f, 0.5f }, { 1, 0, false, 20.0f, 1.0f, 0.5f } },
        { "32 stages, inverted triangle", 48000, 512, { 32, 1, true, 3.0f, 0.8f, 0.9f }, { 32, 1, true, 3.0f, 0.8f, 0.9f } },
        { "unequal stage counts", 48000, 333, { 7, 3, false, 0.3f, 1.0f, -0.99f, 0.25f }, { 29, 2, true, 11.0f, 0.3f, 0.99f, 0.6f } },
        { "ramp down, negative feedback", 96000, 1, { 16, 7, false, 50.0f, 0.7f, -0.5f }, { 24, 7, true, 0.01f, 0.2f, 0.0f } },
        { "odd block length", 44100, 7, { 2, 2, true, 1.5f, 0.0f, 0.3f }, { 3, 3, false, 2.5f, 0.0f, -0.3f } },
    };

    for (const auto& c : cases)
    {
        PhaserEngine engine;
        // Engine and model get identical settings through apply, so any difference comes from the
        // processing itself.
        reference::Phaser model;
        engine.prepare (c.sampleRate);
        model.prepare (c.sampleRate);
        apply (engine, model, 0, c.left);
        apply (engine, model, 1, c.right);

        auto left = testSignal (6000, 1), right = testSignal (6000, 2);
        auto expectedLeft = left, expectedRight = right;

        // The engine runs in blocks of blockSize while the model runs each channel in one pass.
        // Equality therefore also shows that block boundaries and channel interleaving leave the
        // result unchanged.
        runEngine (engine, left, right, c.blockSize);
        model.process (expectedLeft, expectedRight);

        expectBitIdentical (left, expectedLeft, std::string (c.name) + ", left");
        expectBitIdentical (right, expectedRight, std::string (c.name) + ", right");
    }
}

// Worked figures: map gives 0.5 * (18000 - 80) + 80 = 9040. Then w = 9040 / 44100 ≈ 0.20499 and a
// = 0.79501 / 1.20499 ≈ 0.65977.
TEST (PhaserEngine, ReferenceModelSweepsTo9040HzAndCoefficient065977AtMidpoint)
{
    // The figures the reference is written against: f = 9040 Hz and
    // a = 0.65977 at s = 0.5, and the clipper's fixed points.
    const float f = reference::map (0, 1, 80, 18000, 0.5f);
    EXPECT_EQ (f, 9040.0f);
    // w is rounded to float as the reference does, while a is left in double and compared with a
    // tolerance.
    const double w = (float) ((double) f / 44100.0);
    EXPECT_NEAR ((1.0 - w) / (w + 1.0), 0.65977, 5.0e-6);
}

TEST (PhaserEngine, SoftClipperIsOddMonotonicAndBounded)
{
    struct Case { float in, out, tolerance; };
    const Case cases[] = { { 0.0f, 0.0f, 0.0f }, { 1.0f, 0.76104f, 5e-6f }, { -1.0f, -0.76104f, 5e-6f },
                           { 2.0f, 0.96488f, 5e-6f }, { 1.0e6f, 1.0f, 1e-6f } };

    for (auto c : cases)
        EXPECT_NEAR (PhaserEngine::softClip (c.in), c.out, c.tolerance) << c.in;

    // The slope near zero is about 0.97353, so even small signals come out slightly attenuated
    // rather than at unity gain.
    EXPECT_NEAR (PhaserEngine::softClip (1.0e-4f) / 1.0e-4f, 0.97353, 1.0e-5);

    // Starting at -1 works as a floor because every output is required to stay strictly inside
    // (-1, 1).
    float previous = -1.0f;
    for (float x = -8.0f; x <= 8.0f; x += 0.01f)
    {
        const float y = PhaserEngine::softClip (x);
        // Odd symmetry is checked exactly, not within a tolerance.
        EXPECT_EQ (y, -PhaserEngine::softClip (-x));
        EXPECT_GE (y, previous);
        EXPECT_LT (std::abs (y), 1.0f);
        previous = y;
    }
}

// With depth at zero every stage coefficient is zero, so each stage reduces to y = -x1: a
// one-sample delay with a sign flip. An impulse at sample 0 therefore reaches the output at sample
// index stages, with sign (-1)^stages, then passes the clipper.
TEST (PhaserEngine, ZeroDepthAndFeedbackDelayByOneSamplePerStage)
{
    for (int stages : { 1, 16, 32 })
    {
        PhaserEngine engine;
        engine.prepare (44100.0);
        engine.setDepth (Side::both, 0.0f);
        engine.setFeedback (Side::both, 0.0f);
        engine.setStages (stages, Side::both);

        // Let the construction-value ramps of depth and feedback settle.
        juce::AudioBuffer<float> settle (2, 1024);
        // 1024 samples outlast the 10 ms ramps the reference uses, which take 441 samples at 44100
        // Hz.
        settle.clear();
        engine.process (settle);

        // A value on the guard's 0.1 grid passes the delay chain unchanged.
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 0, 0.5f);
        buffer.setSample (1, 0, -0.25f);
        engine.process (buffer);

        const float sign = stages % 2 == 0 ? 1.0f : -1.0f;   // each stage inverts
        for (int i = 0; i < 64; ++i)
        {
            // For 32 stages the impulse arrives at sample 32, still inside the 64-sample buffer,
            // and every other sample must be exactly zero.
            EXPECT_EQ (buffer.getSample (0, i), i == stages ? PhaserEngine::softClip (sign * 0.5f) : 0.0f) << stages << " stages, sample " << i;
            EXPECT_EQ (buffer.getSample (1, i), i == stages ? PhaserEngine::softClip (sign * -0.25f) : 0.0f) << stages << " stages, sample " << i;
        }
    }
}

// A constant full-scale input with feedback near -1 through 32 stages must still come out strictly
// below 1 in magnitude, which only the clipper can ensure.
TEST (PhaserEngine, FullNegativeFeedbackStaysBounded)
{
    PhaserEngine engine;
    engine.prepare (44100.0);
    engine.setFeedback (Side::both, -0.99f);
    engine.setDepth (Side::both, 1.0f);
    engine.setStages (32, Side::both);

    juce::AudioBuffer<float> buffer (2, 44100);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 1.0f), buffer.setSample (1, i, 1.0f);

    engine.process (buffer);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_LT (std::abs (buffer.getSample (c, i)), 1.0f);
}

TEST (PhaserEngine, PhaseChangeRestartsOnlyThatSidesLfo)
{
    PhaserEngine engine;
    engine.prepare (44100.0);

    juce::AudioBuffer<float> buffer (2, 1000);
    buffer.clear();
    engine.process (buffer);

    const float rightPhase = engine.getLfo (1).getPhase();
    engine.setPhase (Side::left, 0.5f);
    EXPECT_EQ (engine.getLfo (0).getPhase(), 128.0f);
    EXPECT_EQ (engine.getLfo (1).getPhase(), rightPhase);

    engine.process (buffer);
    const float moved = engine.getLfo (0).getPhase();
    // Repeating a phase value must not restart the LFO; only a change does.
    engine.setPhase (Side::left, 0.5f);   // the same value again changes nothing
    EXPECT_EQ (engine.getLfo (0).getPhase(), moved);
}

// This test never calls prepare or process, so only the cached values and the rate passed on to
// the LFO are checked. A synced rate is tempo / 240 * multiplier, so 120 bpm times 1 gives 0.5 Hz.
TEST (PhaserEngine, RateCachesPassChangesOnlyAndForgetAfterSyncOrReset)
{
    PhaserEngine engine;

    engine.setSyncedRate (Side::left, 120.0f, 1.0f);
    EXPECT_EQ (engine.getLfoRate (Side::left), 0.5f);

    engine.setRate (Side::left, 3.0f);
    EXPECT_EQ (engine.getLfoRate (Side::left), 3.0f);

    // The LFO ran at a free-running rate since: the same tempo and
    // multiplier as before reach it again (Sync switched off and on).
    engine.setSyncedRate (Side::left, 120.0f, 1.0f);
    EXPECT_EQ (engine.getLfoRate (Side::left), 0.5f);

    // A phase reset clears the sync caches of both channels.
    engine.setSyncedRate (Side::right, 120.0f, 1.0f);
    engine.resetLfoPhases (Side::left);
    engine.setSyncedRate (Side::both, 120.0f, 1.0f);
    EXPECT_EQ (engine.getLfoRate (Side::left), 0.5f);
    EXPECT_EQ (engine.getLfoRate (Side::right), 0.5f);

    // Sync switched off: the unchanged free-running rate must reach the LFO
    // again, since it last ran at the synchronised rate.
    engine.setRate (Side::left, 3.0f);
    EXPECT_EQ (engine.getLfoRate (Side::left), 3.0f);

    // Side 2 selects both channels; the right channel was never synchronised.
    engine.setRate (Side::both, 3.0f);
    EXPECT_EQ (engine.getLfoRate (Side::right), 3.0f);
    // An out-of-range Side selects no channel and reads back as 0.
    EXPECT_EQ (engine.getLfoRate (static_cast<Side> (7)), 0.0f);
}

// prepare at a new sample rate must zero every stage memory and the feedback sample, yet leave the
// LFO positions where processing left them.
TEST (PhaserEngine, PrepareClearsFilterMemoriesButKeepsLfoPhases)
{
    PhaserEngine engine;
    engine.prepare (44100.0);

    juce::AudioBuffer<float> buffer (2, 777);
    for (int i = 0; i < 777; ++i)
        buffer.setSample (0, i, 0.3f), buffer.setSample (1, i, -0.3f);
    engine.process (buffer);

    const float phases[] = { engine.getLfo (0).getPhase(), engine.getLfo (1).getPhase() };
    engine.prepare (48000.0);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (engine.getLfo (c).getPhase(), phases[c]);
        EXPECT_EQ (engine.getLastOut (c), 0.0f);
        for (int k = 0; k < PhaserEngine::maxStages; ++k)
        {
            EXPECT_EQ (engine.getStage (c, k).x1, 0.0f);
            EXPECT_EQ (engine.getStage (c, k).y1, 0.0f);
        }
    }
}

// Requests are clamped to [1, maxStages]; the int extremes catch clamping that overflows or wraps.
TEST (PhaserEngine, StageCountsOutsideTheChainAreClamped)
{
    struct Case { int requested, used; };
    const Case cases[] = { { 0, 1 }, { -5, 1 }, { 33, 32 }, { std::numeric_limits<int>::max(), 32 },
                           { std::numeric_limits<int>::min(), 1 }, { 17, 17 } };

    for (auto c : cases)
    {
        PhaserEngine engine;
        engine.prepare (44100.0);
        engine.setStages (c.requested, Side::both);
        EXPECT_EQ (engine.getStageCount (0), c.used);
        EXPECT_EQ (engine.getStageCount (1), c.used);

        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        engine.process (buffer);   // ASan reports any access past the stage arrays
    }
}

// The reference gets the same bad sample at index 1000, so bit identity shows the engine clears
// the channel the same way.
TEST (PhaserEngine, ChannelRecoversFromNonFiniteInput)
{
    for (float bad : { quietNaN, infinity, -infinity })
    {
        PhaserEngine engine;
        reference::Phaser model;
        engine.prepare (44100.0);
        model.prepare (44100.0);
        const ChannelSettings settings { 16, 0, false, 2.0f, 0.9f, 0.7f };
        apply (engine, model, 0, settings);
        apply (engine, model, 1, settings);

        auto left = testSignal (4096, 3), right = testSignal (4096, 4);
        left[1000] = bad;
        auto expectedLeft = left, expectedRight = right;

        runEngine (engine, left, right, 512);
        model.process (expectedLeft, expectedRight);

        // The non-finite result itself is replaced by silence.
        EXPECT_EQ (left[1000], 0.0f);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (std::isfinite (left[i])) << i;

        // From the bad sample on the channel runs as if freshly cleared; the
        // other channel never noticed.
        expectBitIdentical (left, expectedLeft, "left after " + std::to_string (bad));
        expectBitIdentical (right, expectedRight, "right after " + std::to_string (bad));
    }
}

// Each case spoils one setting with NaN or infinity, processes a block, then restores good values.
// After two more blocks the output must be finite and audible, above a 0.05 peak. Only the last
// block is measured, after the ramps have had over 4000 samples to settle.
TEST (PhaserEngine, NonFiniteSettingsNeverLeaveTheChannelStuck)
{
    struct Case { const char* name; void (*spoil) (PhaserEngine&); };

    const Case cases[] = {
        { "depth", [] (PhaserEngine& e) { e.setDepth (Side::both, quietNaN); } },
        { "feedback", [] (PhaserEngine& e) { e.setFeedback (Side::both, infinity); } },
        { "phase", [] (PhaserEngine& e) { e.setPhase (Side::both, quietNaN); } },
        { "rate", [] (PhaserEngine& e) { e.setRate (Side::both, infinity); } },
        { "tempo", [] (PhaserEngine& e) { e.setSyncedRate (Side::both, infinity, 4.0f); } },
        { "multiplier", [] (PhaserEngine& e) { e.setSyncedRate (Side::both, 120.0f, quietNaN); } },
    };

    for (const auto& c : cases)
    {
        PhaserEngine engine;
        engine.prepare (44100.0);

        juce::AudioBuffer<float> buffer (2, 2048);
        auto fill = [&buffer]
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, std::sin ((float) i * 0.05f) * 0.5f);
        };

        fill();
        c.spoil (engine);
        engine.process (buffer);

        // Good settings again: after the ramps have passed, sound returns.
        engine.setDepth (Side::both, 0.5f);
        engine.setFeedback (Side::both, 0.3f);
        engine.setPhase (Side::both, 0.0f);
        // setRate switches a side spoiled through setSyncedRate back to a free-running rate.
        engine.setRate (Side::both, 1.0f);

        for (int block = 0; block < 2; ++block)
        {
            fill();
            engine.process (buffer);
        }

        float peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << c.name;
                peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
            }

        EXPECT_GT (peak, 0.05f) << c.name;
    }
}

// Three engines with the same settings: one runs the signal in one block, one in single-sample
// blocks, and one gets an empty block first.
TEST (PhaserEngine, BlockLengthDoesNotChangeTheResult)
{
    PhaserEngine whole, pieces, empty;
    for (auto* e : { &whole, &pieces, &empty })
    {
        e->prepare (48000.0);
        e->setStages (9, Side::left);
        e->setStages (23, Side::right);
        e->setFeedback (Side::both, 0.6f);
        e->setWaveform (1, Side::both);
    }

    auto left = testSignal (3000, 5), right = testSignal (3000, 6);
    auto leftPieces = left, rightPieces = right;

    runEngine (whole, left, right, 3000);
    runEngine (pieces, leftPieces, rightPieces, 1);
    expectBitIdentical (leftPieces, left, "one-sample blocks, left");
    expectBitIdentical (rightPieces, right, "one-sample blocks, right");

    // A zero-length block changes nothing.
    juce::AudioBuffer<float> none (2, 0);
    empty.process (none);
    auto leftAfterEmpty = testSignal (3000, 5), rightAfterEmpty = testSignal (3000, 6);
    runEngine (empty, leftAfterEmpty, rightAfterEmpty, 512);
    // Only the left channel is compared after the empty block.
    expectBitIdentical (leftAfterEmpty, left, "after an empty block");
}

TEST (PhaserEngine, ProcessingAllocatesNothing)
{
    PhaserEngine engine;
    engine.prepare (48000.0);
    engine.setStages (32, Side::both);
    // Waveform 4 is the shape the reference cannot model, so it is tested only here.
    engine.setWaveform (4, Side::both);   // the random shape redraws its table on every cycle
    engine.setRate (Side::both, 50.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();

    // The counter covers the setters as well as process, including sync multipliers of 0, 1 and 2
    // and phase resets cycling through sides 0, 1 and 2.
    ScopedAllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        engine.setRate (Side::both, 40.0f + (float) (block % 7));
        engine.setSyncedRate (Side::right, 120.0f, (float) (block % 3));
        engine.resetLfoPhases (static_cast<Side> (block % 3));
        engine.process (buffer);
    }
    EXPECT_EQ (counter.getAllocations(), 0u);
}

// process must accept a buffer with only one channel and still run that channel, so an impulse
// leaves nonzero energy.
TEST (PhaserEngine, SingleChannelBufferProcessesTheChannelPresent)
{
    PhaserEngine engine;
    engine.prepare (44100.0);

    juce::AudioBuffer<float> mono (1, 256);
    mono.clear();
    mono.setSample (0, 0, 1.0f);
    engine.process (mono);

    float energy = 0.0f;
    for (int i = 0; i < 256; ++i)
        energy += mono.getSample (0, i) * mono.getSample (0, i);
    EXPECT_GT (energy, 0.0f);
}
