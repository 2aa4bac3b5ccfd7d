#include "ProcessorTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace ProcessorTests;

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

            {
                // The wrappers hold the callback lock around each block.
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        nonFinite.fetch_add (1);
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
