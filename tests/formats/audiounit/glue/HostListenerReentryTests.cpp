// The host's property listeners doing in their call what hosts do, through
// the built plug-in's exported AudioUnit entries: closing or uninitialising
// their unit, adding themselves again, removing themselves or each other
// from two threads at once, handing their work to the host's main thread and
// waiting for it; and a host that forks while the unit's thread is busy.
// Nothing may crash, hang or loop. A hang ends the binary with a failure
// (FinishesWithin.h). Run under ThreadSanitizer in CI too.

#include "AuPluginLibrary.h"
#include "HostThreadsSupport.h"

#include "tests/support/FinishesWithin.h"

#include "formats/audiounit/base/CFHolder.h"
#include "formats/audiounit/platform/CoreFoundation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_THREAD__)
  #define QUORLIN_UNDER_TSAN 1
#elif defined(__has_feature)
  #if __has_feature(thread_sanitizer)
    #define QUORLIN_UNDER_TSAN 1
  #endif
#endif

namespace
{
using namespace AuHostThreadsSupport;
using namespace std::chrono_literals;

constexpr auto lastRenderError = kAudioUnitProperty_LastRenderError;
constexpr auto maximumFrames = kAudioUnitProperty_MaximumFramesPerSlice;

class AuHostListeners : public ::testing::TestWithParam<AuEntry> {};

struct CountingListener
{
    std::atomic<int> calls { 0 };

    static void call (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
    {
        static_cast<CountingListener*> (refCon)->calls.fetch_add (1);
    }
};

// Fails a render: one buffer for a stereo output (kAudio_ParamError).
OSStatus failARender (AuInstance& unit)
{
    std::vector<float> left (blockSize), right (blockSize);
    return renderBlockAt (unit, 0.0, 1, left.data(), right.data());
}

std::unique_ptr<AuInstance> openInitializedUnit (AuEntry entry)
{
    auto unit = openUnit (entry);

    if (unit != nullptr)
    {
        EXPECT_EQ (unit->prepare (sampleRate, blockSize), noErr);
    }

    return unit;
}

// A listener that, in its first call, does something to its unit (closes
// it, uninitialises it) and notes the status and the thread.
struct ActingListener
{
    AuInstance* unit = nullptr;
    std::function<OSStatus (AuInstance&)> act;
    std::atomic<int> calls { 0 };
    std::atomic<OSStatus> status { 1 };
    std::atomic<bool> acted { false };

    static void call (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
    {
        auto& self = *static_cast<ActingListener*> (refCon);

        if (self.calls.fetch_add (1) > 0)
            return;

        self.status.store (self.act (*self.unit));
        self.acted.store (true);
    }
};

OSStatus closeUnit (AuInstance& unit)          { return unit.close(); }
OSStatus uninitializeUnit (AuInstance& unit)   { return unit.uninitialize(); }
} // namespace

//==============================================================================
// A host drops a unit whose render failed, from its listener of the render
// error: the unit's thread goes on unharmed, and no listener of the unit is
// called once the close has returned.
TEST_P (AuHostListeners, AListenerMayCloseItsUnitWhenToldOfAFailedRender)
{
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE (run);
        auto unit = openInitializedUnit (GetParam());
        ASSERT_NE (unit, nullptr);

        ActingListener closing;
        closing.unit = unit.get();
        closing.act = [] (AuInstance& u) { readLastRenderError (u); return closeUnit (u); };
        CountingListener after;
        ASSERT_EQ (unit->addPropertyListener (lastRenderError, &ActingListener::call, &closing), noErr);
        ASSERT_EQ (unit->addPropertyListener (lastRenderError, &CountingListener::call, &after), noErr);

        EXPECT_EQ (failARender (*unit), kAudio_ParamError);
        ASSERT_TRUE (waitFor (closing.acted)) << "the listener was not told";
        std::this_thread::sleep_for (50ms);

        EXPECT_EQ (closing.status.load(), noErr);
        EXPECT_EQ (closing.calls.load(), 1);
        EXPECT_EQ (after.calls.load(), 0) << "called after its unit was closed";
    }
}

// The same inside the host's own call of the unit that tells the listener:
// the call returns whole, and no later listener of the change is called once
// the unit is closed. Uninitialising leaves the unit in use.
TEST_P (AuHostListeners, AListenerMayCloseOrUninitializeItsUnitInsideTheHostsCall)
{
    struct Case
    {
        const char* what;
        bool initialized;
        AudioUnitPropertyID property;
        OSStatus (*act) (AuInstance&);
        int laterCalls;
    };

    const Case cases[] = {
        { "close inside the set of the maximum frames", false, maximumFrames, &closeUnit, 0 },
        { "close inside the set of the context name", true, kAudioUnitProperty_ContextName, &closeUnit, 0 },
        { "uninitialize inside the set of the context name", true, kAudioUnitProperty_ContextName, &uninitializeUnit, 1 },
    };

    const auto name = CFHolder<CFTypeRef> (CFStringCreateWithCString (kCFAllocatorDefault, "track", kCFStringEncodingUTF8));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto unit = c.initialized ? openInitializedUnit (GetParam()) : openUnit (GetParam());
        ASSERT_NE (unit, nullptr);

        ActingListener acting;
        acting.unit = unit.get();
        acting.act = c.act;
        CountingListener later;
        ASSERT_EQ (unit->addPropertyListener (c.property, &ActingListener::call, &acting), noErr);
        ASSERT_EQ (unit->addPropertyListener (c.property, &CountingListener::call, &later), noErr);

        const auto nameRef = static_cast<CFStringRef> (name.get());
        const auto status = c.property == maximumFrames ? unit->setMaximumFramesPerSlice (1024)
                                                        : unit->setProperty (c.property, kAudioUnitScope_Global, 0, &nameRef, sizeof (nameRef));
        EXPECT_EQ (status, noErr);
        EXPECT_TRUE (acting.acted.load());
        EXPECT_EQ (acting.status.load(), noErr);
        EXPECT_EQ (later.calls.load(), c.laterCalls);

        if (c.act == &uninitializeUnit)
        {
            EXPECT_EQ (failARender (*unit), kAudioUnitErr_Uninitialized);
        }
    }
}

// A failed render reaches its listeners from the unit's thread alone, never
// inside a host's call that comes right after it: so they never run on two
// threads at once.
TEST_P (AuHostListeners, AFailedRenderIsToldOnlyFromTheUnitsThread)
{
    struct Listener
    {
        AuInstance* unit = nullptr;
        std::thread::id host;
        std::atomic<int> calls { 0 }, onHostThread { 0 };
        std::atomic<bool> heard { false };

        static void call (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
        {
            auto& self = *static_cast<Listener*> (refCon);
            self.calls.fetch_add (1);

            if (std::this_thread::get_id() == self.host)
                self.onHostThread.fetch_add (1);

            self.heard.store (true);
        }
    };

    auto unit = openInitializedUnit (GetParam());
    ASSERT_NE (unit, nullptr);
    Listener listener;
    listener.unit = unit.get();
    listener.host = std::this_thread::get_id();
    ASSERT_EQ (unit->addPropertyListener (lastRenderError, &Listener::call, &listener), noErr);

    constexpr int rounds = 20;

    for (int round = 0; round < rounds; ++round)
    {
        listener.heard.store (false);
        EXPECT_EQ (failARender (*unit), kAudio_ParamError);

        for (int i = 0; i < 5; ++i)
        {
            UInt32 frames = 0, size = sizeof (frames);
            EXPECT_EQ (unit->getProperty (maximumFrames, kAudioUnitScope_Global, 0, &frames, &size), noErr);
        }

        ASSERT_TRUE (waitFor (listener.heard)) << "round " << round;
        EXPECT_EQ (readLastRenderError (*unit), kAudio_ParamError);
    }

    EXPECT_EQ (listener.calls.load(), rounds);
    EXPECT_EQ (listener.onHostThread.load(), 0) << "of " << listener.calls.load() << " calls";
}

// A listener that removes itself and adds itself again in each call (as a
// host re-registering its listeners does) is called once per change: the
// change returns. It stops re-adding after a thousand calls, so that a walk
// that calls what was added during it fails the test instead of hanging it.
TEST_P (AuHostListeners, AListenerThatAddsItselfAgainIsCalledOncePerChange)
{
    struct ReAdding
    {
        AuInstance* unit = nullptr;
        bool byUserData = true;
        std::atomic<int> calls { 0 };

        static void call (void* refCon, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement)
        {
            auto& self = *static_cast<ReAdding*> (refCon);

            if (self.calls.fetch_add (1) >= 1000)
                return;

            if (self.byUserData)
                self.unit->removePropertyListenerWithUserData (id, &ReAdding::call, &self);
            else
                self.unit->removePropertyListener (id, &ReAdding::call);

            self.unit->addPropertyListener (id, &ReAdding::call, &self);
        }
    };

    for (const bool byUserData : { true, false })
    {
        // The Component Manager's entry removes with user data only.
        if (! byUserData && GetParam() == AuEntry::component)
            continue;

        SCOPED_TRACE (byUserData ? "removed with its user data" : "removed by its procedure");
        auto unit = openUnit (GetParam());
        ASSERT_NE (unit, nullptr);
        ReAdding listener;
        listener.unit = unit.get();
        listener.byUserData = byUserData;
        ASSERT_EQ (unit->addPropertyListener (maximumFrames, &ReAdding::call, &listener), noErr);

        ASSERT_EQ (unit->setMaximumFramesPerSlice (1024), noErr);
        EXPECT_EQ (listener.calls.load(), 1);
        ASSERT_EQ (unit->setMaximumFramesPerSlice (2048), noErr);
        EXPECT_EQ (listener.calls.load(), 2);
    }
}

// One listener running on two host threads at once (both set the property)
// removes itself on both: neither removal waits for the other's call.
TEST_P (AuHostListeners, AListenerRunningOnTwoThreadsMayRemoveItselfOnBoth)
{
    struct OneShot
    {
        AuInstance* unit = nullptr;
        std::atomic<int> calls { 0 }, inCall { 0 }, removed { 0 };
        std::atomic<bool> both { false };

        static void call (void* refCon, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement)
        {
            auto& self = *static_cast<OneShot*> (refCon);
            self.calls.fetch_add (1);

            if (self.inCall.fetch_add (1) == 1)
                self.both.store (true);

            waitFor (self.both);
            self.unit->removePropertyListenerWithUserData (id, &OneShot::call, &self);
            self.removed.fetch_add (1);
        }
    };

    auto unit = openUnit (GetParam());
    ASSERT_NE (unit, nullptr);
    OneShot listener;
    listener.unit = unit.get();
    ASSERT_EQ (unit->addPropertyListener (maximumFrames, &OneShot::call, &listener), noErr);

    TestSupport::expectFinishesWithin (10s, "two threads removing the listener they both run", [&]
    {
        std::thread first ([&] { EXPECT_EQ (unit->setMaximumFramesPerSlice (1024), noErr); });
        std::thread second ([&] { EXPECT_EQ (unit->setMaximumFramesPerSlice (2048), noErr); });
        first.join();
        second.join();
    });

    EXPECT_TRUE (listener.both.load()) << "the calls did not overlap";
    EXPECT_EQ (listener.removed.load(), 2);
    ASSERT_EQ (unit->setMaximumFramesPerSlice (512), noErr);
    EXPECT_EQ (listener.calls.load(), 2);
}

// Listener A, told of a failed render on the unit's thread, removes B while
// B, told of a property the host sets on its thread, removes A: both
// removals return, and neither listener is called again.
TEST_P (AuHostListeners, TwoListenersOnTwoThreadsMayRemoveEachOther)
{
    struct Remover
    {
        AuInstance* unit = nullptr;
        AudioUnitPropertyID otherID = 0;
        Remover* other = nullptr;
        std::atomic<int> calls { 0 };
        std::atomic<bool> inCall { false }, removed { false };

        static void call (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
        {
            auto& self = *static_cast<Remover*> (refCon);

            if (self.calls.fetch_add (1) > 0)
                return;

            self.inCall.store (true);
            waitFor (self.other->inCall);
            self.unit->removePropertyListenerWithUserData (self.otherID, &Remover::call, self.other);
            self.removed.store (true);
        }
    };

    auto unit = openInitializedUnit (GetParam());
    ASSERT_NE (unit, nullptr);
    constexpr auto contextName = kAudioUnitProperty_ContextName;
    Remover a, b;
    a.unit = b.unit = unit.get();
    a.otherID = contextName;
    a.other = &b;
    b.otherID = lastRenderError;
    b.other = &a;
    ASSERT_EQ (unit->addPropertyListener (lastRenderError, &Remover::call, &a), noErr);
    ASSERT_EQ (unit->addPropertyListener (contextName, &Remover::call, &b), noErr);

    const auto name = CFHolder<CFTypeRef> (CFStringCreateWithCString (kCFAllocatorDefault, "track", kCFStringEncodingUTF8));
    const auto nameRef = static_cast<CFStringRef> (name.get());

    TestSupport::expectFinishesWithin (10s, "two listeners removing each other", [&]
    {
        EXPECT_EQ (failARender (*unit), kAudio_ParamError);
        ASSERT_TRUE (waitFor (a.inCall));
        EXPECT_EQ (unit->setProperty (contextName, kAudioUnitScope_Global, 0, &nameRef, sizeof (nameRef)), noErr);
        EXPECT_TRUE (waitFor (a.removed));
    });

    EXPECT_TRUE (b.removed.load());

    // Neither is told again.
    EXPECT_EQ (readLastRenderError (*unit), kAudio_ParamError);
    EXPECT_EQ (failARender (*unit), kAudio_ParamError);
    EXPECT_EQ (unit->setProperty (contextName, kAudioUnitScope_Global, 0, &nameRef, sizeof (nameRef)), noErr);
    std::this_thread::sleep_for (100ms);
    EXPECT_EQ (a.calls.load(), 1);
    EXPECT_EQ (b.calls.load(), 1);
}

// The host's render callbacks (its input, a render notification) may close
// the unit they serve, on the audio thread: the render returns whole, and
// the unit goes as it ends.
TEST_P (AuHostListeners, ARenderCallbackMayCloseItsUnit)
{
    struct Closer
    {
        AuInstance* unit = nullptr;
        bool closed = false;

        OSStatus closeOnce()
        {
            if (! closed)
            {
                closed = true;
                return unit->close();
            }

            return noErr;
        }

        static OSStatus input (void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                               AudioBufferList* data)
        {
            for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
            {
                auto& buffer = getAudioBuffers (*data)[b];
                std::fill_n (static_cast<float*> (buffer.mData), frames, 0.0f);
                buffer.mDataByteSize = frames * (UInt32) sizeof (float);
            }

            return static_cast<Closer*> (refCon)->closeOnce();
        }

        static OSStatus notification (void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, UInt32, UInt32,
                                      AudioBufferList*)
        {
            return (*flags & kAudioUnitRenderAction_PostRender) != 0 ? static_cast<Closer*> (refCon)->closeOnce() : noErr;
        }
    };

    for (const bool byInput : { true, false })
    {
        SCOPED_TRACE (byInput ? "the input callback" : "a render notification after the render");
        auto unit = openInitializedUnit (GetParam());
        ASSERT_NE (unit, nullptr);
        Closer closer;
        closer.unit = unit.get();

        if (byInput)
        {
            const AURenderCallbackStruct callback { &Closer::input, &closer };
            ASSERT_EQ (unit->setProperty (kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback, sizeof (callback)),
                       noErr);
        }
        else
        {
            ASSERT_EQ (unit->addRenderNotify (&Closer::notification, &closer), noErr);
        }

        std::vector<float> left (blockSize), right (blockSize);
        EXPECT_EQ (renderBlockAt (*unit, 0.0, 2, left.data(), right.data()), noErr);
        EXPECT_TRUE (closer.closed);
    }
}

//==============================================================================
namespace
{
// The host's main thread: work handed to it runs when it gets to it.
class MainThreadQueue
{
public:
    void post (std::function<void()> task)
    {
        const std::lock_guard<std::mutex> guard (lock);
        tasks.push_back (std::move (task));
    }

    void runPending()
    {
        std::deque<std::function<void()>> taken;

        {
            const std::lock_guard<std::mutex> guard (lock);
            taken.swap (tasks);
        }

        for (auto& task : taken)
            task();
    }

private:
    std::mutex lock;
    std::deque<std::function<void()>> tasks;
};

// Runs its work on the host's main thread and waits for it, as hosts'
// listeners commonly do; gives up after 5 s so that a unit which waits for
// the call fails the test instead of hanging it.
struct MarshallingListener
{
    MainThreadQueue* mainThread = nullptr;
    std::atomic<int> calls { 0 };
    std::atomic<bool> posted { false }, ran { false }, ended { false }, gaveUp { false };

    static void call (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
    {
        auto& self = *static_cast<MarshallingListener*> (refCon);

        if (self.calls.fetch_add (1) > 0)
            return;

        self.mainThread->post ([&self] { self.ran.store (true); });
        self.posted.store (true);
        self.gaveUp.store (! waitFor (self.ran, 5s));
        self.ended.store (true);
    }
};
} // namespace

// The main thread renders (the render fails), then uninitialises or closes
// the unit while the listener of the render error waits for the main thread:
// neither waits for the listener. After a close no listener of the unit
// starts.
TEST_P (AuHostListeners, UninitializeAndCloseWaitForNoListenerOnAnotherThread)
{
    for (const bool closing : { false, true })
    {
        SCOPED_TRACE (closing ? "close" : "uninitialize");
        auto unit = openInitializedUnit (GetParam());
        ASSERT_NE (unit, nullptr);

        MainThreadQueue mainThread;
        MarshallingListener listener;
        listener.mainThread = &mainThread;
        CountingListener after;
        ASSERT_EQ (unit->addPropertyListener (lastRenderError, &MarshallingListener::call, &listener), noErr);
        ASSERT_EQ (unit->addPropertyListener (lastRenderError, &CountingListener::call, &after), noErr);

        EXPECT_EQ (failARender (*unit), kAudio_ParamError);
        ASSERT_TRUE (waitFor (listener.posted)) << "the listener was not told";

        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ (closing ? unit->close() : unit->uninitialize(), noErr);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
        RecordProperty (closing ? "closeMilliseconds" : "uninitializeMilliseconds", (int) took.count());
        EXPECT_LT (took.count(), 1000) << "waited for the listener";

        mainThread.runPending();
        ASSERT_TRUE (waitFor (listener.ended, 6s));
        EXPECT_FALSE (listener.gaveUp.load()) << "the main thread was held until the listener gave up";

        if (closing)
        {
            std::this_thread::sleep_for (50ms);
            EXPECT_EQ (after.calls.load(), 0) << "called after its unit was closed";
        }
        else
        {
            EXPECT_EQ (failARender (*unit), kAudioUnitErr_Uninitialized);
        }
    }
}

//==============================================================================
namespace
{
// What a child of fork() does with the plug-in, as its exit status.
enum ChildOutcome
{
    heardInTime = 0,
    heardLate = 1,
    neverHeard = 2,
    couldNotPrepare = 3,
};

struct HeardFlag
{
    std::atomic<bool> heard { false };
    std::chrono::steady_clock::time_point when;

    static void call (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
    {
        auto& self = *static_cast<HeardFlag*> (refCon);

        if (! self.heard.load())
        {
            self.when = std::chrono::steady_clock::now();
            self.heard.store (true);
        }
    }
};

// In the child: no test framework, only the outcome.
int runChild (AuEntry entry)
{
    std::string error;
    auto unit = AuInstance::open (getLibrary(), entry, error);

    if (unit == nullptr || unit->prepare (sampleRate, blockSize) != noErr)
        return couldNotPrepare;

    HeardFlag flag;

    if (unit->addPropertyListener (lastRenderError, &HeardFlag::call, &flag) != noErr)
        return couldNotPrepare;

    const auto failedAt = std::chrono::steady_clock::now();

    if (failARender (*unit) != kAudio_ParamError)
        return couldNotPrepare;

    if (! waitFor (flag.heard, 2s))
        return neverHeard;

    const auto latency = flag.when - failedAt;
    unit->close();
    return latency <= 100ms ? heardInTime : heardLate;
}
} // namespace

// A host forks (to start a helper, say) while the unit's thread is busy
// telling a unit of the parent of render errors: each child can open,
// initialise and render a unit, and hears of its failed render within
// 100 ms.
TEST_P (AuHostListeners, AChildOfForkHearsOfItsFailedRenders)
{
#if defined(QUORLIN_UNDER_TSAN)
    GTEST_SKIP() << "ThreadSanitizer does not follow a process that forks with threads running";
#endif

    auto unit = openInitializedUnit (GetParam());
    ASSERT_NE (unit, nullptr);

    struct Reader
    {
        AuInstance* unit = nullptr;

        static void call (void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
        {
            // Reading clears the error, so the next failure is news again.
            auto* self = static_cast<Reader*> (refCon);
            OSStatus error = 0;
            UInt32 size = sizeof (error);
            self->unit->getProperty (kAudioUnitProperty_LastRenderError, kAudioUnitScope_Global, 0, &error, &size);
        }
    };

    Reader reader;
    reader.unit = unit.get();
    ASSERT_EQ (unit->addPropertyListener (lastRenderError, &Reader::call, &reader), noErr);

    std::atomic<bool> rendering { true };
    std::atomic<int> failures { 0 };
    std::thread audio ([&]
    {
        std::vector<float> left (blockSize), right (blockSize);

        for (int block = 0; rendering.load(); ++block)
            if (renderBlockAt (*unit, (Float64) block * blockSize, 1, left.data(), right.data()) == kAudio_ParamError)
                failures.fetch_add (1);
    });

    while (failures.load() < 100)
        std::this_thread::yield();

    constexpr int numChildren = 12;
    std::vector<pid_t> children;

    for (int i = 0; i < numChildren; ++i)
    {
        const pid_t pid = fork();

        if (pid == 0)
            _exit (runChild (GetParam()));

        ASSERT_GT (pid, 0);
        children.push_back (pid);
        std::this_thread::sleep_for (3ms);
    }

    rendering.store (false);
    audio.join();

    int outcomes[4] {}, hung = 0, crashed = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 10s;

    for (const auto pid : children)
    {
        int status = 0;
        pid_t done = 0;

        while ((done = waitpid (pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for (5ms);

        if (done == 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
            ++hung;
        }
        else if (WIFEXITED (status) && WEXITSTATUS (status) >= 0 && WEXITSTATUS (status) < 4)
            ++outcomes[WEXITSTATUS (status)];
        else
            ++crashed;
    }

    // The host lets go of its listener before it closes the unit.
    EXPECT_EQ (unit->removePropertyListenerWithUserData (lastRenderError, &Reader::call, &reader), noErr);

    EXPECT_EQ (outcomes[heardInTime], numChildren)
        << "late " << outcomes[heardLate] << ", never heard " << outcomes[neverHeard] << ", could not prepare "
        << outcomes[couldNotPrepare] << ", hung " << hung << ", crashed " << crashed;
}

INSTANTIATE_TEST_SUITE_P (BothEntries, AuHostListeners, ::testing::Values (AuEntry::factory, AuEntry::component),
                          [] (const auto& paramInfo) { return std::string (nameOf (paramInfo.param)); });
