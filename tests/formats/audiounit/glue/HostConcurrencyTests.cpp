// The built plug-in driven through its exported AudioUnit entries from the
// threads a host runs at once: the audio thread rendering beside the host's
// threads that initialise, listen for properties and change state. Run
// under ThreadSanitizer in CI (scripts/tsan.sh), where any data race fails.

#include "AuPluginLibrary.h"
#include "HostThreadsSupport.h"

#include "tests/support/AllocationCounter.h"

#include "formats/audiounit/base/CFHolder.h"
#include "formats/audiounit/platform/CoreFoundation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using namespace AuHostThreadsSupport;

constexpr int numParameters = 19;

// A host's audio thread: renders stereo blocks into its own buffers until
// told to stop; `buffers` is how many buffers it hands over (2 renders, 1
// fails the unit's format check).
class AudioThread
{
public:
    AudioThread (AuInstance& unitToRender, UInt32 buffersToPass)
        : unit (unitToRender), numBuffers (buffersToPass), thread ([this] { run(); }) {}

    ~AudioThread()  { stop(); }

    void stop()
    {
        running.store (false);

        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> rendered { 0 }, refusedUninitialized { 0 }, failed { 0 };

private:
    void run()
    {
        std::vector<float> left (blockSize), right (blockSize);
        alignas (16) unsigned char listBytes[getAudioBufferListSize (2)] {};
        auto& list = *reinterpret_cast<AudioBufferList*> (listBytes);
        AudioTimeStamp stamp {};
        stamp.mFlags = 1;

        for (int block = 0; running.load(); ++block)
        {
            list.mNumberBuffers = numBuffers;
            getAudioBuffers (list)[0] = { 1, blockSize * 4, left.data() };
            getAudioBuffers (list)[1] = { 1, blockSize * 4, right.data() };
            stamp.mSampleTime = (Float64) block * blockSize;
            AudioUnitRenderActionFlags flags = 0;

            const auto status = unit.render (&flags, &stamp, 0, blockSize, &list);
            (status == noErr ? rendered : status == kAudioUnitErr_Uninitialized ? refusedUninitialized : failed).fetch_add (1);
        }
    }

    AuInstance& unit;
    const UInt32 numBuffers;
    std::atomic<bool> running { true };
    std::thread thread;
};

// What a host hangs on a listener and frees once it has removed it.
struct ListenerContext
{
    std::atomic<bool> removed { false };
    std::atomic<int> calls { 0 }, callsAfterRemove { 0 };

    static void listener (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
    {
        auto& context = *static_cast<ListenerContext*> (refCon);
        context.calls.fetch_add (1);

        if (context.removed.load())
            context.callsAfterRemove.fetch_add (1);
    }
};

class AuHostThreads : public ::testing::TestWithParam<AuEntry> {};
} // namespace

//==============================================================================
TEST_P (AuHostThreads, AListenerIsNeverCalledAfterItsRemoveReturns)
{
    auto unit = openUnit (GetParam());
    ASSERT_EQ (unit->prepare (sampleRate, blockSize), noErr);

    // Kept until every thread has stopped: a late call is counted, not a crash.
    std::deque<ListenerContext> contexts;
    AudioThread audio (*unit, 1);   // every render fails, and the error is news for listeners of 22

    // A second host thread reads the error too, so notifications may come
    // from a thread other than the one that removes.
    std::atomic<bool> reading { true };
    std::thread reader ([&]
    {
        while (reading.load())
            readLastRenderError (*unit);
    });

    while (audio.failed.load() == 0)
        std::this_thread::yield();

    // On a loaded machine the host's calls can miss every error for a while:
    // go on until at least one listener has heard one.
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::milliseconds (600), giveUp = start + std::chrono::seconds (20);
    int heard = 0;

    for (int round = 0; (std::chrono::steady_clock::now() < until || round < 200 || heard == 0)
                            && std::chrono::steady_clock::now() < giveUp; ++round)
    {
        auto& context = contexts.emplace_back();
        const auto added = unit->addPropertyListener (kAudioUnitProperty_LastRenderError, &ListenerContext::listener, &context);

        for (int n = 0; n < 3; ++n)
            readLastRenderError (*unit);

        // Both removes, where the entry has both (the Component Manager's has
        // only the one with user data).
        const bool withUserData = GetParam() == AuEntry::component || round % 2 == 0;
        const auto removed = withUserData ? unit->removePropertyListenerWithUserData (kAudioUnitProperty_LastRenderError,
                                                                                      &ListenerContext::listener, &context)
                                          : unit->removePropertyListener (kAudioUnitProperty_LastRenderError,
                                                                          &ListenerContext::listener);
        context.removed.store (true);
        heard += context.calls.load();

        if (added != noErr || removed != noErr)
        {
            ADD_FAILURE() << "add " << added << ", remove " << removed;
            break;
        }

        // A moment for a call that would come late.
        std::this_thread::yield();
    }

    reading.store (false);
    reader.join();
    audio.stop();

    int calls = 0, late = 0;

    for (const auto& context : contexts)
    {
        calls += context.calls.load();
        late += context.callsAfterRemove.load();
    }

    RecordProperty ("calls", calls);
    RecordProperty ("rounds", (int) contexts.size());
    EXPECT_GT (audio.failed.load(), 0);
    EXPECT_GT (calls, 0) << "listeners heard of no render error";
    EXPECT_EQ (late, 0) << "of " << calls << " calls in " << contexts.size() << " rounds";
}

TEST_P (AuHostThreads, ARenderBesideInitialisationSeesTheUnitWhole)
{
    for (int round = 0; round < 20; ++round)
    {
        auto unit = openUnit (GetParam());
        ASSERT_EQ (unit->setStreamFormats (sampleRate), noErr);
        ASSERT_EQ (unit->setMaximumFramesPerSlice (blockSize), noErr);
        ASSERT_EQ (unit->installInputCallback(), noErr);

        AudioThread audio (*unit, 2);

        while (audio.refusedUninitialized.load() == 0)
            std::this_thread::yield();

        ASSERT_EQ (unit->initialize(), noErr);

        while (audio.rendered.load() < 4)
            std::this_thread::yield();

        audio.stop();
        EXPECT_EQ (audio.failed.load(), 0) << "round " << round;
    }
}

TEST_P (AuHostThreads, TheHostKeepsEveryEventReportedFromTwoThreads)
{
    auto unit = openUnit (GetParam());
    CFPropertyListRef saved = nullptr;
    ASSERT_EQ (unit->saveClassInfo (saved), noErr);
    const CFHolder<CFTypeRef> state (saved);

    // Both threads run for the same stretch of time, so their reports overlap.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (300);
    std::atomic<int> toggles { 0 }, restores { 0 };

    // Automation switching sync off reports the rate it re-applies...
    std::thread automation ([&]
    {
        while (std::chrono::steady_clock::now() < until)
        {
            unit->setParameter (7, kAudioUnitScope_Global, 0, 1.0f);
            unit->setParameter (7, kAudioUnitScope_Global, 0, 0.0f);
            toggles.fetch_add (1);
        }
    });

    // ...while the message thread's restores report every parameter.
    std::thread message ([&]
    {
        while (std::chrono::steady_clock::now() < until)
        {
            EXPECT_EQ (unit->restoreClassInfo (state.get()), noErr);
            restores.fetch_add (1);
        }
    });

    automation.join();
    message.join();

    int begins = 0, ends = 0, changes = 0;

    for (const auto& event : unit->getEvents())
    {
        begins += event.mEventType == kAudioUnitEvent_BeginParameterChangeGesture ? 1 : 0;
        ends += event.mEventType == kAudioUnitEvent_EndParameterChangeGesture ? 1 : 0;
        changes += event.mEventType == kAudioUnitEvent_ParameterValueChange ? 1 : 0;
    }

    ASSERT_GT (restores.load(), 0);
    ASSERT_GT (toggles.load(), 0);
    EXPECT_EQ (begins, restores.load() * numParameters);
    EXPECT_EQ (ends, restores.load() * numParameters);
    EXPECT_GE (changes, restores.load() * numParameters + toggles.load());
}

//==============================================================================
namespace
{
// A listener that counts its calls.
struct CountingListener
{
    std::atomic<int> calls { 0 };

    static void call (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
    {
        static_cast<CountingListener*> (refCon)->calls.fetch_add (1);
    }
};

// A listener that, in its first call, has the unit's listeners changed: on
// its own thread, or by another host thread that it waits for. It waits 5 s
// at most, so that a unit that holds the change back fails the test instead
// of hanging it.
struct ChangingListener
{
    std::function<OSStatus()> change;
    bool onAnotherThread = false;
    std::atomic<int> calls { 0 };
    std::atomic<bool> finished { false };
    std::atomic<OSStatus> status { noErr };
    bool finishedInTime = false;
    std::thread helper;

    ~ChangingListener()
    {
        if (helper.joinable())
            helper.join();
    }

    static void call (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
    {
        auto& self = *static_cast<ChangingListener*> (refCon);

        if (self.calls.fetch_add (1) > 0)
            return;

        if (! self.onAnotherThread)
        {
            self.status.store (self.change());
            self.finished.store (true);
            self.finishedInTime = true;
            return;
        }

        self.helper = std::thread ([&self]
        {
            self.status.store (self.change());
            self.finished.store (true);
        });

        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (5);

        while (! self.finished.load() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        self.finishedInTime = self.finished.load();
    }
};
} // namespace

// Of two listeners of the maximum frames per slice (and one of the stream
// format), the first has the listeners changed during its call, from its own
// thread or from another host thread it waits for; then the property changes
// once more. Every listener registered when the property changed and not
// removed before its turn is called once per change (one added meanwhile
// from the next change on), and no change waits for the call in progress.
TEST_P (AuHostThreads, AListenerMayChangeTheListenersFromItsOwnThreadOrAnother)
{
    struct Listeners
    {
        AuInstance& unit;
        ChangingListener& first;
        CountingListener& second;
        CountingListener& otherProperty;
        CountingListener& added;
    };

    constexpr auto frames = kAudioUnitProperty_MaximumFramesPerSlice;
    constexpr auto counting = &CountingListener::call;
    constexpr auto changing = &ChangingListener::call;

    struct Case
    {
        const char* what;
        bool onAnotherThread;
        bool byProcedureOnly;   // the Component Manager's entry removes with user data only
        std::function<OSStatus (Listeners&)> change;
        int firstCalls, secondCalls, addedCalls;
    };

    const Case cases[] = {
        { "another thread removes the second", true, false,
          [&] (Listeners& l) { return l.unit.removePropertyListenerWithUserData (frames, counting, &l.second); }, 2, 0, 0 },
        { "another thread removes the second by its procedure", true, true,
          [&] (Listeners& l) { return l.unit.removePropertyListener (frames, counting); }, 2, 0, 0 },
        { "another thread removes the listener of another property", true, false,
          [&] (Listeners& l) { return l.unit.removePropertyListenerWithUserData (kAudioUnitProperty_StreamFormat, counting, &l.otherProperty); },
          2, 2, 0 },
        { "another thread removes a listener never added", true, false,
          [&] (Listeners& l) { return l.unit.removePropertyListenerWithUserData (frames, counting, &l.added); }, 2, 2, 0 },
        { "another thread removes the first with another reference", true, false,
          [&] (Listeners& l) { return l.unit.removePropertyListenerWithUserData (frames, changing, &l.second); }, 2, 2, 0 },
        { "another thread adds a listener", true, false,
          [&] (Listeners& l) { return l.unit.addPropertyListener (frames, counting, &l.added); }, 2, 2, 1 },
        { "it removes itself", false, false,
          [&] (Listeners& l) { return l.unit.removePropertyListenerWithUserData (frames, changing, &l.first); }, 1, 2, 0 },
        { "it removes itself by its procedure", false, true,
          [&] (Listeners& l) { return l.unit.removePropertyListener (frames, changing); }, 1, 2, 0 },
        { "it removes itself with another reference", false, false,
          [&] (Listeners& l) { return l.unit.removePropertyListenerWithUserData (frames, changing, &l.second); }, 2, 2, 0 },
        { "it removes the second", false, false,
          [&] (Listeners& l) { return l.unit.removePropertyListenerWithUserData (frames, counting, &l.second); }, 2, 0, 0 },
        { "it adds a listener", false, false,
          [&] (Listeners& l) { return l.unit.addPropertyListener (frames, counting, &l.added); }, 2, 2, 1 },
    };

    for (const auto& c : cases)
    {
        if (c.byProcedureOnly && GetParam() == AuEntry::component)
            continue;

        SCOPED_TRACE (c.what);
        auto unit = openUnit (GetParam());
        ChangingListener first;
        CountingListener second, otherProperty, added;
        Listeners listeners { *unit, first, second, otherProperty, added };
        first.onAnotherThread = c.onAnotherThread;
        first.change = [&] { return c.change (listeners); };

        ASSERT_EQ (unit->addPropertyListener (frames, changing, &first), noErr);
        ASSERT_EQ (unit->addPropertyListener (frames, counting, &second), noErr);
        ASSERT_EQ (unit->addPropertyListener (kAudioUnitProperty_StreamFormat, counting, &otherProperty), noErr);

        ASSERT_EQ (unit->setMaximumFramesPerSlice (1024), noErr);
        EXPECT_TRUE (first.finishedInTime) << "the change had not returned after 5 s";
        ASSERT_EQ (unit->setMaximumFramesPerSlice (2048), noErr);

        if (first.helper.joinable())
            first.helper.join();

        EXPECT_TRUE (first.finished.load());
        EXPECT_EQ (first.status.load(), noErr);
        EXPECT_EQ (first.calls.load(), c.firstCalls);
        EXPECT_EQ (second.calls.load(), c.secondCalls);
        EXPECT_EQ (added.calls.load(), c.addedCalls);
        EXPECT_EQ (otherProperty.calls.load(), 0);
    }
}

//==============================================================================
namespace
{
// A host's listener of LastRenderError: reads the error, as hosts do, and
// notes when and on which thread it first heard of it.
struct RenderErrorListener
{
    AuInstance* unit = nullptr;
    std::atomic<int> calls { 0 };
    std::atomic<bool> heard { false };
    OSStatus error = noErr;
    std::chrono::steady_clock::time_point when;
    std::thread::id thread;

    static void call (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
    {
        auto& self = *static_cast<RenderErrorListener*> (refCon);

        if (self.calls.fetch_add (1) == 0)
        {
            self.error = readLastRenderError (*self.unit);
            self.when = std::chrono::steady_clock::now();
            self.thread = std::this_thread::get_id();
            self.heard.store (true);
        }
    }
};

// The host's input: silence, or an error while told to fail.
struct SwitchableInput
{
    std::atomic<bool> failing { false };

    static OSStatus render (void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                            AudioBufferList* data)
    {
        if (static_cast<SwitchableInput*> (refCon)->failing.load())
            return kAudioUnitErr_NoConnection;

        for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
        {
            auto& buffer = getAudioBuffers (*data)[b];
            std::fill_n (static_cast<float*> (buffer.mData), frames, 0.0f);
            buffer.mDataByteSize = frames * (UInt32) sizeof (float);
        }

        return noErr;
    }
};

OSStatus ignoreRenderNotification (void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*)
{
    return noErr;
}

} // namespace

// A host that only renders and automates hears of a failed render through
// its listener of LastRenderError soon, from a thread of the unit's, while
// the render thread neither allocates nor waits for it.
TEST_P (AuHostThreads, AFailedRenderReachesTheListenerWhileTheHostOnlyRendersAndAutomates)
{
    struct Case
    {
        const char* what;
        bool failingInputAndNotification;   // else one render hands a buffer list the format refuses
        OSStatus error;
    };

    const Case cases[] = {
        { "a buffer list the output format refuses", false, kAudio_ParamError },
        { "an input that fails, with a render notification", true, kAudioUnitErr_NoConnection },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto unit = openUnit (GetParam());
        ASSERT_EQ (unit->prepare (sampleRate, blockSize), noErr);

        RenderErrorListener listener;
        listener.unit = unit.get();
        ASSERT_EQ (unit->addPropertyListener (kAudioUnitProperty_LastRenderError, &RenderErrorListener::call, &listener), noErr);

        SwitchableInput input;
        const AURenderCallbackStruct callback { &SwitchableInput::render, &input };
        ASSERT_EQ (unit->setProperty (kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback, sizeof (callback)),
                   noErr);

        if (c.failingInputAndNotification)
        {
            ASSERT_EQ (unit->addRenderNotify (&ignoreRenderNotification, nullptr), noErr);
        }

        // From here on the host only renders and automates.
        constexpr int renders = 100, failingRender = 50, parameterCalls = 200;
        std::chrono::steady_clock::time_point failedAt;
        std::thread::id renderThread;
        std::size_t renderAllocations = 0;
        std::atomic<int> statusErrors { 0 };

        std::thread automation ([&]
        {
            for (int i = 0; i < parameterCalls; ++i)
            {
                if (unit->setParameter ((AudioUnitParameterID) (i % numParameters), kAudioUnitScope_Global, 0, 0.25f) != noErr)
                    statusErrors.fetch_add (1);

                std::this_thread::sleep_for (std::chrono::microseconds (250));
            }
        });

        std::thread audio ([&]
        {
            renderThread = std::this_thread::get_id();
            std::vector<float> left (blockSize), right (blockSize);
            const ScopedAllocationCounter counter;

            for (int i = 0; i < renders; ++i)
            {
                const bool fails = i == failingRender;
                input.failing.store (fails && c.failingInputAndNotification);

                if (fails)
                    failedAt = std::chrono::steady_clock::now();

                const auto status = renderBlockAt (*unit, (Float64) i * blockSize, fails && ! c.failingInputAndNotification ? 1 : 2,
                                                   left.data(), right.data());

                if (status != (fails ? c.error : noErr))
                    statusErrors.fetch_add (1);

                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }

            renderAllocations = counter.getAllocations();
        });

        audio.join();
        automation.join();

        // The host waits, calling nothing.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (1);

        while (! listener.heard.load() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        EXPECT_EQ (statusErrors.load(), 0);
        ASSERT_TRUE (listener.heard.load()) << "0 calls over " << renders << " renders and " << parameterCalls << " parameter calls";
        const auto latency = std::chrono::duration_cast<std::chrono::milliseconds> (listener.when - failedAt);
        RecordProperty ("latencyMilliseconds", (int) latency.count());
        EXPECT_LE (latency.count(), 100);
        EXPECT_EQ (listener.error, c.error);
        EXPECT_NE (listener.thread, renderThread);
        EXPECT_EQ (renderAllocations, 0u);
    }
}
// Several host threads add and remove listeners (some remove themselves
// during their call) while the unit tells them of render errors from its
// thread and of a property the message thread keeps setting. None is called
// once its removal has returned.
TEST_P (AuHostThreads, ManyThreadsAddAndRemoveListenersWhileTheyAreCalled)
{
    struct SelfRemovingContext : ListenerContext
    {
        AuInstance* unit = nullptr;
        AudioUnitPropertyID id = 0;
        std::atomic<bool> removedItself { false };

        static void call (void* refCon, AudioUnit u, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element)
        {
            auto& self = *static_cast<SelfRemovingContext*> (refCon);
            ListenerContext::listener (refCon, u, id, scope, element);

            if (! self.removedItself.exchange (true))
                self.unit->removePropertyListenerWithUserData (self.id, &SelfRemovingContext::call, &self);
        }
    };

    auto unit = openUnit (GetParam());
    ASSERT_EQ (unit->prepare (sampleRate, blockSize), noErr);

    constexpr int numThreads = 4;
    std::deque<ListenerContext> plain[numThreads];
    std::deque<SelfRemovingContext> selfRemoving[numThreads];
    std::atomic<bool> running { true };
    std::atomic<int> failures { 0 };

    AudioThread audio (*unit, 1);
    const auto name = CFHolder<CFTypeRef> (CFStringCreateWithCString (kCFAllocatorDefault, "track", kCFStringEncodingUTF8));

    std::thread message ([&]
    {
        while (running.load())
        {
            const auto nameRef = static_cast<CFStringRef> (name.get());
            readLastRenderError (*unit);
            unit->setProperty (kAudioUnitProperty_ContextName, kAudioUnitScope_Global, 0, &nameRef, sizeof (nameRef));
        }
    });

    std::vector<std::thread> hosts;

    for (int t = 0; t < numThreads; ++t)
    {
        hosts.emplace_back ([&, t]
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (400);

            for (int round = 0; std::chrono::steady_clock::now() < until; ++round)
            {
                const AudioUnitPropertyID id = round % 2 == 0 ? kAudioUnitProperty_LastRenderError : kAudioUnitProperty_ContextName;
                auto& context = plain[t].emplace_back();
                auto& self = selfRemoving[t].emplace_back();
                self.unit = unit.get();
                self.id = id;

                if (unit->addPropertyListener (id, &ListenerContext::listener, &context) != noErr
                    || unit->addPropertyListener (id, &SelfRemovingContext::call, &self) != noErr)
                    failures.fetch_add (1);

                std::this_thread::yield();

                if (unit->removePropertyListenerWithUserData (id, &ListenerContext::listener, &context) != noErr
                    || unit->removePropertyListenerWithUserData (id, &SelfRemovingContext::call, &self) != noErr)
                    failures.fetch_add (1);

                context.removed.store (true);
                self.removed.store (true);
            }
        });
    }

    for (auto& host : hosts)
        host.join();

    running.store (false);
    message.join();
    audio.stop();

    int calls = 0, late = 0;

    for (int t = 0; t < numThreads; ++t)
    {
        for (const auto& context : plain[t])
        {
            calls += context.calls.load();
            late += context.callsAfterRemove.load();
        }

        for (const auto& context : selfRemoving[t])
        {
            calls += context.calls.load();
            late += context.callsAfterRemove.load();
        }
    }

    RecordProperty ("calls", calls);
    EXPECT_EQ (failures.load(), 0);
    EXPECT_GT (calls, 0);
    EXPECT_EQ (late, 0) << "of " << calls << " calls";
}

INSTANTIATE_TEST_SUITE_P (BothEntries, AuHostThreads, ::testing::Values (AuEntry::factory, AuEntry::component),
                          [] (const auto& paramInfo) { return std::string (nameOf (paramInfo.param)); });
