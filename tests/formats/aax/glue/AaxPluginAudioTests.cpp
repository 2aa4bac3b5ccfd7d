// The built plug-in's audio through its AAX processing procedure: the same
// output as its VST2 entry and as the processor's own processBlock, every
// channel configuration, master bypass, the host's transport, several
// instances in one call, real-time safety and bad render contexts.

#include "AaxPluginFixture.h"

#include "Vst2Host.h"
#include "processor/QuorlinAudioProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace aaxtest;

namespace
{
// The processor itself, laid out for the stems and run block by block.
Signal renderWithProcessor (const Signal& input, int outputs, ScriptedPlayHead& playHead,
                            const std::function<void (QuorlinAudioProcessor&, int block)>& beforeBlock = {})
{
    QuorlinAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet ((int) input.channels.size()));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    EXPECT_TRUE (processor.setBusesLayout (layout));

    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const int channels = std::max ((int) input.channels.size(), outputs);
    Signal output (outputs, input.length());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    const juce::ScopedNoDenormals noDenormals;

    for (int start = 0, index = 0; start < input.length(); start += blockSize, ++index)
    {
        if (beforeBlock)
            beforeBlock (processor, index);

        block.clear();

        for (int c = 0; c < (int) input.channels.size(); ++c)
            block.copyFrom (c, 0, input.channels[(size_t) c].data() + start, blockSize);

        processor.processBlock (block, midi);

        for (int c = 0; c < outputs; ++c)
            std::memcpy (output.channels[(size_t) c].data() + start, block.getReadPointer (c), sizeof (float) * blockSize);
    }

    return output;
}

Signal renderWithVst2 (const Signal& input)
{
    std::string error;
    auto library = Vst2Library::open (QUORLIN_PLUGIN_PATH, error);
    auto instance = library != nullptr ? Vst2Instance::create (*library, error) : nullptr;
    EXPECT_NE (instance, nullptr) << error;

    Signal output (2, input.length());

    if (instance == nullptr)
        return output;

    instance->start (sampleRate, blockSize);

    for (int start = 0; start < input.length(); start += blockSize)
    {
        float* ins[] = { const_cast<float*> (input.channels[0].data() + start), const_cast<float*> (input.channels[1].data() + start) };
        float* outs[] = { output.channels[0].data() + start, output.channels[1].data() + start };
        instance->processReplacing (ins, outs, blockSize);
    }

    return output;
}
} // namespace

TEST (AaxPluginAudio, OutputEqualsTheVst2EntryAndTheProcessorsOwn)
{
    const Signal input (2, blockSize * 40, 7);

    auto instance = makeInstance();
    const auto rendered = render (*instance, input);

    ScriptedPlayHead playHead;   // what the host reports: stopped at 0, 120 bpm
    playHead.set (false, 0.0, 120.0);
    playHead.setLoop (false);
    EXPECT_EQ (rendered.channels, renderWithProcessor (input, 2, playHead).channels);
    EXPECT_EQ (rendered.channels, renderWithVst2 (input).channels);
}

TEST (AaxPluginAudio, EveryDescribedConfigurationMatchesTheProcessorInItsLayout)
{
    struct Case { acfSInt32 in, out; };

    for (const auto c : { Case { AAXStemFormat::mono, AAXStemFormat::mono }, Case { AAXStemFormat::mono, AAXStemFormat::stereo },
                          Case { AAXStemFormat::stereo, AAXStemFormat::stereo } })
    {
        const Signal input (c.in & 0xFFFF, blockSize * 12, 3);
        auto instance = makeInstance (c.in, c.out);
        ASSERT_EQ (instance->getNumOutputs(), c.out & 0xFFFF);

        ScriptedPlayHead playHead;
        playHead.set (false, 0.0, 120.0);
        playHead.setLoop (false);
        const auto expected = renderWithProcessor (input, c.out & 0xFFFF, playHead);
        const auto rendered = render (*instance, input);
        EXPECT_EQ (rendered.channels, expected.channels) << c.in << " -> " << c.out;
        EXPECT_NE (rendered.channels.back().back(), 0.0f);
    }

    // A stem pair that was not described has no component to run.
    std::string error;
    EXPECT_EQ (AaxInstance::create (plugin(), AAXStemFormat::stereo, AAXStemFormat::mono, sampleRate, error), nullptr);
}

TEST (AaxPluginAudio, TempoSyncFollowsTheHostsTransport)
{
    const Signal input (2, blockSize * 60, 11);
    auto instance = makeInstance();
    instance->setParameter ("7", 1.0);    // Sync L
    instance->setParameter ("15", 1.0);   // Sync R
    instance->setParameter ("0", 0.6);
    instance->playing = true;
    instance->tempo = 120.0;
    const auto rendered = render (*instance, input);

    // At 120 bpm and 48 kHz a block is 20480 ticks exactly: the same positions
    // as the host's, given straight to the processor.
    ScriptedPlayHead playHead;
    playHead.setLoop (false);
    const auto expected = renderWithProcessor (input, 2, playHead, [&playHead] (QuorlinAudioProcessor& processor, int block)
    {
        if (block == 0)
        {
            for (int index : { 7, 15 })
                processor.getFloatParameter (index).setValue (1.0f);

            processor.getFloatParameter (0).setValue (0.6f);
        }

        playHead.set (true, block * 20480.0 / 960000.0, 120.0);
    });

    EXPECT_EQ (rendered.channels, expected.channels);

    // Another tempo is another sound.
    auto faster = makeInstance();
    faster->setParameter ("7", 1.0);
    faster->setParameter ("15", 1.0);
    faster->setParameter ("0", 0.6);
    faster->playing = true;
    faster->tempo = 150.0;
    EXPECT_NE (render (*faster, input).channels, rendered.channels);
}

// A host playing with its position held still: in calls over half a beat
// long, the synchronised LFOs restarted at every call. They now run on as in
// short calls, while a real jump still restarts them. The glue prepares for
// 1024 frames, so a call is one piece of over half a beat only at a fast
// tempo.
TEST (AaxPluginAudio, APositionHeldStillRestartsNoLfoButAJumpDoes)
{
    constexpr double bpm = 1600.0;
    constexpr int longCall = 1024;   // 0.57 beats at 1600 bpm
    constexpr acfSInt64 ticksPerBeat = 960000;
    const Signal input (2, longCall * 24, 13);

    // Both sides synced; `moveTransport` sets the host's tick position before each call.
    const auto renderSynced = [&input] (int callLength, const std::function<void (acfSInt64& ticks, int call)>& moveTransport)
    {
        auto instance = makeInstance();

        for (const auto& [id, value] : { std::pair { "7", 1.0 }, { "15", 1.0 }, { "0", 0.5 }, { "8", 0.7 }, { "1", 1.0 } })
            instance->setParameter (id, value);

        instance->playing = true;
        instance->tempo = bpm;
        Signal output (2, input.length());

        for (int start = 0, call = 0; start < input.length(); start += callLength, ++call)
        {
            moveTransport (instance->getHost().transport().tickPosition, call);
            const float* ins[] = { input.channels[0].data() + start, input.channels[1].data() + start };
            float* outs[] = { output.channels[0].data() + start, output.channels[1].data() + start };
            instance->generateCoefficients();
            instance->process (ins, outs, callLength);
        }

        return output;
    };

    const auto differingSamples = [&input] (const Signal& a, const Signal& b)
    {
        int differing = 0;

        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 2 * longCall; i < (size_t) input.length(); ++i)
                differing += a.channels[c][i] != b.channels[c][i];

        return differing;
    };

    const auto held = [] (acfSInt64& ticks, int) { ticks = ticksPerBeat; };
    EXPECT_EQ (differingSamples (renderSynced (longCall, held), renderSynced (256, held)), 0);

    // Calls longer than the glue's pieces: the position belongs to the whole call.
    EXPECT_EQ (differingSamples (renderSynced (8 * longCall, held), renderSynced (256, held)), 0) << "held, in pieces";

    // Moving on as played; then with a jump of 3 beats, or of 0.3, at the fifth call.
    const auto asPlayed = renderSynced (longCall, [] (acfSInt64&, int) {});
    const auto jumping = [] (double beats)
    {
        return [beats] (acfSInt64& ticks, int call) { if (call == 4) ticks += (acfSInt64) (beats * ticksPerBeat); };
    };
    EXPECT_GT (differingSamples (renderSynced (longCall, jumping (3.0)), asPlayed), 0) << "a jump restarts";
    EXPECT_EQ (differingSamples (renderSynced (longCall, jumping (0.3)), asPlayed), 0) << "no jump";
}

TEST (AaxPluginAudio, MasterBypassPassesTheInputThroughUntilReleased)
{
    const Signal input (2, blockSize * 8, 2);
    auto instance = makeInstance();
    render (*instance, input);

    instance->setParameter ("MasterBypassID", 1.0);
    EXPECT_EQ (render (*instance, input).channels, input.channels);

    instance->setParameter ("MasterBypassID", 0.0);
    EXPECT_NE (render (*instance, input).channels, input.channels);

    // The packets went to the bypass port as the 32-bit value, padded to 8 bytes.
    const auto& packets = instance->getHost().controller().packets;
    ASSERT_GE (packets.size(), 3u);
    EXPECT_EQ (packets[packets.size() - 2].field, AAXField::bypassPort);
    EXPECT_EQ (packets[packets.size() - 2].bytes, (std::vector<unsigned char> { 1, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (packets.back().bytes, (std::vector<unsigned char> (8, 0)));
}

TEST (AaxPluginAudio, ASecondInitializeNoLongerLeavesTheAudioBypassed)
{
    const Signal input (2, blockSize * 8, 3);
    auto instance = makeInstance();
    auto& effect = instance->effect();
    instance->setParameter ("MasterBypassID", 1.0);
    ASSERT_EQ (render (*instance, input).channels, input.channels);

    // Initialised again, the instance makes its parameters anew: the bypass
    // reads off, and so the audio is processed again, from the first call.
    for (int again = 0; again < 2; ++again)
    {
        ASSERT_EQ (effect.Initialize (instance->getHost().unknown()), AAXResult::success);
        EXPECT_EQ (instance->getParameter ("MasterBypassID"), 0.0);

        const auto output = render (*instance, input);
        int unchangedFrames = 0;

        for (int i = 0; i < input.length(); ++i)
            unchangedFrames += output.channels[0][(size_t) i] == input.channels[0][(size_t) i]
                            && output.channels[1][(size_t) i] == input.channels[1][(size_t) i];

        EXPECT_LT (unchangedFrames, blockSize / 8) << "initialised " << again + 2 << " times";

        // And the bypass still works after it.
        instance->setParameter ("MasterBypassID", 1.0);
        EXPECT_EQ (render (*instance, input).channels, input.channels);
    }
}

TEST (AaxPluginAudio, InPlaceBuffersAndLongCallsSoundTheSame)
{
    const Signal input (2, blockSize * 8, 4);
    auto reference = makeInstance();
    const auto expected = render (*reference, input);

    auto inPlace = makeInstance();
    Signal buffers = input;

    for (int start = 0; start < input.length(); start += blockSize)
    {
        float* channels[] = { buffers.channels[0].data() + start, buffers.channels[1].data() + start };
        inPlace->generateCoefficients();
        inPlace->process (channels, channels, blockSize);
    }

    EXPECT_EQ (buffers.channels, expected.channels);

    // A call longer than the prepared block runs in pieces and stays finite.
    auto longCalls = makeInstance();
    EXPECT_TRUE (render (*longCalls, Signal (2, 3000 * 4, 4), 3000).allFinite());
}

TEST (AaxPluginAudio, SeveralInstancesInOneCallDoNotDisturbEachOther)
{
    const Signal input (2, blockSize * 10, 9);

    auto alone = [&] (double feedback)
    {
        auto instance = makeInstance();
        instance->setParameter ("4", feedback);
        return render (*instance, input);
    };

    const auto expectedA = alone (0.9), expectedB = alone (0.1);

    auto a = makeInstance(), b = makeInstance();
    a->setParameter ("4", 0.9);
    b->setParameter ("4", 0.1);
    Signal outA (2, input.length()), outB (2, input.length());

    for (int start = 0; start < input.length(); start += blockSize)
    {
        const float* ins[] = { input.channels[0].data() + start, input.channels[1].data() + start };
        float* outsA[] = { outA.channels[0].data() + start, outA.channels[1].data() + start };
        float* outsB[] = { outB.channels[0].data() + start, outB.channels[1].data() + start };
        a->generateCoefficients();
        b->generateCoefficients();

        void* contexts[] = { &a->setUpCall (ins, outsA, blockSize), &b->setUpCall (ins, outsB, blockSize) };
        a->getProcessProc() (contexts, contexts + 2);
    }

    EXPECT_EQ (outA.channels, expectedA.channels);
    EXPECT_EQ (outB.channels, expectedB.channels);
}

TEST (AaxPluginAudio, ProcessingAllocatesNothing)
{
    auto instance = makeInstance();
    instance->setParameter ("7", 1.0);   // tempo sync: the transport is read every block
    instance->playing = true;
    instance->getHost().log.recording = false;

    const Signal input (2, blockSize * 50);
    render (*instance, input);   // first blocks: start-up silence and fade

    Signal output (2, blockSize);
    const float* ins[] = { input.channels[0].data(), input.channels[1].data() };
    float* outs[] = { output.channels[0].data(), output.channels[1].data() };

    {
        ScopedAllocationCounter counter;

        for (int call = 0; call < 50; ++call)
            instance->process (ins, outs, blockSize);

        EXPECT_EQ (counter.getAllocations(), 0u);
    }

    // The counter does see allocations made inside the library.
    ScopedAllocationCounter counter;
    instance->getChunk (stateChunk);
    EXPECT_GT (counter.getAllocations(), 0u);
    EXPECT_TRUE (output.allFinite());
}

TEST (AaxPluginAudio, BadRenderContextsWriteNothingAndNeverCrash)
{
    auto instance = makeInstance();
    const Signal input (2, blockSize, 6);
    render (*instance, Signal (2, blockSize * 4, 6));

    constexpr float untouched = 12345.0f;
    std::vector<float> left (blockSize, untouched), right (blockSize, untouched);
    const float* ins[] = { input.channels[0].data(), input.channels[1].data() };
    float* outs[] = { left.data(), right.data() };
    const auto proc = instance->getProcessProc();

    auto runWith = [&] (const std::function<void (AAX_RenderContext&)>& spoil)
    {
        auto context = instance->setUpCall (ins, outs, blockSize);   // a copy: the instance's stays whole
        spoil (context);
        void* contexts[] = { &context };
        proc (contexts, contexts + 1);
    };

    acfSInt32 zero = 0, negative = -5, huge = INT_MAX, beyond = AAX_maxBufferLength + 1;
    runWith ([] (AAX_RenderContext& c) { c.bufferLength = nullptr; });
    runWith ([&] (AAX_RenderContext& c) { c.bufferLength = &zero; });
    runWith ([&] (AAX_RenderContext& c) { c.bufferLength = &negative; });
    runWith ([&] (AAX_RenderContext& c) { c.bufferLength = &huge; });
    runWith ([&] (AAX_RenderContext& c) { c.bufferLength = &beyond; });
    runWith ([] (AAX_RenderContext& c) { c.audioOut = nullptr; });
    runWith ([] (AAX_RenderContext& c) { c.instanceData = nullptr; });

    std::uint64_t neverFilled = 0;
    runWith ([&] (AAX_RenderContext& c) { c.instanceData = &neverFilled; });

    EXPECT_EQ (left, std::vector<float> (blockSize, untouched));
    EXPECT_EQ (right, std::vector<float> (blockSize, untouched));

    // Null ranges and null contexts in a range.
    proc (nullptr, nullptr);
    void* nothing[] = { nullptr };
    proc (nothing, nothing + 1);

    // Missing channels: a missing input is silence, a missing output is skipped.
    const float* oneInput[] = { input.channels[0].data(), nullptr };
    float* oneOutput[] = { left.data(), nullptr };
    runWith ([&] (AAX_RenderContext& c) { c.audioIn = oneInput; c.audioOut = oneOutput; });
    EXPECT_EQ (right, std::vector<float> (blockSize, untouched));
    EXPECT_NE (left, std::vector<float> (blockSize, untouched));

    runWith ([] (AAX_RenderContext& c) { c.audioIn = nullptr; });

    for (const auto* channel : { &left, &right })
        for (float x : *channel)
            ASSERT_TRUE (std::isfinite (x) && std::abs (x) < 2.0f);
}
