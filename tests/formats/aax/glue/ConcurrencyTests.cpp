// The AAX glue under the threads a host runs at once: the audio thread in
// the processing procedure, the host's update thread delivering automation
// (its own and its answers to the plug-in's requests), the coefficient thread
// posting packets, and the main thread exchanging chunks and reading values.
// Run under ThreadSanitizer in CI.

#include "FakeAaxHost.h"

#include "formats/aax/glue/JuceAAX_Processor.h"
#include "formats/aax/platform/AAX_ResultCodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using AAXClasses::JuceAAX_Processor;

constexpr int blockSize = 512;
constexpr AAX_CTypeID stateChunk = aaxFourCharCode ('j', 'u', 'c', 'e');
constexpr AAX_CTypeID controlsChunk = aaxFourCharCode ('e', 'l', 'c', 'k');

// The plug-in's requests wait here for the host's update thread, which answers them in order.
struct RequestQueue
{
    void push (const std::string& id, double value)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        requests.emplace_back (id, value);
    }

    bool pop (std::pair<std::string, double>& request)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (requests.empty())
            return false;

        request = requests.front();
        requests.pop_front();
        return true;
    }

    std::mutex mutex;
    std::deque<std::pair<std::string, double>> requests;
};

std::vector<char> takeChunk (JuceAAX_Processor& effect, AAX_CTypeID type)
{
    acfUInt32 size = 0;
    EXPECT_EQ (effect.GetChunkSize (type, &size), AAXResult::success);
    std::vector<char> record (AAX_chunkHeaderSize + size);
    reinterpret_cast<AAX_SPlugInChunk*> (record.data())->chunkID = type;
    EXPECT_EQ (effect.GetChunk (type, reinterpret_cast<AAX_SPlugInChunk*> (record.data())), AAXResult::success);
    return record;
}
} // namespace

TEST (aaxConcurrency, ProcessingUpdatesCoefficientsAndChunksOnTheirOwnThreads)
{
    FakeAaxHost host;
    host.log.recording = false;
    RequestQueue queue;
    host.automation().onSetValueRequest = [&queue] (const std::string& id, double value) { queue.push (id, value); };

    auto* effect = static_cast<JuceAAX_Processor*> (static_cast<AAX_IACFEffectParameters_V2*> (JuceAAX_Processor::Create()));
    ASSERT_NE (effect, nullptr);
    effect->AddRef();
    ASSERT_EQ (effect->Initialize (host.unknown()), AAXResult::success);

    std::uint64_t instanceData = 0;
    effect->ResetFieldData (AAXField::instanceData, &instanceData, sizeof (instanceData));

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, updates { 0 }, coefficients { 0 }, exchanges { 0 }, nonFinite { 0 };

    std::thread audio ([&]
    {
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        float* channels[] = { left.data(), right.data() };
        acfSInt32 length = blockSize;
        AAX_RenderContext context { channels, channels, &length, nullptr, &instanceData, nullptr, nullptr };
        void* contexts[] = { &context };

        while (running.load() || blocks.load() < 20)
        {
            const int n = blocks.fetch_add (1);

            for (int i = 0; i < blockSize; ++i)
                left[(size_t) i] = right[(size_t) i] = 0.5f * std::sin ((float) (n * blockSize + i) * 0.03f);

            JuceAAX_Processor::algorithmProcessProc (contexts, contexts + 1);

            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i]))
                    nonFinite.fetch_add (1);
        }
    });

    std::thread updateThread ([&]
    {
        juce::Random random (17);

        for (int n = 0; running.load() || n < 200; ++n)
        {
            std::pair<std::string, double> request;

            while (queue.pop (request))
                effect->UpdateParameterNormalizedValue (request.first.c_str(), request.second, 0);

            const int index = n % 19;
            const double value = index == 18 ? 0.0 : random.nextDouble();   // Bypass stays off
            effect->UpdateParameterNormalizedValue (std::to_string (index).c_str(), value, 0);
            effect->UpdateParameterNormalizedValue ("MasterBypassID", n % 7 == 0 ? 1.0 : 0.0, 0);
            updates.fetch_add (1);
        }
    });

    std::thread coefficientThread ([&]
    {
        for (int n = 0; running.load() || n < 200; ++n)
        {
            effect->GenerateCoefficients();
            coefficients.fetch_add (1);
        }
    });

    for (int n = 0; n < 40 || blocks.load() < 20; ++n)
    {
        const auto state = takeChunk (*effect, stateChunk);
        EXPECT_EQ (effect->SetChunk (stateChunk, reinterpret_cast<const AAX_SPlugInChunk*> (state.data())), AAXResult::success);
        takeChunk (*effect, controlsChunk);

        double value = -1.0;
        EXPECT_EQ (effect->GetParameterNormalizedValue ("4", &value), AAXResult::success);
        EXPECT_TRUE (value >= 0.0 && value <= 1.0);
        acfSInt32 changes = -1;
        effect->GetNumberOfChanges (&changes);
        exchanges.fetch_add (1);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    running.store (false);
    updateThread.join();
    coefficientThread.join();
    audio.join();

    EXPECT_EQ (effect->Uninitialize(), AAXResult::success);
    EXPECT_EQ (effect->Release(), 0u);

    EXPECT_GT (blocks.load(), 20);
    EXPECT_GT (updates.load(), 200);
    EXPECT_GT (coefficients.load(), 200);
    EXPECT_GE (exchanges.load(), 40);
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_FALSE (host.controller().packets.empty());
}
