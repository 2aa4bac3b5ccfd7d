#pragma once

// What the tests of a host's several threads share: the block the host
// renders, reading the last render error as hosts do, one render of stereo
// silence, and waiting a bounded time for another thread.

#include "AuPluginLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace AuHostThreadsSupport
{
constexpr double sampleRate = 48000.0;
constexpr UInt32 blockSize = 256;

inline OSStatus readLastRenderError (AuInstance& unit)
{
    OSStatus error = 0;
    UInt32 size = sizeof (error);
    EXPECT_EQ (unit.getProperty (kAudioUnitProperty_LastRenderError, kAudioUnitScope_Global, 0, &error, &size), noErr);
    return error;
}

// Renders a stereo block of silence into the host's buffers, `numBuffers` of
// them in the list: 2 renders, 1 fails the unit's format check
// (kAudio_ParamError), which is news for the listeners of LastRenderError.
inline OSStatus renderBlockAt (AuInstance& unit, Float64 sampleTime, UInt32 numBuffers, float* left, float* right)
{
    alignas (16) unsigned char listBytes[getAudioBufferListSize (2)] {};
    auto& list = *reinterpret_cast<AudioBufferList*> (listBytes);
    list.mNumberBuffers = numBuffers;
    getAudioBuffers (list)[0] = { 1, blockSize * 4, left };
    getAudioBuffers (list)[1] = { 1, blockSize * 4, right };
    AudioTimeStamp stamp {};
    stamp.mFlags = 1;
    stamp.mSampleTime = sampleTime;
    AudioUnitRenderActionFlags flags = 0;
    return unit.render (&flags, &stamp, 0, blockSize, &list);
}

// True once the flag is set; false when it is not within the time.
inline bool waitFor (const std::atomic<bool>& flag, std::chrono::milliseconds limit = std::chrono::seconds (2))
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;

    while (! flag.load() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for (std::chrono::microseconds (200));

    return flag.load();
}
} // namespace AuHostThreadsSupport
