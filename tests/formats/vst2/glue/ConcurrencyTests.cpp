// The VST2 wrapper under the threads a host runs at once: the audio thread
// in processReplacing, host automation through setParameter and its display
// texts, and the message thread exchanging state chunks (whose restore tells
// the host of every parameter). Run under ThreadSanitizer in CI.

#include "formats/common/PluginCreation.h"
#include "formats/vst2/glue/JuceVSTWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

std::atomic<int> automatedByPlugin { 0 };

const VstTimeInfo hostTime = []
{
    VstTimeInfo t {};
    t.sampleRate = sampleRate;
    t.tempo = 120.0;
    t.ppqPos = 8.0;
    t.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
    return t;
}();

// Answers from any thread; the transport never changes.
VstIntPtr host (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode)
    {
        case audioMasterVersion:  return kVstVersion;
        case audioMasterGetTime:  return reinterpret_cast<VstIntPtr> (&hostTime);
        case audioMasterAutomate: automatedByPlugin.fetch_add (1); return 1;
        default:                  return 0;
    }
}
} // namespace

TEST (vst2Concurrency, ProcessingAutomationAndChunksOnTheirOwnThreads)
{
    auto* wrapper = new JuceVSTWrapper (host, createPluginFilterOfType (juce::AudioProcessor::wrapperType_VST));
    AEffect* effect = wrapper->getAeffect();

    effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    effect->dispatcher (effect, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    effect->dispatcher (effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, automations { 0 }, exchanges { 0 }, nonFinite { 0 };

    std::thread audio ([&]
    {
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        float* channels[] = { left.data(), right.data() };

        while (running.load() || blocks.load() < 20)
        {
            const int n = blocks.fetch_add (1);

            for (int i = 0; i < blockSize; ++i)
                left[(size_t) i] = right[(size_t) i] = 0.5f * std::sin ((float) (n * blockSize + i) * 0.03f);

            effect->processReplacing (effect, channels, channels, blockSize);

            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i]))
                    nonFinite.fetch_add (1);
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (17);
        char text[64] {};

        for (int n = 0; running.load() || n < 200; ++n)
        {
            const int index = n % effect->numParams;
            const float value = index == 18 ? 0.0f : random.nextFloat();   // Bypass stays off
            effect->setParameter (effect, index, value);
            (void) effect->getParameter (effect, index);
            effect->dispatcher (effect, effGetParamDisplay, index, 0, text, 0.0f);
            automations.fetch_add (1);
        }
    });

    std::thread message ([&]
    {
        for (int n = 0; running.load() || n < 20; ++n)
        {
            void* data = nullptr;
            const auto size = (VstInt32) effect->dispatcher (effect, effGetChunk, 0, 0, &data, 0.0f);
            ASSERT_GT (size, 0);

            const std::vector<char> chunk (static_cast<const char*> (data), static_cast<const char*> (data) + size);
            effect->dispatcher (effect, effSetChunk, 0, size, const_cast<char*> (chunk.data()), 0.0f);
            exchanges.fetch_add (1);
        }
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (1000));
    running.store (false);
    automation.join();
    message.join();
    audio.join();

    effect->dispatcher (effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);

    EXPECT_GT (blocks.load(), 20);
    EXPECT_GT (automations.load(), 200);
    EXPECT_GT (exchanges.load(), 20);
    EXPECT_GT (automatedByPlugin.load(), 0) << "a restored chunk tells the host of its parameters";
    EXPECT_EQ (nonFinite.load(), 0);
}
