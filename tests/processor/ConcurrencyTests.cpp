#include "ProcessorTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace ProcessorTests;

namespace
{
// One block as the wrappers run it, under the callback lock; returns how many
// samples came out non-finite.
int processBlockAsWrappersDo (QuorlinAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
    }

    int nonFinite = 0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                ++nonFinite;

    return nonFinite;
}
} // namespace

// Parameter changes arrive on another thread while blocks are processed, as
// host automation and the editor do; nothing may crash or reach the audio
// as NaN.
TEST (ProcessorConcurrency, SettingParametersWhileProcessingIsSafe)
{
    QuorlinAudioProcessor processor;
    ScriptedPlayHead head;
    head.set (true, 0.0, 120.0);
    processor.setPlayHead (&head);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto state = snapshot (processor);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFinite { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double ppq = 0.0;

        while (running.load())
        {
            const int n = blocks.fetch_add (1);
            head.set (true, (n % 50 == 49) ? 0.0 : ppq, 120.0);
            ppq += (double) blockSize / 24000.0;
            fillSignal (buffer, n);
            nonFinite.fetch_add (processBlockAsWrappersDo (processor, buffer, midi));
        }
    });

    juce::Random random (7);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);
    int changes = 0;

    while (std::chrono::steady_clock::now() < end)
    {
        auto& parameter = processor.getFloatParameter (random.nextInt (numParameters));

        if (parameter.getIndex() != bypass)
            parameter.setValueNotifyingHost (random.nextFloat() * 1.4f - 0.2f);

        (void) parameter.getText (parameter.getValue(), 100);

        if (++changes % 200 == 0)
        {
            processor.editorState.page = static_cast<Page> (random.nextInt (3));
            processor.editorState.limiterOn = random.nextBool();
        }

        if (changes % 1000 == 0)
            processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    running.store (false);
    audio.join();

    EXPECT_GT (blocks.load(), 10);
    EXPECT_GT (changes, 1000);
    EXPECT_EQ (nonFinite.load(), 0);
}

// The threads a host runs at once: the audio thread processes, an automation
// thread moves every parameter in turn, and the message thread saves and
// restores the host state and presets and writes what the editor writes.
// Under ThreadSanitizer any data race fails it. Afterwards, values set with
// the audio thread at rest must reach the audio thread's own state: nothing
// handed over earlier may override them.
TEST (ProcessorConcurrency, AutomationAndStateOnTheirOwnThreadsWhileProcessing)
{
    QuorlinAudioProcessor processor;
    ScriptedPlayHead head;
    head.set (true, 0.0, 120.0);
    processor.setPlayHead (&head);
    processor.prepareToPlay (sampleRate, blockSize);

    ScratchDirectory scratch;
    const auto presetFile = scratch.file ("Threads.atp");
    const auto initialState = snapshot (processor);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, automations { 0 }, restores { 0 }, nonFinite { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double ppq = 0.0;

        while (running.load() || blocks.load() < 20)
        {
            const int n = blocks.fetch_add (1);

            // Plays, loops back now and then, and stops for a while.
            const bool playing = n % 40 < 30;
            head.set (playing, (n % 50 == 49) ? 0.0 : ppq, 100.0 + (double) (n % 3) * 20.0);
            ppq += (double) blockSize / 24000.0;
            fillSignal (buffer, n);
            nonFinite.fetch_add (processBlockAsWrappersDo (processor, buffer, midi));
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (11);

        for (int n = 0; running.load() || n < 200; ++n)
        {
            auto& parameter = processor.getFloatParameter (n % numParameters);

            // Bypass mostly off, so that the engines keep running.
            const float value = parameter.getIndex() == bypass ? (random.nextInt (8) == 0 ? 1.0f : 0.0f)
                                                               : random.nextFloat() * 1.4f - 0.2f;
            parameter.beginChangeGesture();
            parameter.setValueNotifyingHost (value);
            parameter.endChangeGesture();
            (void) parameter.getText (parameter.getValue(), 100);
            automations.fetch_add (1);
        }
    });

    std::thread message ([&]
    {
        juce::Random random (13);

        for (int n = 0; running.load() || n < 20; ++n)
        {
            // What the editor writes.
            processor.editorState.page = static_cast<Page> (random.nextInt (3));
            processor.editorState.limiterOn = random.nextBool();
            processor.editorState.presetName.set ("Preset " + juce::String (n));
            processor.editorState.lockFlags[(size_t) (n % QuorlinAudioProcessor::numLockFlags)] = random.nextBool();
            (void) processor.editorState.waveformListEntry[0].load();

            const auto state = snapshot (processor);
            const auto& restore = n % 2 == 0 ? state : initialState;
            processor.setStateInformation (restore.getData(), (int) restore.getSize());

            if (n % 10 == 0)
            {
                EXPECT_TRUE (processor.savePresetFile (presetFile).wasOk());
                processor.loadPresetFile (presetFile);
            }

            restores.fetch_add (1);
        }
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (1000));
    running.store (false);
    automation.join();
    message.join();
    audio.join();

    EXPECT_GT (blocks.load(), 20);
    EXPECT_GT (automations.load(), 200);
    EXPECT_GT (restores.load(), 20);
    EXPECT_EQ (nonFinite.load(), 0);

    // Settled from one thread, then one block: the audio thread's ramps run
    // towards the last targets, and the settings are the last ones set.
    const float values[] = { 0.3f, 0.8f, 0.0f, 0.25f, 0.9f, 0.5f, 1.0f, 0.0f,
                             0.6f, 0.2f, 0.0f, 0.75f, 0.1f, 0.85f, 0.0f, 0.0f,
                             0.5f, 0.9f, 0.0f };

    for (int i = 0; i < numParameters; ++i)
        setParameter (processor, i, values[i]);

    processor.editorState.page = Page::left;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    fillSignal (buffer, 0);
    processor.processBlock (buffer, midi);

    // Depth 0.8 and 0.2, Feedback 0.9 and 0.1, in the engines' units to the bit.
    const auto& engine = processor.separateEngine;
    EXPECT_EQ (engine.getDepthRamp (0).getRamp().getTarget(), 0.89442718f);
    EXPECT_EQ (engine.getDepthRamp (1).getRamp().getTarget(), 0.44721359f);
    EXPECT_EQ (engine.getFeedbackRamp (0).getRamp().getTarget(), 0.791999936f);
    EXPECT_EQ (engine.getFeedbackRamp (1).getRamp().getTarget(), -0.791999996f);
    EXPECT_EQ (engine.getStageCount (0), 8);
    EXPECT_EQ (engine.getStageCount (1), 24);
    EXPECT_EQ (engine.getWaveformCode (0), 3) << "Square";
    EXPECT_EQ (engine.getWaveformCode (1), 7) << "Ramp Down";
    EXPECT_TRUE (engine.getInvert (0));
    EXPECT_FALSE (engine.getInvert (1));
    EXPECT_EQ (processor.editorState.waveformListEntry[0], 2);
    EXPECT_EQ (processor.editorState.waveformListEntry[1], 4);
}

// A display reads the LFOs' phase and last value while the audio thread runs
// them; they were plain floats read across threads (ThreadSanitizer saw the
// race). Every value read is one the LFO held: within its table.
TEST (ProcessorConcurrency, ReadingTheLfoPhaseWhileProcessingIsSafe)
{
    QuorlinAudioProcessor processor;
    setParameter (processor, rateL, 1.0f);   // fast, so the phase keeps moving
    processor.prepareToPlay (sampleRate, blockSize);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        while (running.load() || blocks.load() < 20)
        {
            fillSignal (buffer, blocks.fetch_add (1));
            processBlockAsWrappersDo (processor, buffer, midi);
        }
    });

    int outside = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (300);

    while (std::chrono::steady_clock::now() < end)
    {
        for (const auto* engine : { &processor.linkedEngine, &processor.separateEngine })
        {
            for (int c = 0; c < 2; ++c)
            {
                const float phase = engine->getLfo (c).getPhase();
                const float value = engine->getLfo (c).getLastValue();
                outside += (phase >= 0.0f && phase <= 256.0f + 1.0f) ? 0 : 1;
                outside += (value >= -1.0f && value <= 1.0f) ? 0 : 1;
            }
        }
    }

    running = false;
    audio.join();
    EXPECT_EQ (outside, 0);
    EXPECT_GT (blocks.load(), 0);
}
