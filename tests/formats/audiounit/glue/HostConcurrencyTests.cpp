// The built plug-in driven through its exported AudioUnit entries from the
// threads a host runs at once: the audio thread rendering beside the host's
// threads that initialise, listen for properties and change state. Run
// under ThreadSanitizer in CI (scripts/tsan.sh), where any data race fails.

#include "AuPluginLibrary.h"

#include "formats/audiounit/base/CFHolder.h"
#include "formats/audiounit/platform/CoreFoundation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr UInt32 blockSize = 256;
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

OSStatus readLastRenderError (AuInstance& unit)
{
    OSStatus error = 0;
    UInt32 size = sizeof (error);
    EXPECT_EQ (unit.getProperty (kAudioUnitProperty_LastRenderError, kAudioUnitScope_Global, 0, &error, &size), noErr);
    return error;
}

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
// once more. Every listener registered and not removed before its turn is
// called once per change, and no change waits for the call in progress.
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
          [&] (Listeners& l) { return l.unit.addPropertyListener (frames, counting, &l.added); }, 2, 2, 2 },
        { "it removes itself", false, false,
          [&] (Listeners& l) { return l.unit.removePropertyListenerWithUserData (frames, changing, &l.first); }, 1, 2, 0 },
        { "it removes itself by its procedure", false, true,
          [&] (Listeners& l) { return l.unit.removePropertyListener (frames, changing); }, 1, 2, 0 },
        { "it removes itself with another reference", false, false,
          [&] (Listeners& l) { return l.unit.removePropertyListenerWithUserData (frames, changing, &l.second); }, 2, 2, 0 },
        { "it removes the second", false, false,
          [&] (Listeners& l) { return l.unit.removePropertyListenerWithUserData (frames, counting, &l.second); }, 2, 0, 0 },
        { "it adds a listener", false, false,
          [&] (Listeners& l) { return l.unit.addPropertyListener (frames, counting, &l.added); }, 2, 2, 2 },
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

INSTANTIATE_TEST_SUITE_P (BothEntries, AuHostThreads, ::testing::Values (AuEntry::factory, AuEntry::component),
                          [] (const auto& paramInfo) { return std::string (nameOf (paramInfo.param)); });
