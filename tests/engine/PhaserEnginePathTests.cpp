// The chain paths against each other and against the reference model, to
// the bit: every pipelined build (plain C++, SSE2, AVX2 and AVX-512 where the
// processor has them, and the automatic choice) must give the output and leave the state
// of the sample-by-sample loop, whatever the settings and block lengths, and
// wherever the feedback reaches or leaves 0.

#include "EngineTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <limits>

namespace
{
using namespace EngineTests;
using Path = PhaserEngine::ChainPath;

constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct NamedPath
{
    Path path;
    const char* name;
};

// The pipelined paths this build and processor have.
std::vector<NamedPath> pipelinedPaths()
{
    std::vector<NamedPath> paths;

    // Every path is listed, and isAvailable drops those that this build or processor lacks. The
    // automatic choice stays in the list so that it is checked too.
    for (auto p : { NamedPath { Path::scalar, "scalar" }, NamedPath { Path::sse2, "sse2" },
                    NamedPath { Path::avx2, "avx2" }, NamedPath { Path::avx512, "avx512" },
                    NamedPath { Path::automatic, "automatic" } })
        if (PhaserEngine::isAvailable (p.path))
            paths.push_back (p);

    return paths;
}

// A change made between two blocks, to the engine and the model alike.
struct Change
{
    // The index of the block before which the change is made, counted from 0.
    int beforeBlock;
    // A plain function pointer, so the scripted changes must be lambdas that capture nothing.
    void (*apply) (PhaserEngine&, reference::Phaser&);
};

struct Case
{
    const char* name;
    double sampleRate;
    ChannelSettings left, right;
    // runScript cycles through these lengths by block index and cuts the last block short to fit
    // the signal.
    std::vector<int> blockLengths;   // used in turn
    int length = 4000;
    std::vector<Change> changes = {};
    // Position and value pairs that overwrite samples of the random input, such as NaN, infinities
    // or negative zeros.
    std::vector<std::pair<int, float>> leftSamples = {};   // special input values
    std::vector<std::pair<int, float>> rightSamples = {};
    // With 1, the buffer holds only the left channel, and right output and right-channel state are
    // left out of the comparison.
    int channels = 2;
};

// Everything the audio thread leaves behind that the next block reads: the
// stage memories and the feedback samples.
std::vector<uint32_t> stateOf (const PhaserEngine& engine)
{
    // The layout is the same for both channels: y1 then x1 for each of maxStages stages, then
    // lastOut. The model's version below pushes in the same order, so the two vectors compare
    // element by element.
    std::vector<uint32_t> state;

    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < PhaserEngine::maxStages; ++k)
        {
            state.push_back (bitsOf (engine.getStage (c, k).y1));
            state.push_back (bitsOf (engine.getStage (c, k).x1));
        }

        state.push_back (bitsOf (engine.getLastOut (c)));
    }

    return state;
}

std::vector<uint32_t> stateOf (const reference::Phaser& model)
{
    std::vector<uint32_t> state;

    // The model's channels are walked in order, so they line up with channels 0 and 1 of the
    // engine's state.
    for (const auto& channel : model.channel)
    {
        for (int k = 0; k < PhaserEngine::maxStages; ++k)
        {
            state.push_back (bitsOf (channel.y1[k]));
            state.push_back (bitsOf (channel.x1[k]));
        }

        state.push_back (bitsOf (channel.lastOut));
    }

    return state;
}

struct Outcome
{
    std::vector<float> left, right;
    // Holds one state snapshot per processed block, in order, so a mismatch is tied to the block
    // that caused it.
    std::vector<std::vector<uint32_t>> states;   // after each block
};

std::vector<float> inputFor (const Case& c, int seed, const std::vector<std::pair<int, float>>& special)
{
    // Seeds are fixed (1 left, 2 right), so the engine and model runs get identical inputs.
    auto signal = testSignal (c.length, seed);

    for (auto [position, value] : special)
        signal[(size_t) position] = value;

    return signal;
}

// Runs a case's script through the engine and the model, settings applied
// to both; processBlock (outcome, start, length) processes one block of one
// of them and returns the state it leaves.
template <typename ProcessBlock>
Outcome runScript (const Case& c, PhaserEngine& engine, reference::Phaser& model, ProcessBlock&& processBlock)
{
    // Both are prepared before the settings are applied, and they receive the same sample rate and
    // the same settings.
    engine.prepare (c.sampleRate);
    model.prepare (c.sampleRate);
    apply (engine, model, 0, c.left);
    apply (engine, model, 1, c.right);

    // The outcome starts as the input signal, and each processBlock overwrites its stretch in
    // place.
    Outcome out { inputFor (c, 1, c.leftSamples), inputFor (c, 2, c.rightSamples), {} };

    // Changes scheduled for a block are applied before it is processed. Example: with lengths
    // {100, 37, 1, 250}, block 5 starts at sample 488 and has length 37.
    for (int start = 0, block = 0; start < c.length; ++block)
    {
        for (const auto& change : c.changes)
            if (change.beforeBlock == block)
                change.apply (engine, model);

        const int n = std::min (c.blockLengths[(size_t) block % c.blockLengths.size()], c.length - start);
        out.states.push_back (processBlock (out, start, n));
        start += n;
    }

    return out;
}

Outcome runEngine (const Case& c, Path path)
{
    PhaserEngine engine;
    reference::Phaser unused;
    // The path must be accepted, or the run would silently use another one.
    EXPECT_TRUE (engine.setChainPath (path));

    return runScript (c, engine, unused, [&] (Outcome& out, int start, int n)
    {
        float* channels[] = { out.left.data() + start, out.right.data() + start };
        // The buffer wraps the outcome vectors without copying, and with one channel it takes only
        // the left pointer.
        juce::AudioBuffer<float> buffer (channels, c.channels, n);
        engine.process (buffer);
        return stateOf (engine);
    });
}

Outcome runModel (const Case& c)
{
    PhaserEngine unused;
    reference::Phaser model;

    // The model is driven one sample at a time, channel by channel, with its own prepared sample
    // rate.
    return runScript (c, unused, model, [&] (Outcome& out, int start, int n)
    {
        for (int ch = 0; ch < c.channels; ++ch)
        {
            // With one channel the right vector keeps its input, matching the engine run, which
            // never touches it.
            auto& samples = ch == 0 ? out.left : out.right;

            for (int i = start; i < start + n; ++i)
                samples[(size_t) i] = model.channel[ch].process (samples[(size_t) i], model.sampleRate);
        }

        return stateOf (model);
    });
}

void expectSameOutcome (const Outcome& actual, const Outcome& expected, int channels, const std::string& what)
{
    expectBitIdentical (actual.left, expected.left, what + ", left");

    if (channels > 1)
        expectBitIdentical (actual.right, expected.right, what + ", right");

    ASSERT_EQ (actual.states.size(), expected.states.size()) << what;

    for (size_t b = 0; b < actual.states.size(); ++b)
    {
        const auto& a = actual.states[b];
        const auto& e = expected.states[b];
        // For a single-channel case only the first half of each state is compared, channel 0's
        // values.
        const size_t compared = channels > 1 ? a.size() : a.size() / 2;

        for (size_t i = 0; i < compared; ++i)
            ASSERT_EQ (a[i], e[i]) << what << ", state after block " << b << ", value " << i
                                   << " (channel " << i / 65 << ", stage " << (i % 65) / 2 << ")";
    }
}

// Negative zeros as the last sample of every block, and as the one before.
std::vector<std::pair<int, float>> zerosAtBlockEnds (const std::vector<int>& blockLengths, int length)
{
    // Example with lengths {500, 1, 2} over 3000 samples: blocks end at 500, 501, 503 and 1003,
    // giving zeros at 499 and 498, 500, 502, then 1002 and 1001.
    std::vector<std::pair<int, float>> zeros;

    for (int end = 0, block = 0; end < length; ++block)
    {
        end += blockLengths[(size_t) block % blockLengths.size()];
        // std::min keeps the last block's zero inside the signal when its listed length overruns
        // it.
        zeros.push_back ({ std::min (end, length) - 1, -0.0f });

        if (block % 3 == 0)
            zeros.push_back ({ std::min (end, length) - 2, -0.0f });
    }

    return zeros;
}

// The engine takes a side, while the model is set per channel: both, or the channel whose index
// equals the side cast to int.
void setFeedback (PhaserEngine& e, reference::Phaser& m, Side side, float amount)
{
    e.setFeedback (side, amount);

    for (int c = 0; c < 2; ++c)
        if (side == Side::both || (int) side == c)
            m.channel[c].feedback.setTarget (amount);
}

// Stage counts are mirrored into the model the same way as the feedback above.
void setStages (PhaserEngine& e, reference::Phaser& m, Side side, int count)
{
    e.setStages (count, side);

    for (int c = 0; c < 2; ++c)
        if (side == Side::both || (int) side == c)
            m.channel[c].stages = count;
}
} // namespace

TEST (PhaserEnginePaths, EveryPathMatchesTheSampleLoopAndTheReferenceToTheBit)
{
    const ChannelSettings defaults {};

    const Case cases[] = {
        // The feedback ramp from its construction value lands on 0 inside the first block.
        { "defaults", 44100, defaults, defaults, { 512 } },
        { "32 stages, both inverted, fast triangle", 48000, { 32, 1, true, 7.0f, 0.8f }, { 32, 1, true, 7.0f, 0.8f }, { 512 } },
        { "unequal counts, left inverted", 96000, { 7, 3, true, 0.3f, 1.0f, 0.0f, 0.25f }, { 29, 2, false, 11.0f, 0.3f, 0.0f, 0.6f }, { 333 } },
        { "one stage, one-sample blocks", 44100, { 1, 0, false, 20.0f, 1.0f }, { 1, 7, true, 20.0f, 1.0f }, { 1 }, 1500 },
        { "blocks longer than a piece", 22050, { 16, 2, false, 3.0f, 0.9f }, { 13, 7, true, 3.0f, 0.9f }, { 1500, 1025, 7 } },
        { "every count that fills its registers differently", 48000, { 9, 0, false, 2.0f, 0.7f }, { 24, 0, false, 2.0f, 0.7f }, { 64, 3, 200 } },
        { "right inverted only", 44100, { 17, 0, false, 5.0f, 0.6f }, { 31, 0, true, 5.0f, 0.6f }, { 256 } },
        { "single-channel buffer", 48000, { 23, 1, true, 4.0f, 0.9f }, defaults, { 100, 1 }, 3000, {}, {}, {}, 1 },
        { "feedback throughout", 44100, { 32, 0, false, 1.0f, 0.7f, 0.6f }, { 12, 3, true, 1.0f, 0.7f, -0.5f }, { 512 } },
        { "feedback reaching and leaving 0 inside blocks", 44100, { 16, 0, false, 2.0f, 0.8f, 0.5f }, { 16, 0, false, 2.0f, 0.8f, 0.5f },
          { 100, 37, 1, 250 }, 9000,
          { { 5, [] (PhaserEngine& e, reference::Phaser& m) { setFeedback (e, m, Side::both, 0.0f); } },
            { 20, [] (PhaserEngine& e, reference::Phaser& m) { setFeedback (e, m, Side::left, -0.4f); } },
            { 27, [] (PhaserEngine& e, reference::Phaser& m) { setFeedback (e, m, Side::right, 0.3f); } },
            { 33, [] (PhaserEngine& e, reference::Phaser& m) { setFeedback (e, m, Side::left, 0.0f); } },
            { 41, [] (PhaserEngine& e, reference::Phaser& m) { setFeedback (e, m, Side::right, 0.0f); } },
            // A new target and back again before the ramp ends: it restarts and glides back to 0.
            { 52, [] (PhaserEngine& e, reference::Phaser& m) { setFeedback (e, m, Side::both, 0.2f); } },
            { 53, [] (PhaserEngine& e, reference::Phaser& m) { setFeedback (e, m, Side::both, 0.0f); } } } },
        { "stage counts changed between blocks", 48000, { 32, 0, false, 3.0f, 0.9f }, { 32, 2, true, 3.0f, 0.9f }, { 300, 1, 77 }, 6000,
          { { 3, [] (PhaserEngine& e, reference::Phaser& m) { setStages (e, m, Side::both, 5); } },
            { 6, [] (PhaserEngine& e, reference::Phaser& m) { setStages (e, m, Side::left, 17); } },
            { 9, [] (PhaserEngine& e, reference::Phaser& m) { setStages (e, m, Side::right, 1); } },
            { 12, [] (PhaserEngine& e, reference::Phaser& m) { setStages (e, m, Side::both, 32); } },
            { 15, [] (PhaserEngine& e, reference::Phaser& m) { setFeedback (e, m, Side::right, 0.7f); } },
            { 18, [] (PhaserEngine& e, reference::Phaser& m) { setStages (e, m, Side::left, 2); } },
            { 21, [] (PhaserEngine& e, reference::Phaser& m) { setStages (e, m, Side::right, 30); } } } },
        // Stage 0 keeps lastOut x feedback + input as its input memory; with
        // the feedback at -0 or +0 that sum differs from the input only in
        // the sign of a zero input.
        { "zero inputs and negative-zero feedback", 44100, { 3, 0, false, 1.0f, 0.5f, -0.0f }, { 4, 0, false, 1.0f, 0.5f, 0.0f }, { 500, 1, 2 }, 3000,
          { { 2, [] (PhaserEngine& e, reference::Phaser& m) { setFeedback (e, m, Side::right, -0.0f); } } },
          zerosAtBlockEnds ({ 500, 1, 2 }, 3000), zerosAtBlockEnds ({ 500, 1, 2 }, 3000) },
        { "non-finite inputs", 48000, { 32, 0, false, 2.0f, 0.9f }, { 8, 1, true, 2.0f, 0.9f }, { 512, 1, 300 }, 5000, {},
          { { 600, quietNaN }, { 1024, infinity }, { 1535, quietNaN }, { 1536, quietNaN }, { 2000, -infinity }, { 2001, 0.5f }, { 4999, quietNaN } },
          { { 512, quietNaN }, { 513, quietNaN }, { 1536, infinity }, { 3000, quietNaN } } },
    };

    const auto paths = pipelinedPaths();
    // Only the scalar path and the automatic choice can be relied on to be present.
    ASSERT_GE (paths.size(), 2u) << "the plain C++ path and the automatic choice at least";

    for (const auto& c : cases)
    {
        // The reference runs once per case. The sample loop is checked against it, and each
        // pipelined path is checked against the sample loop, so a failure there points at the
        // pipelining.
        const auto expected = runModel (c);
        const auto sampleLoop = runEngine (c, Path::perSample);
        expectSameOutcome (sampleLoop, expected, c.channels, std::string (c.name) + ", sample loop against the reference");

        for (const auto& p : paths)
            expectSameOutcome (runEngine (c, p.path), sampleLoop, c.channels, std::string (c.name) + ", " + p.name);
    }
}

TEST (PhaserEnginePaths, NoPathAllocates)
{
    for (const auto& p : pipelinedPaths())
    {
        PhaserEngine engine;
        engine.setChainPath (p.path);
        engine.prepare (48000.0);
        engine.setStages (32, Side::left);
        engine.setStages (7, Side::right);
        engine.setInvert (true, Side::left);

        // 2000 samples is more than one piece, so the path's loop over pieces runs.
        juce::AudioBuffer<float> buffer (2, 2000);   // longer than one piece
        buffer.clear();

        // Counting starts only after setup, so preparation and the buffer's own allocation are not
        // counted.
        ScopedAllocationCounter counter;

        for (int block = 0; block < 20; ++block)
        {
            // The right feedback goes to 0.5 on every fourth block and back to 0 otherwise, so
            // blocks reach and leave zero feedback.
            engine.setFeedback (Side::right, block % 4 == 0 ? 0.5f : 0.0f);
            // In block 7 a NaN enters the left channel at sample 3.
            buffer.setSample (0, 3, block == 7 ? quietNaN : 0.25f);
            engine.process (buffer);
        }

        EXPECT_EQ (counter.getAllocations(), 0u) << p.name;
    }
}

TEST (PhaserEnginePaths, UnavailablePathIsRefusedAndChangesNothing)
{
    PhaserEngine engine;
    EXPECT_EQ (engine.getChainPath(), Path::automatic);
    // The sample loop and the scalar path are expected to be accepted on any processor.
    EXPECT_TRUE (engine.setChainPath (Path::perSample));
    EXPECT_TRUE (engine.setChainPath (Path::scalar));

    const bool avx2 = PhaserEngine::isAvailable (Path::avx2);
    EXPECT_EQ (engine.setChainPath (Path::avx2), avx2);
    // If AVX2 is refused, the path stays at scalar, the last one accepted.
    EXPECT_EQ (engine.getChainPath(), avx2 ? Path::avx2 : Path::scalar);
}
