/*
 * Checks the processor's audio output against a reference worked out here, and what it does with
 * layouts, bad prepare arguments and short blocks. The exact tests pair the processor with a
 * ReferenceModel built from the same SideSettings. They feed both the same fillSignal blocks and
 * compare them bit for bit with blocksMatch. Any change made to the processor mid-run must also be
 * made on the reference before the next runBlock, or the blocks part. Other tests cover the
 * start-up silence and fade-in, bypass, page switching, channel layouts, fixed plug-in answers,
 * and that processBlock allocates nothing once prepared.
 */
#include "ProcessorTestSupport.h"

#include "tests/support/AllocationCounter.h"

#include <iterator>
#include <limits>
#include <memory>
#include <vector>

using namespace ProcessorTests;

namespace
{
// A side's parameter values, and what the engines run for them: anchors in
// the engines' own units, exact to the bit, so that a changed mapping in the
// processor shows here as a different block.
struct SideSettings
{
    // The normalised values applySide hands the processor, as parameters base+0 to base+5; the
    // reference never reads these five.
    float rate = 0.25f, depth = 0.5f, phase = 0.0f, stages = 0.5f, feedback = 0.5f;
    float waveform = 0.0f;   // a value below 0.19: sine
    // The waveform code the reference engine gets directly; it must agree with what the processor
    // derives from waveform, e.g. 0.2 gives 1 and 0.6 gives 2 in the settings below.
    int lfoCode = 0;
    // Sent to the processor as 1 or 0 at base+6; the reference's linked engine uses only the left
    // side's value.
    bool invert = false;

    // E.g. rate 0.4 gives 0.01 * 5000^0.4, about 0.3017 Hz, and rate 0.6 gives about 1.657 Hz.
    float hz = 0.0f;              // the Rate curve, 0.01 * 5000^rate
    // E.g. Depth 0.8 gives 0.894 and 0.3 gives 0.548.
    float depthAmount = 0.0f;     // the square root of Depth
    int stageCount = 16;          // 1 at Stages 0, 32 at 1
    // Linear through the three points: Feedback 0.7 gives (0.7 - 0.5) * 2 * 0.99 = 0.396, and 0.2
    // gives -0.594.
    float feedbackAmount = 0.0f;  // -0.99 at Feedback 0, 0 at 0.5, 0.99 at 1
};

// Points on the Dry and Wet gain curve, exact to the bit: squared up to unity
// at 0.72, then a straight line up to 2 at 1.
struct GainAnchor { float value, gain; };
// E.g. 0.3 gives (0.3 / 0.72)^2 = 0.1736 and 0.5 gives (0.5 / 0.72)^2 = 0.4823. The tests may only
// use these five values, since gainAt looks them up exactly.
const GainAnchor gainAnchors[] = { { 0.0f, 0.0f }, { 0.3f, 0.173611104f }, { 0.5f, 0.482253045f },
                                   { 0.72f, 1.0f }, { 1.0f, 2.0f } };

// The processor's per-block work written out from its equations. The wet
// signal comes from engines of its own, set up from the anchors of the same
// settings; the mix, the limiter and the start state are computed here.
class ReferenceModel
{
public:
    // Looks the value up by exact float equality. Any value off the table records a non-fatal test
    // failure and returns 0, so the run goes on and the blocks then differ.
    static float gainAt (float v)
    {
        for (const auto& anchor : gainAnchors)
            if (anchor.value == v)
                return anchor.gain;

        ADD_FAILURE() << "no gain anchor for " << v;
        return 0.0f;
    }

    // A soft limiter worked in double and rounded once to float. p is u times an even function of
    // u, so the curve is odd and maps 0 to 0. p / (|p| + c) stays strictly inside -1..1.
    static float limit (float x)
    {
        const double u = x, a = std::abs (u);
        const double p = ((u * u * 0.215166815390934 * a + 1.05622909486427) * (u * u) + (a + 1.0)) * u;
        return (float) (p / (std::abs (p) + 1.02718982441289));
    }

    // Both engines are configured with the engine-unit anchors before prepare, so the first block
    // already runs the final settings.
    ReferenceModel (const SideSettings& left, const SideSettings& right, float dry, float wet)
    {
        configure (linked, Side::both, left);
        // The linked engine runs left's settings on both sides but inverts only the left, whatever
        // right.invert says.
        linked.setInvert (left.invert, Side::left);
        linked.setInvert (false, Side::right);
        configure (separate, Side::left, left);
        configure (separate, Side::right, right);
        dryGain.setTarget (gainAt (dry));
        wetGain.setTarget (gainAt (wet));
        prepare();
    }

    // Mirrors prepareToPlay. It leaves startState alone, so preparing again mid-run brings back
    // neither the silent block nor the fade-in.
    void prepare()
    {
        linked.prepare (sampleRate);
        separate.prepare (sampleRate);
        dryGain.reset (sampleRate, 0.01);
        wetGain.reset (sampleRate, 0.01);
    }

    // Needs at least two channels and writes only channels 0 and 1. When bypassed, neither engine
    // runs and neither gain ramp advances, which is how the reference freezes the LFOs and gains.
    void process (juce::AudioBuffer<float>& buffer)
    {
        const int n = buffer.getNumSamples();
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);

        if (! bypassed)
        {
            juce::AudioBuffer<float> wet;
            // The engine runs on a copy, so the dry samples are still in buffer for the mix.
            wet.makeCopyOf (buffer);
            (page == 2 ? linked : separate).process (wet);

            for (int i = 0; i < n; ++i)
            {
                // Each ramp moves one step per sample, so a new target set between blocks starts
                // gliding at the next block's first sample.
                const float w = wetGain.getNextValue();
                const float d = dryGain.getNextValue();
                left[i] = wet.getSample (0, i) * w + left[i] * d;
                right[i] = right[i] * d + wet.getSample (1, i) * w;

                // The limiter acts on the mixed sample, after dry and wet have been summed.
                if (limiterOn)
                {
                    left[i] = limit (left[i]);
                    right[i] = limit (right[i]);
                }
            }
        }

        // The start state runs after the mix and even when bypassed. 0 silences the whole block; 1
        // fades in with gain i / n at sample i. E.g. 0.5 input ends at 0.5 * (n - 1) / n, never
        // reaching full gain within the block.
        if (startState == 0)
        {
            for (int i = 0; i < n; ++i)
                left[i] = right[i] = 0.0f;
        }
        else if (startState == 1)
        {
            const float increment = 1.0f / (float) n;
            float gain = 0.0f;

            for (int i = 0; i < n; ++i)
            {
                left[i] *= gain;
                right[i] *= gain;
                // The gain is built by repeated addition, not i / n, so its bits match only a
                // processor that adds the same way.
                gain += increment;
            }
        }

        // Clamped at 2, so later blocks pass through the start-up step untouched.
        startState = std::min (startState + 1, 2);
    }

    // Public, so that tests can mirror each processor change. Page 2 runs linked; pages 0 and 1
    // run separate, and only the chosen engine advances.
    PhaserEngine linked, separate;
    LinearRamp dryGain { 0.01f }, wetGain { 0.01f };
    // Starts on 2, the linked engine, as the processor's default must for Pair's first comparisons
    // to hold.
    int page = 2;
    bool limiterOn = false, bypassed = false;
    int startState = 0;

private:
    // Passes the anchors in engine units rather than normalised values, so the reference never
    // relies on the processor's own mappings.
    static void configure (PhaserEngine& engine, Side side, const SideSettings& s)
    {
        engine.setRate (side, s.hz);
        engine.setDepth (side, s.depthAmount);
        engine.setPhase (side, s.phase);
        engine.setStages (s.stageCount, side);
        engine.setFeedback (side, s.feedbackAmount);
        engine.setWaveform (s.lfoCode, side);
        engine.setInvert (s.invert, side);
    }
};

// Each side's parameters take a block of 8 indices, 0 to 6 for side 0 and 8 to 14 for side 1; base
// + 7 is left at its default.
void applySide (QuorlinAudioProcessor& processor, int side, const SideSettings& s)
{
    const int base = side * 8;
    setParameter (processor, base + 0, s.rate);
    setParameter (processor, base + 1, s.depth);
    setParameter (processor, base + 2, s.phase);
    setParameter (processor, base + 3, s.stages);
    setParameter (processor, base + 4, s.feedback);
    setParameter (processor, base + 5, s.waveform);
    setParameter (processor, base + 6, s.invert ? 1.0f : 0.0f);
}

::testing::AssertionResult blocksMatch (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    // Walks the expected buffer's channels and samples, so actual needs at least as many.
    // Comparing bits means even a sign-of-zero difference fails, and the first mismatch is
    // reported.
    for (int c = 0; c < expected.getNumChannels(); ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (! sameBits (actual.getSample (c, i), expected.getSample (c, i)))
                return ::testing::AssertionFailure() << "channel " << c << " sample " << i << ": "
                                                     << actual.getSample (c, i) << " instead of " << expected.getSample (c, i);

    return ::testing::AssertionSuccess();
}

// The left side uses the maximum Stages and an inverted LFO; the right side uses negative feedback
// and a different waveform, so linked and separate give different output.
const SideSettings leftSettings { 0.4f, 0.8f, 0.3f, 1.0f, 0.7f, 0.2f, 1, true,
                                  0.301708788f, 0.89442718f, 32, 0.396000028f };
const SideSettings rightSettings { 0.6f, 0.3f, 0.75f, 0.25f, 0.2f, 0.6f, 2, false,
                                   1.65722668f, 0.547722578f, 8, -0.593999982f };

// A processor and its reference, set up alike and prepared.
struct Pair
{
    // Dry and Wet are 0.72, unity gain, on the reference. The processor's are left at their
    // defaults, which must give the same gain.
    Pair()
        : reference (leftSettings, rightSettings, 0.72f, 0.72f)
    {
        applySide (processor, 0, leftSettings);
        applySide (processor, 1, rightSettings);
        // Parameters are set before prepareToPlay, so the engines start from them rather than
        // gliding towards them.
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ::testing::AssertionResult runBlock (int blockNumber)
    {
        // The same block number gives both buffers the same input.
        juce::AudioBuffer<float> actual (2, blockSize), expected (2, blockSize);
        fillSignal (actual, blockNumber);
        fillSignal (expected, blockNumber);

        juce::MidiBuffer midi;
        processor.processBlock (actual, midi);
        reference.process (expected);
        return blocksMatch (actual, expected);
    }

    QuorlinAudioProcessor processor;
    ReferenceModel reference;
};
} // namespace

TEST (ProcessorAudio, BlocksMatchTheMixLimiterAndStartStateEquations)
{
    Pair pair;

    for (int block = 0; block < 12; ++block)
    {
        if (block == 3)
        {
            // The gains glide to their new values over 10 ms.
            setParameter (pair.processor, dry, 0.5f);
            setParameter (pair.processor, wet, 1.0f);
            pair.reference.dryGain.setTarget (ReferenceModel::gainAt (0.5f));
            pair.reference.wetGain.setTarget (ReferenceModel::gainAt (1.0f));
        }

        // The limiter is editor state, not a parameter, so it takes effect at once with no ramp.
        if (block == 5)
            pair.processor.editorState.limiterOn = pair.reference.limiterOn = true;

        if (block == 7)
        {
            // Preparing again neither silences nor fades in again.
            pair.processor.prepareToPlay (sampleRate, blockSize);
            // Both sides prepare at block 7, after the start-up blocks, so any re-silencing or
            // fade-in would show as a mismatch.
            pair.reference.prepare();
        }

        if (block == 9)
        {
            setParameter (pair.processor, dry, 0.0f);
            // gainAt (0.0f) would give the same target; zero dry leaves only the wet signal.
            pair.reference.dryGain.setTarget (0.0f);
        }

        ASSERT_TRUE (pair.runBlock (block)) << "block " << block;
    }
}

TEST (ProcessorAudio, FirstBlockIsSilentAndSecondFadesIn)
{
    QuorlinAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, blockSize);

    processor.processBlock (buffer, midi);
    // Block 0 is silent whatever the input, even a steady 0.5.
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);

    // With Bypass on the fade is easy to see: the input times a rising gain.
    setParameter (processor, bypass, 1.0f);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, blockSize);

    processor.processBlock (buffer, midi);
    // Sample i of the fade is 0.5 * i / blockSize: 0 first, 0.25 halfway, just under 0.5 last.
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
    EXPECT_NEAR (buffer.getSample (1, blockSize / 2), 0.25f, 1.0e-6f);
    EXPECT_NEAR (buffer.getSample (0, blockSize - 1), 0.5f * (blockSize - 1) / blockSize, 1.0e-6f);
}

TEST (ProcessorAudio, BypassPassesTheBlockAndFreezesLfosAndGains)
{
    Pair pair;

    for (int block = 0; block < 10; ++block)
    {
        if (block == 3)
        {
            // Blocks 3 to 5 are bypassed; the reference stops both its engines and its ramps for
            // them.
            setParameter (pair.processor, bypass, 1.0f);
            pair.reference.bypassed = true;
        }

        if (block == 4)
        {
            // A gain change while bypassed waits for the unbypassed blocks.
            setParameter (pair.processor, wet, 0.3f);
            // The reference ramp only moves in unbypassed blocks, so the glide to 0.3 starts at
            // block 6.
            pair.reference.wetGain.setTarget (ReferenceModel::gainAt (0.3f));
        }

        if (block == 6)
        {
            setParameter (pair.processor, bypass, 0.0f);
            pair.reference.bypassed = false;
        }

        // Read before the block, so an equal phase afterwards shows the LFO did not advance while
        // bypassed.
        const float phaseBefore = pair.processor.linkedEngine.getLfo (0).getPhase();
        ASSERT_TRUE (pair.runBlock (block)) << "block " << block;

        if (block >= 3 && block < 6)
        {
            EXPECT_EQ (pair.processor.linkedEngine.getLfo (0).getPhase(), phaseBefore) << "block " << block;
        }
    }
}

TEST (ProcessorAudio, PagesChooseTheEngineAndEachKeepsItsState)
{
    Pair pair;
    // Returning to a page after others shows its engine carried on from where it stopped rather
    // than being reset.
    const int pages[] = { 2, 2, 0, 0, 2, 1, 1, 2, 0 };

    for (int block = 0; block < (int) std::size (pages); ++block)
    {
        pair.processor.editorState.page = static_cast<Page> (pages[block]);
        pair.reference.page = pages[block];
        ASSERT_TRUE (pair.runBlock (block)) << "block " << block << " on page " << pages[block];
    }
}

TEST (ProcessorAudio, MonoLayoutsRunTheStereoPathOnTheMonoInput)
{
    struct Layout { int inputs, outputs; };

    // Each layout must match a stereo processor fed the mono channel on both sides, taking as many
    // channels as the layout has outputs.
    for (const auto layout : { Layout { 1, 1 }, Layout { 1, 2 } })
    {
        QuorlinAudioProcessor mono, stereo;

        // The layout is set before prepareToPlay, which is then the first to see the mono layout.
        mono.setPlayConfigDetails (layout.inputs, layout.outputs, sampleRate, blockSize);
        ASSERT_EQ (mono.getTotalNumInputChannels(), layout.inputs);
        ASSERT_EQ (mono.getTotalNumOutputChannels(), layout.outputs);

        for (auto* processor : { &mono, &stereo })
        {
            setParameter (*processor, depthL, 0.9f);
            setParameter (*processor, invertL, 1.0f);
            processor->prepareToPlay (sampleRate, blockSize);
        }

        juce::MidiBuffer midi;

        for (int block = 0; block < 6; ++block)
        {
            juce::AudioBuffer<float> monoBuffer (layout.outputs, blockSize), stereoBuffer (2, blockSize);
            fillSignal (monoBuffer, block);

            if (layout.outputs == 2)
                monoBuffer.applyGain (1, 0, blockSize, 7.0f);   // whatever the host left in the output channel

            stereoBuffer.copyFrom (0, 0, monoBuffer, 0, 0, blockSize);
            stereoBuffer.copyFrom (1, 0, monoBuffer, 0, 0, blockSize);

            mono.processBlock (monoBuffer, midi);
            stereo.processBlock (stereoBuffer, midi);

            juce::AudioBuffer<float> expected (layout.outputs, blockSize);
            for (int c = 0; c < layout.outputs; ++c)
                expected.copyFrom (c, 0, stereoBuffer, c, 0, blockSize);

            ASSERT_TRUE (blocksMatch (monoBuffer, expected)) << layout.inputs << " -> " << layout.outputs << ", block " << block;
        }
    }
}

namespace
{
// Accepts any layout, to show what processBlock does with the ones the
// plug-in itself never accepts.
struct AnyLayoutProcessor : QuorlinAudioProcessor
{
    // Accepting everything lets setPlayConfigDetails take two inputs and one output, which the
    // plug-in itself refuses.
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};
} // namespace

TEST (ProcessorAudio, OtherLayoutsPassThroughUntouched)
{
    AnyLayoutProcessor processor;
    processor.setPlayConfigDetails (2, 1, sampleRate, blockSize);
    ASSERT_EQ (processor.getTotalNumInputChannels(), 2);
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 1);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;

    for (int block = 0; block < 3; ++block)
    {
        juce::AudioBuffer<float> buffer (2, blockSize), original (2, blockSize);
        fillSignal (buffer, block);
        fillSignal (original, block);
        processor.processBlock (buffer, midi);
        // With two inputs and one output, processBlock changes no sample of either channel.
        ASSERT_TRUE (blocksMatch (buffer, original)) << "block " << block;
    }

    // Nothing ran, not even the start-up silence.
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    fillSignal (buffer, 0);
    processor.processBlock (buffer, midi);
    // The pass-through blocks did not use up the start state, so the first block in stereo is
    // still silenced.
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
}

TEST (ProcessorAudio, BufferWithFewerChannelsThanTheLayoutIsLeftAlone)
{
    QuorlinAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (1, blockSize), original (1, blockSize);
    fillSignal (buffer, 0);
    fillSignal (original, 0);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // The layout is stereo but the buffer has one channel; processBlock leaves it as it was.
    EXPECT_TRUE (blocksMatch (buffer, original));
}

TEST (ProcessorAudio, AcceptsMonoToMonoMonoToStereoAndStereoToStereo)
{
    using Set = juce::AudioChannelSet;
    struct Row { Set in, out; bool supported; };
    const Row rows[] = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::createLCR(), Set::stereo(), false },
    };

    QuorlinAudioProcessor processor;

    for (const auto& row : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        // Only mono to mono, mono to stereo and stereo to stereo are accepted; any disabled bus or
        // other channel set is refused.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), row.supported)
            << row.in.getDescription() << " -> " << row.out.getDescription();
    }

    // The default is stereo in and out, and a host can move between the three.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    // Going to mono and back shows the layouts can be switched and the channel counts follow.
    processor.setPlayConfigDetails (1, 1, sampleRate, blockSize);
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getSampleRate(), sampleRate);
    EXPECT_EQ (processor.getBlockSize(), blockSize);
}

TEST (ProcessorAudio, PluginFilterIsTheProcessorWithItsFixedAnswers)
{
    std::unique_ptr<juce::AudioProcessor> filter (createPluginFilter());
    ASSERT_NE (dynamic_cast<QuorlinAudioProcessor*> (filter.get()), nullptr);

    EXPECT_EQ (filter->getName(), "Quorlin 2");
    EXPECT_TRUE (filter->hasEditor());   // the editor tests open it
    EXPECT_FALSE (filter->acceptsMidi());
    EXPECT_FALSE (filter->producesMidi());
    EXPECT_EQ (filter->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (filter->getNumPrograms(), 1);
    EXPECT_EQ (filter->getCurrentProgram(), 0);
    EXPECT_EQ (filter->getProgramName (0), "");
}

TEST (ProcessorAudio, ZeroSampleRateLeavesTheEnginesUnprepared)
{
    QuorlinAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    // A zero rate is ignored and the engines keep the last valid one.
    processor.prepareToPlay (0.0, blockSize);
    EXPECT_EQ (processor.linkedEngine.getSampleRate(), sampleRate);

    processor.prepareToPlay (std::numeric_limits<double>::quiet_NaN(), blockSize);
    // A valid rate with zero block size is ignored too, so the separate engine stays at
    // sampleRate.
    processor.prepareToPlay (sampleRate / 2, 0);
    EXPECT_EQ (processor.separateEngine.getSampleRate(), sampleRate);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    fillSignal (buffer, 0);
    processor.processBlock (buffer, midi);
    // A block after the rejected prepares still runs without the processor being suspended.
    EXPECT_FALSE (processor.isSuspended());
}

TEST (ProcessorAudio, BlocksOfUnchangedLengthAllocateNothing)
{
    struct Case { const char* name; int inputs, outputs; bool playing, sync, limiter; int page; };
    const Case cases[] = {
        { "stereo, stopped", 2, 2, false, false, false, 2 },
        { "stereo, playing, synced, limited", 2, 2, true, true, true, 2 },
        { "stereo, separate page", 2, 2, true, true, false, 0 },
        { "mono to mono", 1, 1, true, true, true, 2 },
        { "mono to stereo", 1, 2, true, false, false, 1 },
    };

    for (const auto& c : cases)
    {
        QuorlinAudioProcessor processor;
        ScriptedPlayHead head;
        head.set (c.playing, 3.0, 120.0);
        processor.setPlayHead (&head);
        processor.setPlayConfigDetails (c.inputs, c.outputs, sampleRate, blockSize);
        setParameter (processor, syncL, c.sync ? 1.0f : 0.0f);
        setParameter (processor, syncR, c.sync ? 1.0f : 0.0f);
        processor.editorState.limiterOn = c.limiter;
        processor.editorState.page = static_cast<Page> (c.page);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (c.outputs, blockSize);
        juce::MidiBuffer midi;

        // Started after prepareToPlay and the buffer's creation, so only allocations inside
        // processBlock are counted.
        ScopedAllocationCounter counter;

        for (int block = 0; block < 20; ++block)
        {
            // Jumps and loops too: every transport path runs.
            head.set (c.playing, 3.0 + block * 0.2 - (block == 10 ? 2.0 : 0.0), 120.0 + block);
            head.info.setIsLooping (block > 15);
            fillSignal (buffer, block);
            processor.processBlock (buffer, midi);
        }

        EXPECT_EQ (counter.getAllocations(), 0u) << c.name;
    }
}

TEST (ProcessorAudio, BlocksShorterThanPreparedAllocateNothing)
{
    // Hosts end loops and bounces with short blocks; neither layout path may
    // reach the allocator for them.
    for (const int inputs : { 2, 1 })
    {
        QuorlinAudioProcessor processor;
        processor.setPlayConfigDetails (inputs, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> storage (2, blockSize);
        juce::MidiBuffer midi;
        // Lengths range from 0 to the prepared size, in no order, to cover short final blocks.
        const int lengths[] = { blockSize, 1, 37, blockSize / 2, 0, blockSize - 1, blockSize };

        std::vector<std::unique_ptr<juce::AudioBuffer<float>>> views;
        for (const int length : lengths)
            views.push_back (std::make_unique<juce::AudioBuffer<float>> (storage.getArrayOfWritePointers(), 2, length));

        ScopedAllocationCounter counter;

        for (auto& view : views)
        {
            // Uses the view's length as the block number, so each view gets different input.
            fillSignal (storage, view->getNumSamples());
            processor.processBlock (*view, midi);
        }

        EXPECT_EQ (counter.getAllocations(), 0u) << inputs << " input(s)";
    }
}
