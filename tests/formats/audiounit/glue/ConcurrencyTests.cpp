// The AudioUnit glue under the threads a host runs at once: the audio
// thread rendering through the factory's record, host automation through
// the parameter entries and display texts, and the message thread saving
// and restoring the class-info state (whose restore reports every
// parameter). Run under ThreadSanitizer in CI.

#include "formats/audiounit/base/ComponentEntry.h"
#include "formats/audiounit/glue/JuceAU.h"
#include "formats/audiounit/platform/CoreFoundation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
// Each render covers 512 frames, and the unit is told to expect at most that many per slice; at
// 48000 Hz a block is about 10.7 ms.
constexpr UInt32 blockSize = 512;
constexpr double sampleRate = 48000.0;

using SetProperty = OSStatus (*) (void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, UInt32);
using GetProperty = OSStatus (*) (void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*, UInt32*);
using SetParameter = OSStatus (*) (void*, AudioUnitParameterID, AudioUnitScope, AudioUnitElement, Float32, UInt32);
using GetParameter = OSStatus (*) (void*, AudioUnitParameterID, AudioUnitScope, AudioUnitElement, Float32*);
using Initialize = OSStatus (*) (void*);
using Render = OSStatus (*) (void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*);

// Fetches the function the factory record registers for a selector and casts it to the signature
// the caller names; every such function takes the record itself as its first argument.
template <typename Method>
Method methodOf (AudioComponentPlugInInterface* record, SInt16 selector)
{
    return reinterpret_cast<Method> (record->Lookup (selector));
}

// A playing transport that never changes: answered from the audio thread.
OSStatus beatAndTempo (void*, Float64* beat, Float64* tempo)
{
    *beat = 8.0;
    *tempo = 120.0;
    return noErr;
}

// Fills each buffer with a 0.5-amplitude sine whose phase comes from the stamp's sample time, so
// the input runs on unbroken across blocks. For example, the block at sample 512 starts at
// sin(15.36).
OSStatus input (void*, AudioUnitRenderActionFlags*, const AudioTimeStamp* stamp, UInt32, UInt32 frames, AudioBufferList* data)
{
    for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
        for (UInt32 i = 0; i < frames; ++i)
            static_cast<float*> (getAudioBuffers (*data)[b].mData)[i] = 0.5f * std::sin ((float) (stamp->mSampleTime + i) * 0.03f);

    return noErr;
}
} // namespace

TEST (AuConcurrency, RenderAutomationAndClassInfoOnTheirOwnThreads)
{
    // Only its address is used, as the instance handle passed to Open; being static, it outlives
    // the record.
    static int handle = 0;
    auto* record = AudioComponentFactory<JuceAU>::Factory (nullptr);
    ASSERT_EQ (record->Open (record, reinterpret_cast<AudioComponentInstance> (&handle)), noErr);

    const auto setProperty = methodOf<SetProperty> (record, kAudioUnitSetPropertySelect);
    const auto getProperty = methodOf<GetProperty> (record, kAudioUnitGetPropertySelect);
    const AURenderCallbackStruct callback { input, nullptr };
    HostCallbackInfo callbacks {};
    callbacks.beatAndTempoProc = beatAndTempo;
    const UInt32 frames = blockSize;
    const Float64 rate = sampleRate;

    // Sample rate, slice size, input callback and host callbacks are all set before Initialize, so
    // the unit initialises with them.
    ASSERT_EQ (setProperty (record, kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 0, &rate, sizeof (rate)), noErr);
    ASSERT_EQ (setProperty (record, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames, sizeof (frames)), noErr);
    ASSERT_EQ (setProperty (record, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback, sizeof (callback)), noErr);
    ASSERT_EQ (setProperty (record, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks, sizeof (callbacks)), noErr);
    ASSERT_EQ (methodOf<Initialize> (record, kAudioUnitInitializeSelect) (record), noErr);

    // Once running turns false, each worker still continues until it reaches its minimum count: 20
    // blocks, 200 automations or 20 exchanges.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, automations { 0 }, exchanges { 0 }, nonFinite { 0 }, failures { 0 };

    std::thread audio ([&]
    {
        const auto render = methodOf<Render> (record, kAudioUnitRenderSelect);
        std::vector<float> left (blockSize), right (blockSize);
        alignas (16) unsigned char listBytes[getAudioBufferListSize (2)] {};
        auto& list = *reinterpret_cast<AudioBufferList*> (listBytes);
        list.mNumberBuffers = 2;
        AudioTimeStamp stamp {};

        while (running.load() || blocks.load() < 20)
        {
            // The two buffer entries are rewritten every block, so each render gets left and right
            // at their full 2048 bytes.
            getAudioBuffers (list)[0] = { 1, blockSize * 4, left.data() };
            getAudioBuffers (list)[1] = { 1, blockSize * 4, right.data() };
            // fetch_add returns the count before the increment, so the stamps run 0, 512, 1024 and
            // so on.
            stamp.mSampleTime = (Float64) blocks.fetch_add (1) * blockSize;

            if (render (record, nullptr, &stamp, 0, blockSize, &list) != noErr)
                failures.fetch_add (1);

            // Counts bad samples, not bad blocks, so one broken block can add up to 1024.
            for (UInt32 i = 0; i < blockSize; ++i)
                if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
                    nonFinite.fetch_add (1);
        }
    });

    std::thread automation ([&]
    {
        const auto setParameter = methodOf<SetParameter> (record, kAudioUnitSetParameterSelect);
        const auto getParameter = methodOf<GetParameter> (record, kAudioUnitGetParameterSelect);
        juce::Random random (17);

        for (int n = 0; running.load() || n < 200; ++n)
        {
            // Cycles through parameter IDs 0 to 18, so all 19 parameters see automation in turn.
            const auto id = (AudioUnitParameterID) (n % 19);
            const float value = id == 18 ? 0.0f : random.nextFloat();   // Bypass stays off
            Float32 read = 0.0f;

            if (setParameter (record, id, kAudioUnitScope_Global, 0, value, 0) != noErr
                || getParameter (record, id, kAudioUnitScope_Global, 0, &read) != noErr)
                failures.fetch_add (1);

            // The display text comes back in outString, which the caller owns and releases after
            // the call.
            AudioUnitParameterStringFromValue text { id, nullptr, nullptr };
            UInt32 size = sizeof (text);

            if (getProperty (record, kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &text, &size) != noErr)
                failures.fetch_add (1);

            CFRelease (text.outString);
            automations.fetch_add (1);
        }
    });

    std::thread message ([&]
    {
        for (int n = 0; running.load() || n < 20; ++n)
        {
            // The class info returned here is owned by the caller; it is handed straight back to
            // the unit and then released.
            CFPropertyListRef saved = nullptr;
            UInt32 size = sizeof (saved);

            if (getProperty (record, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &saved, &size) != noErr
                || setProperty (record, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &saved, sizeof (saved)) != noErr)
                failures.fetch_add (1);

            // Bypass alternates between off and on with each exchange, while the automation thread
            // keeps parameter 18 at 0.
            const UInt32 bypass = (UInt32) (n % 2);
            setProperty (record, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &bypass, sizeof (bypass));

            CFRelease (saved);
            exchanges.fetch_add (1);
        }
    });

    // The threads run together for a second. Automation and message are joined before the audio
    // thread, so rendering carries on while they finish.
    std::this_thread::sleep_for (std::chrono::milliseconds (1000));
    running.store (false);
    automation.join();
    message.join();
    audio.join();

    // Close comes only after all three threads have been joined, so no call can reach the unit
    // while it closes.
    EXPECT_EQ (record->Close (record), noErr);

    // The checks are strictly greater than each minimum, so a thread passes only if it went beyond
    // its minimum while running was still true.
    EXPECT_GT (blocks.load(), 20);
    EXPECT_GT (automations.load(), 200);
    EXPECT_GT (exchanges.load(), 20);
    // failures covers render, parameter, display-text and class-info calls; nonFinite covers every
    // rendered sample in both channels.
    EXPECT_EQ (failures.load(), 0);
    EXPECT_EQ (nonFinite.load(), 0);
}
