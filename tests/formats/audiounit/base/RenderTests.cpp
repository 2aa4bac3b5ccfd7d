// The render path: the checks before a render, the host's buffers against
// the unit's own, one render per time stamp, pulling input from a callback or
// an upstream unit, render notifications, errors and exceptions, the
// floating-point mode during the call, and no allocation on the way.

#include "TestUnit.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <set>
#include <stdexcept>

namespace
{
// One recorded render notification: the flags, sample time and frame count it was given, compared
// field by field so a whole sequence of calls can be checked with a single equality.
struct NotificationCall
{
    AudioUnitRenderActionFlags flags;
    Float64 sampleTime;
    UInt32 frames;
    bool operator== (const NotificationCall& o) const { return flags == o.flags && sampleTime == o.sampleTime && frames == o.frames; }
};

// Notification proc whose refCon is the fixture's vector of calls; it records each call it can and
// always returns kAudio_ParamError, which the tests below show has no effect on the render's
// result.
OSStatus recordNotification (void* ref, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* stamp, UInt32,
                             UInt32 frames, AudioBufferList*)
{
    auto& calls = *static_cast<std::vector<NotificationCall>*> (ref);

    // The fixture reserves room for 64 calls, so once that capacity is reached, later calls are
    // dropped rather than making the vector grow.
    if (calls.size() < calls.capacity())   // never allocates on the audio thread
        calls.push_back ({ *flags, stamp->mSampleTime, frames });

    return kAudio_ParamError;   // ignored
}

// A host input: fills the buffers it is given, or gives its own when they are null.
struct InputCallback
{
    // Two channels of 4096 floats, used only when the unit passes null buffer pointers for the
    // callback to fill in.
    std::vector<std::vector<float>> own { std::vector<float> (4096), std::vector<float> (4096) };
    int calls = 0;
    // Starts at 99 so that a call for bus 0 is visible as a change.
    UInt32 lastBus = 99;

    static OSStatus render (void* ref, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32 bus, UInt32 frames,
                            AudioBufferList* data)
    {
        auto& input = *static_cast<InputCallback*> (ref);
        ++input.calls;
        input.lastBus = bus;

        // Sample i of buffer b becomes (b*100 + i)/8; for example channel 1, frame 99 gets 199/8 =
        // 24.875.
        for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
        {
            auto& buffer = getAudioBuffers (*data)[b];

            // A null pointer is pointed at this callback's own vector for that channel, and the
            // unit then reads from there.
            if (buffer.mData == nullptr)
                buffer.mData = input.own[b].data();

            for (UInt32 i = 0; i < frames; ++i)
                static_cast<float*> (buffer.mData)[i] = (float) (b * 100 + i) / 8.0f;
        }

        return noErr;
    }
};

class AuRender : public ::testing::Test
{
protected:
    // Every test starts with an initialized unit. The reserve lets recordNotification store up to
    // 64 calls without allocating.
    void SetUp() override
    {
        ASSERT_EQ (unit->DoInitialize(), noErr);
        notifications.reserve (64);
    }

    // The flags member is passed by reference, so a test can set the host's bits before a render
    // and inspect them afterwards.
    OSStatus render (Float64 sampleTime, UInt32 frames, AudioBufferList& list, UInt32 bus = 0)
    {
        auto stamp = timeStampAt (sampleTime);
        return unit->DoRender (flags, stamp, bus, frames, list);
    }

    OSStatus lastRenderError()
    {
        // Reading the property also clears it: the second read in
        // BeforeInitializationAndPastTheLastOutput returns noErr.
        OSStatus error = 0;
        EXPECT_EQ (unit->DispatchGetProperty (kAudioUnitProperty_LastRenderError, 0, 0, &error), noErr);
        return error;
    }

    // True only if each of the first frames samples equals TestUnit::patternValue for that channel
    // and index.
    static bool holdsPattern (const float* samples, UInt32 channel, UInt32 frames)
    {
        for (UInt32 i = 0; i < frames; ++i)
            if (samples[i] != TestUnit::patternValue (channel, i))
                return false;

        return true;
    }

    OpenedUnit<> unit;
    AudioUnitRenderActionFlags flags = 0;
    std::vector<NotificationCall> notifications;
};
} // namespace

//==============================================================================
TEST_F (AuRender, IntoTheHostsBuffers)
{
    HostBuffers host (2, 512, 16);
    // 4000 bytes becomes 512 frames × 4 bytes per float = 2048 bytes.
    host.buffer (1).mDataByteSize = 4000;   // larger than needed: shrunk to exactly 512 frames

    ASSERT_EQ (render (0, 512, host.list()), noErr);

    for (UInt32 c = 0; c < 2; ++c)
    {
        EXPECT_TRUE (holdsPattern (host.samples[c].data(), c, 512));
        // Index 512 lies past the rendered frames; -7 is the fill value HostBuffers leaves there,
        // so any change would mean the unit wrote too far.
        EXPECT_EQ (host.samples[c][512], -7.0f);   // nothing past the frames
        EXPECT_EQ (host.buffer (c).mDataByteSize, 2048u);
        EXPECT_EQ (host.buffer (c).mData, host.samples[c].data());
    }

    // Once the host's own pointers have been used, the output element's list is left marked as
    // holding no valid pointers.
    EXPECT_EQ (unit->GetOutput (0).GetBufferList().GetPointerState(), AUBufferList::kPtrsInvalid);
    // The unit's current render time follows the stamp it was given, here sample time 0.
    EXPECT_EQ (unit->GetCurrentRenderTime().mSampleTime, 0.0);
}

TEST_F (AuRender, NullHostPointersAreServedFromTheUnitsMemory)
{
    HostBuffers host (2, 256);
    host.buffer (0).mData = nullptr;
    host.buffer (1).mData = nullptr;

    ASSERT_EQ (render (0, 256, host.list()), noErr);

    const Byte* memory = unit->GetOutput (0).GetBufferList().GetMemory();
    EXPECT_EQ (host.buffer (0).mData, memory);
    EXPECT_EQ (host.buffer (1).mData, memory + 4624);
    // 256 frames × 4 bytes.
    EXPECT_EQ (host.buffer (1).mDataByteSize, 1024u);
    EXPECT_TRUE (holdsPattern (static_cast<const float*> (host.buffer (1).mData), 1, 256));

    // Only the second pointer null: the first buffer gets a copy, the second the unit's memory.
    HostBuffers mixed (2, 256);
    mixed.buffer (1).mData = nullptr;
    // Sample time 256 differs from the first render's time, so the unit renders again instead of
    // taking the repeated-time path.
    ASSERT_EQ (render (256, 256, mixed.list()), noErr);
    EXPECT_EQ (mixed.buffer (0).mData, mixed.samples[0].data());
    EXPECT_TRUE (holdsPattern (mixed.samples[0].data(), 0, 256));
    EXPECT_EQ (mixed.buffer (1).mData, memory + 4624);
}

TEST_F (AuRender, ChecksBeforeRendering)
{
    struct Row
    {
        const char* what;
        std::function<void (HostBuffers&)> change;
        UInt32 frames;
        OSStatus status;
    };

    const Row rows[] = {
        { "one buffer for a stereo non-interleaved output", [] (HostBuffers& h) { h.list().mNumberBuffers = 1; }, 64, kAudio_ParamError },
        { "three buffers", [] (HostBuffers& h) { h.list().mNumberBuffers = 3; }, 64, kAudio_ParamError },
        { "a buffer smaller than the frames", [] (HostBuffers& h) { h.buffer (1).mDataByteSize = 255; }, 64, kAudio_ParamError },
        { "more frames than the maximum", [] (HostBuffers&) {}, 1157, kAudioUnitErr_TooManyFramesToProcess },
        { "no frames", [] (HostBuffers&) {}, 0, noErr },
        { "exactly the maximum", [] (HostBuffers&) {}, 1156, noErr },
    };

    for (const auto& row : rows)
    {
        // Three buffers of 1160 frames exist, but the list claims only two, so the three-buffer
        // row can expose the third one without reading past real memory.
        HostBuffers host (3, 1160);
        host.list().mNumberBuffers = 2;

        // Every buffer is sized to exactly row.frames × 4 bytes; with 64 frames that is 256, so
        // setting 255 in the third row leaves it one byte short.
        for (UInt32 c = 0; c < 3; ++c)
            host.buffer (c).mDataByteSize = row.frames * 4;

        row.change (host);
        // Snapshots of the sizes and of the render count, taken so a refused render can be shown
        // to have changed neither.
        const auto sizes = std::make_pair (host.buffer (0).mDataByteSize, host.buffer (1).mDataByteSize);
        const int renders = unit->renderCount;

        // The sample time frames×10+1 gives the two rows that render different stamps: 1 for no
        // frames and 11561 for 1156 frames.
        EXPECT_EQ (render (row.frames * 10.0 + 1, row.frames, host.list()), row.status) << row.what;

        if (row.status != noErr)
        {
            // Refused before anything was written or resized.
            EXPECT_EQ (unit->renderCount, renders) << row.what;
            EXPECT_EQ (host.samples[0][0], -7.0f) << row.what;
            EXPECT_EQ (std::make_pair (host.buffer (0).mDataByteSize, host.buffer (1).mDataByteSize), sizes) << row.what;
            // Reading the error also clears it, so the next row starts with no error kept.
            EXPECT_EQ (lastRenderError(), row.status) << row.what;
        }
    }
}

TEST_F (AuRender, InterleavedOutputTakesOneBuffer)
{
    // The unit is cleaned up before its output format changes and initialized again afterwards.
    unit->DoCleanup();
    auto format = unit->GetOutput (0).GetStreamFormat();
    format.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved;
    // Interleaved stereo float: 2 channels × 4 bytes = 8 bytes per frame, held in a single buffer.
    format.mBytesPerFrame = format.mBytesPerPacket = 8;
    unit->GetOutput (0).SetStreamFormat (format);
    // The hook replaces the render with one that writes nothing and reports success, so only the
    // buffer checks are exercised.
    unit->renderHook = [] (auto&, auto&, UInt32) { return noErr; };
    ASSERT_EQ (unit->DoInitialize(), noErr);

    HostBuffers two (2, 64);
    EXPECT_EQ (render (0, 32, two.list()), kAudio_ParamError);

    HostBuffers one (1, 64);
    EXPECT_EQ (render (0, 32, one.list()), noErr);
    // 32 frames × 8 bytes per interleaved frame.
    EXPECT_EQ (one.buffer (0).mDataByteSize, 256u);
}

TEST_F (AuRender, BeforeInitializationAndPastTheLastOutput)
{
    HostBuffers host (2, 64);
    // Bus 1 is refused as an invalid element even while the unit is initialized.
    EXPECT_EQ (render (0, 64, host.list(), 1), kAudioUnitErr_InvalidElement);
    EXPECT_EQ (lastRenderError(), kAudioUnitErr_InvalidElement);

    unit->DoCleanup();
    EXPECT_EQ (render (0, 64, host.list()), kAudioUnitErr_Uninitialized);
    EXPECT_EQ (lastRenderError(), kAudioUnitErr_Uninitialized);
    EXPECT_EQ (lastRenderError(), noErr);

    // Only the first error is kept until it is read.
    EXPECT_EQ (render (0, 64, host.list()), kAudioUnitErr_Uninitialized);
    ASSERT_EQ (unit->DoInitialize(), noErr);
    // 2000 frames exceeds the 1156 maximum, but the error from the earlier, unread refusal is the
    // one kept.
    EXPECT_EQ (render (0, 2000, host.list()), kAudioUnitErr_TooManyFramesToProcess);
    EXPECT_EQ (lastRenderError(), kAudioUnitErr_Uninitialized);
}

TEST_F (AuRender, TooManyFramesIsLoggedAtMostOncePerSecond)
{
    HostBuffers host (2, 64);
    TestHost::logLines().clear();

    // Wait for a fresh second, so that no earlier line of this process counts.
    const auto first = std::time (nullptr);
    // Busy-waits until the wall clock enters a new second.
    while (std::time (nullptr) == first) {}

    // Collects each distinct wall-clock second seen during the 1.2 s loop; for example, a loop
    // spanning seconds t and t+1 allows at most 2 log lines.
    std::set<std::time_t> seconds;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (1200);

    while (std::chrono::steady_clock::now() < until)
    {
        seconds.insert (std::time (nullptr));
        EXPECT_EQ (render (0, 1157, host.list()), kAudioUnitErr_TooManyFramesToProcess);
    }

    seconds.insert (std::time (nullptr));
    ASSERT_GE (TestHost::logLines().size(), 1u);
    EXPECT_LE (TestHost::logLines().size(), seconds.size());
    // The first line names the refused frame count and the 1156 maximum.
    EXPECT_EQ (TestHost::logLines().front(), "kAudioUnitErr_TooManyFramesToProcess : inFramesToProcess=1157, mMaxFramesPerSlice=1156");
}

TEST_F (AuRender, ARepeatedSampleTimeRendersOnce)
{
    HostBuffers host (2, 128);
    ASSERT_EQ (render (1024, 128, host.list()), noErr);
    EXPECT_EQ (unit->renderCount, 1);

    // The last argument fills these buffers with -3, so any copy into them would be visible.
    HostBuffers again (2, 128, 16, -3.0f);
    again.buffer (0).mDataByteSize = 1000;
    // Same sample time as before: the unit does not render, and the host's samples stay at -3.
    ASSERT_EQ (render (1024, 128, again.list()), noErr);
    EXPECT_EQ (unit->renderCount, 1);
    EXPECT_EQ (again.samples[0][0], -3.0f);
    EXPECT_EQ (again.samples[1][127], -3.0f);
    // The size is still corrected to 128 frames × 4 = 512 bytes, even though nothing is copied.
    EXPECT_EQ (again.buffer (0).mDataByteSize, 512u);

    // A NaN sample time never matches; reset forgets the last time stamp.
    ASSERT_EQ (render (std::numeric_limits<double>::quiet_NaN(), 128, host.list()), noErr);
    ASSERT_EQ (render (std::numeric_limits<double>::quiet_NaN(), 128, host.list()), noErr);
    EXPECT_EQ (unit->renderCount, 3);

    // The fourth render happens here. After Reset the current time is -1, so the same 2048 stamp
    // renders a fifth time.
    ASSERT_EQ (render (2048, 128, host.list()), noErr);
    unit->Reset (kAudioUnitScope_Global, 0);
    EXPECT_EQ (unit->GetCurrentRenderTime().mSampleTime, -1.0);
    ASSERT_EQ (render (2048, 128, host.list()), noErr);
    EXPECT_EQ (unit->renderCount, 5);
}

//==============================================================================
TEST_F (AuRender, InputFromARenderCallback)
{
    InputCallback input;
    const AURenderCallbackStruct callback { InputCallback::render, &input };
    ASSERT_EQ (unit->DispatchSetProperty (kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback,
                                          sizeof (callback)),
               noErr);

    // A callback input gets memory of its own at once while initialized.
    EXPECT_EQ (unit->GetInput (0).GetBufferList().GetAllocatedBytes(), 9248u);

    HostBuffers host (2, 100);
    ASSERT_EQ (render (0, 100, host.list()), noErr);
    EXPECT_EQ (input.calls, 1);
    EXPECT_EQ (input.lastBus, 0u);
    // The unit's output is expected to be twice what the callback wrote: 2 × (1*100 + 99)/8 =
    // 49.75.
    EXPECT_EQ (host.samples[1][99], 2.0f * (100 + 99) / 8.0f);

    // Without memory of its own, the callback is handed null pointers to fill in.
    unit->DoCleanup();
    // Whether the input allocates is changed only between cleanup and initialize.
    unit->GetInput (0).SetWillAllocateBuffer (false);
    ASSERT_EQ (unit->DoInitialize(), noErr);
    ASSERT_EQ (render (100, 100, host.list()), noErr);
    // 2 × (0*100 + 5)/8 = 1.25, read through the callback's own vector.
    EXPECT_EQ (host.samples[0][5], 2.0f * 5 / 8.0f);
    // The input's list now points at the memory the callback supplied when it was handed a null
    // pointer.
    EXPECT_EQ (getAudioBuffers (unit->GetInput (0).GetBufferList().GetBufferList())[0].mData, input.own[0].data());

    // Removing the callback leaves the input with nothing to pull.
    ASSERT_EQ (unit->SetInputCallback (kAudioUnitProperty_SetRenderCallback, 0, nullptr, nullptr), noErr);
    EXPECT_EQ (unit->GetInput (0).GetInputKind(), AUInputElement::kNoInput);
    AudioUnitRenderActionFlags pullFlags = 0;
    // With no callback and no connection, pulling fails with kAudioUnitErr_NoConnection.
    EXPECT_EQ (unit->GetInput (0).PullInput (pullFlags, timeStampAt (0), 0, 16), kAudioUnitErr_NoConnection);
}

TEST_F (AuRender, InputFromAnUpstreamUnit)
{
    OpenedUnit<> source;
    ASSERT_EQ (source->DoInitialize(), noErr);
    auto& sourceHost = TestHost::instance (source.handle);

    for (const bool fast : { false, true })
    {
        // The first pass connects through the source's ordinary render and the second through its
        // fast render proc, which the connection holds only when offered.
        sourceHost.offersFastRender = fast;
        const AudioUnitConnection connection { source.handle, 0, 0 };
        ASSERT_EQ (unit->DispatchSetProperty (kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, &connection,
                                              sizeof (connection)),
                   noErr);
        EXPECT_TRUE (unit->GetInput (0).HasConnection());
        EXPECT_EQ (unit->GetInput (0).GetConnectionRenderProc() != nullptr, fast);

        HostBuffers host (2, 64);
        // Each pass uses its own sample time, so the second pass is not skipped as a repeated
        // stamp.
        ASSERT_EQ (render (fast ? 64 : 0, 64, host.list()), noErr);

        for (UInt32 c = 0; c < 2; ++c)
            for (UInt32 i = 0; i < 64; ++i)
                ASSERT_EQ (host.samples[c][i], 2.0f * TestUnit::patternValue (c, i)) << c << " " << i;
    }

    // One pull per pass, each through its own path.
    EXPECT_EQ (sourceHost.hostRenderCalls, 1);
    EXPECT_EQ (sourceHost.fastRenderCalls, 1);

    // The source's format is applied to the input it feeds.
    source->DoCleanup();
    AudioStreamBasicDescription mono = source->GetOutput (0).GetStreamFormat();
    mono.mChannelsPerFrame = 1;
    ASSERT_EQ (source->DispatchSetProperty (kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &mono, sizeof (mono)), noErr);
    unit->DoCleanup();
    ASSERT_EQ (unit->SetConnection ({ nullptr, 0, 0 }), noErr);
    ASSERT_EQ (unit->SetConnection ({ source.handle, 0, 0 }), noErr);
    EXPECT_EQ (unit->GetInput (0).GetStreamFormat().mChannelsPerFrame, 1u);

    // A source that cannot tell its format is refused, and the input keeps what it had.
    const AudioUnitConnection unknown { reinterpret_cast<AudioUnit> (&mono), 0, 0 };
    EXPECT_EQ (unit->SetConnection (unknown), kAudio_ParamError);
    EXPECT_EQ (unit->GetInput (0).GetConnection().sourceAudioUnit, source.handle);
    // Output element 4 of the source is refused as an invalid element.
    EXPECT_EQ (statusOf ([&] { return unit->SetConnection ({ source.handle, 0, 4 }); }), kAudioUnitErr_InvalidElement);
}

TEST_F (AuRender, AnInputWithNoSourceHasNoConnection)
{
    OSStatus pulled = noErr;
    // The hook pulls input 0, which has neither a callback nor a connection, and returns the
    // pull's status as the render's result.
    unit->renderHook = [&] (AudioUnitRenderActionFlags& f, const AudioTimeStamp& stamp, UInt32 frames)
    {
        pulled = unit->GetInput (0).PullInput (f, stamp, 0, frames);
        return pulled;
    };

    HostBuffers host (2, 32);
    EXPECT_EQ (render (0, 32, host.list()), kAudioUnitErr_NoConnection);
    EXPECT_EQ (pulled, kAudioUnitErr_NoConnection);
}

//==============================================================================
TEST_F (AuRender, NotificationsBeforeAndAfter)
{
    ASSERT_EQ (unit->AddRenderNotification (recordNotification, &notifications), noErr);
    HostBuffers host (2, 64);
    // The 0x10 bit stays set in both recorded calls, and after the render the host's flags are
    // back to exactly 0x10.
    flags = 0x10;   // the host's own bits are passed on

    ASSERT_EQ (render (64, 64, host.list()), noErr);
    EXPECT_EQ (notifications, (std::vector<NotificationCall> { { 0x14, 64, 64 }, { 0x18, 64, 64 } }));
    EXPECT_EQ (flags, 0x10u);

    // A failed render: the post notification carries the error bit and the error is kept.
    notifications.clear();
    // With a notification registered, a failed render's status is kept as the last render error.
    unit->renderResult = -12345;
    EXPECT_EQ (render (128, 64, host.list()), -12345);
    EXPECT_EQ (notifications, (std::vector<NotificationCall> { { 0x14, 128, 64 }, { 0x118, 128, 64 } }));
    EXPECT_EQ (lastRenderError(), -12345);

    // Refused before the render: no notification at all.
    notifications.clear();
    // 2000 frames exceeds the maximum; the render is refused before the pre-render notification is
    // sent.
    EXPECT_EQ (render (192, 2000, host.list()), kAudioUnitErr_TooManyFramesToProcess);
    EXPECT_TRUE (notifications.empty());
}

TEST_F (AuRender, WithoutNotificationsAReturnedErrorIsNotKept)
{
    HostBuffers host (2, 64);
    // The same failure with no notification registered is returned to the caller but not kept as
    // the last render error.
    unit->renderResult = -12345;
    EXPECT_EQ (render (0, 64, host.list()), -12345);
    EXPECT_EQ (lastRenderError(), noErr);
}

TEST_F (AuRender, NothingThrownEscapes)
{
    HostBuffers host (2, 64);

    struct Row { const char* what; std::function<void()> thrower; OSStatus status; };
    const Row rows[] = {
        { "a status",        [] { throw (OSStatus) -10878; }, -10878 },
        { "out of memory",   [] { throw std::bad_alloc(); }, kAUBase_GenericError },
        { "anything else",   [] { throw std::runtime_error ("boom"); }, kAUBase_GenericError },
        { "a status of 0",   [] { throw (OSStatus) 0; }, noErr },
    };

    Float64 time = 0;

    for (const auto& row : rows)
    {
        unit->renderHook = [&] (auto&, auto&, UInt32) -> OSStatus { row.thrower(); return noErr; };
        // Each row advances the sample time by 64, so no render is skipped as a repeat.
        EXPECT_EQ (render (time += 64, 64, host.list()), row.status) << row.what;
        EXPECT_EQ (lastRenderError(), row.status) << row.what;
    }
}

TEST_F (AuRender, TheParameterEventListIsEmptiedByEveryRender)
{
    // A unit that schedules reserves room for events when it is initialised.
    unit->canSchedule = true;
    unit->DoCleanup();
    ASSERT_EQ (unit->DoInitialize(), noErr);
    AudioUnitParameterEvent ramp {};
    ramp.parameter = 1;
    ramp.eventType = kParameterEvent_Ramped;
    // A ramp of parameter 1 from 0 to 1 over frames 0 to 32 of the next render.
    ramp.eventValues.ramp = { 0, 32, 0.0f, 1.0f };

    size_t seen = 0;
    unit->renderHook = [&] (auto&, auto&, UInt32 frames)
    {
        seen = unit->GetParamEventList().size();
        // The hook returns -1 on success, so the render's result of -1 shows that the hook's
        // status reaches the caller.
        return unit->ProcessScheduledParameters (unit->GetParamEventList(), frames, nullptr) == noErr ? -1 : -2;
    };

    ASSERT_EQ (unit->ScheduleParameter (&ramp, 1), noErr);
    HostBuffers host (2, 64);
    EXPECT_EQ (render (0, 64, host.list()), -1);
    EXPECT_EQ (seen, 1u);
    // The 64 frames are processed as two slices split at frame 32, where the ramp ends.
    EXPECT_EQ (unit->slices, (std::vector<TestUnit::Slice> { { 0, 32, 64 }, { 32, 32, 64 } }));
    // The event list is emptied even though the render returned an error.
    EXPECT_TRUE (unit->GetParamEventList().empty());
}

//==============================================================================
TEST_F (AuRender, FlushToZeroOnlyInsideTheCall)
{
#if defined(__x86_64__) || defined(__i386__)
    const UInt32 before = Platform::readFloatingPointControlWord();
    const UInt32 modes = Platform::kFloatingPointFlushToZero | Platform::kFloatingPointDenormalsAreZero;
    // The test needs both modes to be off beforehand; otherwise restoring them afterwards would
    // prove nothing.
    ASSERT_EQ (before & modes, 0u);

    volatile float denormalResult = 1.0f;
    unit->renderHook = [&] (auto&, auto&, UInt32)
    {
        volatile float tiny = 1e-39f;   // a denormal
        // Halving 1e-39 gives a denormal when flush-to-zero is off; under the render's modes it
        // becomes exactly 0.
        denormalResult = tiny * 0.5f;
        return unit->renderResult;
    };

    HostBuffers host (2, 64);
    ASSERT_EQ (render (0, 64, host.list()), noErr);
    EXPECT_EQ (unit->controlWordInRender & modes, modes);
    EXPECT_EQ (denormalResult, 0.0f);
    EXPECT_EQ (Platform::readFloatingPointControlWord(), before);

    // Restored on the error paths too.
    unit->renderResult = -1;
    EXPECT_EQ (render (64, 64, host.list()), -1);
    // The error paths checked here are a failed render, a refusal of too many frames, and a thrown
    // exception; after them the control word must again equal its earlier value.
    EXPECT_EQ (render (128, 5000, host.list()), kAudioUnitErr_TooManyFramesToProcess);
    unit->renderHook = [] (auto&, auto&, UInt32) -> OSStatus { throw std::runtime_error ("boom"); };
    EXPECT_EQ (render (192, 64, host.list()), kAUBase_GenericError);
    EXPECT_EQ (Platform::readFloatingPointControlWord(), before);
#else
    GTEST_SKIP() << "the control word is x86 only";
#endif
}

TEST_F (AuRender, NoAllocationOnTheRenderPath)
{
    InputCallback input;
    ASSERT_EQ (unit->SetInputCallback (kAudioUnitProperty_SetRenderCallback, 0, InputCallback::render, &input), noErr);
    // The same proc and refCon are registered twice. Removing with &input, which was never
    // registered, still returns noErr.
    ASSERT_EQ (unit->AddRenderNotification (recordNotification, &notifications), noErr);
    ASSERT_EQ (unit->AddRenderNotification (recordNotification, &notifications), noErr);
    ASSERT_EQ (unit->RemoveRenderNotification (recordNotification, &input), noErr);
    HostBuffers host (2, 512);
    HostBuffers unitsMemory (2, 512);
    // The unit fills these null pointers with its own memory on each render, so they are nulled
    // again before each use.
    unitsMemory.buffer (0).mData = unitsMemory.buffer (1).mData = nullptr;

    ScopedAllocationCounter counter;

    for (int block = 0; block < 20; ++block)
    {
        // The sample times block×512 and block×512+1 never repeat, so each of the 40 renders pulls
        // input once: input.calls reaches 40.
        EXPECT_EQ (render (block * 512.0, 512, host.list()), noErr);
        unitsMemory.buffer (0).mData = unitsMemory.buffer (1).mData = nullptr;
        EXPECT_EQ (render (block * 512.0 + 1, 512, unitsMemory.list()), noErr);
    }

    // 40 renders × 2 notifications × 2 calls each is 160 records, more than the 64 reserved;
    // recordNotification stops recording at capacity, so the vector never allocates.
    EXPECT_EQ (counter.getAllocations(), 0u);
    EXPECT_EQ (input.calls, 40);
}

//==============================================================================
TEST (AuRenderBuses, TwoOutputsRenderIntoTheirOwnMemoryThenCopy)
{
    // A unit with two outputs.
    OpenedUnit<> unit (ComponentBase::kComponentMgrInstance, 0u, 2u);
    ASSERT_EQ (unit->DoInitialize(), noErr);

    HostBuffers host (2, 64);
    AudioUnitRenderActionFlags flags = 0;
    auto stamp = timeStampAt (0);
    ASSERT_EQ (unit->DoRender (flags, stamp, 0, 64, host.list()), noErr);
    EXPECT_EQ (host.samples[1][63], TestUnit::patternValue (1, 63));
    // Output 0 renders into the unit's own memory, then the data is copied into the host's buffer;
    // the host's pointer is left as it was.
    EXPECT_EQ (host.buffer (1).mData, host.samples[1].data());

    // The second bus of the same cycle does not render again.
    HostBuffers second (2, 64);
    // Bus 1 with the same stamp belongs to the same cycle, so the unit does not render again.
    ASSERT_EQ (unit->DoRender (flags, stamp, 1, 64, second.list()), noErr);
    EXPECT_EQ (unit->renderCount, 1);

    // A render that grows what it produced beyond what the host declared is refused before any copy.
    unit->renderHook = [&] (auto&, auto&, UInt32)
    {
        // 1000 bytes is more than the 64 frames × 4 = 256 bytes the host declared.
        getAudioBuffers (unit->GetOutput (0).GetBufferList().GetBufferList())[1].mDataByteSize = 1000;
        return noErr;
    };

    HostBuffers small (2, 64, 16, -5.0f);
    stamp = timeStampAt (64);
    EXPECT_EQ (unit->DoRender (flags, stamp, 0, 64, small.list()), kAudio_ParamError);
    EXPECT_EQ (small.samples[0][0], -5.0f);
    // Index 64 lies past the frames; it stays -5 along with the first sample, so nothing was
    // copied.
    EXPECT_EQ (small.samples[1][64], -5.0f);
}

TEST (AuRenderBuses, AnOutputThatDoesNotAllocateNeedsTheHostsBuffers)
{
    OpenedUnit<> unit;
    UInt32 no = 0;
    // With ShouldAllocateBuffer set to 0 before initialization, the output allocates no memory of
    // its own.
    ASSERT_EQ (unit->DispatchSetProperty (kAudioUnitProperty_ShouldAllocateBuffer, kAudioUnitScope_Output, 0, &no, 4), noErr);
    ASSERT_EQ (unit->DoInitialize(), noErr);
    EXPECT_EQ (unit->GetOutput (0).GetBufferList().GetAllocatedBytes(), 0u);

    HostBuffers host (2, 64);
    host.buffer (0).mData = nullptr;
    AudioUnitRenderActionFlags flags = 0;
    auto stamp = timeStampAt (0);
    // A null host pointer can't be served from the unit's memory when the output has none, so the
    // render is refused.
    EXPECT_EQ (unit->DoRender (flags, stamp, 0, 64, host.list()), kAudioUnitErr_InvalidPropertyValue);

    HostBuffers given (2, 64);
    // The refused call did not count as this stamp's render, so the same stamp renders here into
    // the complete buffers.
    EXPECT_EQ (unit->DoRender (flags, stamp, 0, 64, given.list()), noErr);
    EXPECT_EQ (given.samples[0][1], TestUnit::patternValue (0, 1));
}

TEST (AuRenderBuses, NoOutputsAndNoChannels)
{
    // Without outputs the list is the host's business: nothing is counted, sizes become 0.
    OpenedUnit<> noOutputs (ComponentBase::kComponentMgrInstance, 1u, 0u);
    noOutputs->renderHook = [] (auto&, auto&, UInt32) { return noErr; };
    ASSERT_EQ (noOutputs->DoInitialize(), noErr);
    HostBuffers host (3, 16);
    AudioUnitRenderActionFlags flags = 0;
    auto stamp = timeStampAt (0);
    // Bus 7 is accepted when there are no outputs.
    EXPECT_EQ (noOutputs->DoRender (flags, stamp, 7, 16, host.list()), noErr);
    EXPECT_EQ (noOutputs->renderCount, 1);
    EXPECT_EQ (host.buffer (2).mDataByteSize, 0u);

    // An output of no channels takes a list of no buffers: only its 8-byte header is read.
    OpenedUnit<> silent;
    auto format = silent->GetOutput (0).GetStreamFormat();
    format.mChannelsPerFrame = 0;
    ASSERT_EQ (silent->DispatchSetProperty (kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, sizeof (format)), noErr);
    silent->renderHook = [] (auto&, auto&, UInt32) { return noErr; };
    ASSERT_EQ (silent->DoInitialize(), noErr);

    // make_unique value-initializes both words to 0, so the list claims no buffers.
    auto header = std::make_unique<UInt32[]> (2);
    header[0] = 0;
    EXPECT_EQ (silent->DoRender (flags, stamp, 0, 16, *reinterpret_cast<AudioBufferList*> (header.get())), noErr);
    EXPECT_EQ (silent->renderCount, 1);
}
