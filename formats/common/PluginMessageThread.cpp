#include "PluginMessageThread.h"
#include "QueuedWindowEvents.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace juce
{
// The framework's dispatch step on Linux: one round of the callbacks of every
// ready file descriptor (its message queue, the X connection). It must never
// run on two threads at once; the role sees to that.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Rounds of dispatching one turn may run before it lets others in.
constexpr int maxRoundsPerTurn = 16;

// The private thread wakes at least this often even when nothing it watches
// changed, so that a missed wake-up can only delay work, never stop it.
constexpr int longestWaitMilliseconds = 250;

void becomeMessageThread()
{
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        messageManager->setCurrentThreadAsMessageThread();
}

// Dispatches under way on this thread: a callback may run the loop again.
thread_local int dispatchDepth = 0;

// What releaseAfterDispatch was given inside a dispatch; only the role's
// holder touches it.
std::vector<std::shared_ptr<void>>& heldUntilDispatchEnds()
{
    static std::vector<std::shared_ptr<void>> held;
    return held;
}

// One dispatch step; when the outermost one returns, what was held for it
// goes.
class ScopedDispatch
{
public:
    ScopedDispatch() noexcept { ++dispatchDepth; }

    ~ScopedDispatch()
    {
        if (--dispatchDepth > 0)
            return;

        auto held = std::move (heldUntilDispatchEnds());
        heldUntilDispatchEnds().clear();
        held.clear();
    }

    ScopedDispatch (const ScopedDispatch&) = delete;
    ScopedDispatch& operator= (const ScopedDispatch&) = delete;
};

// Runs the framework's pending work until none is left, `maxRoundsPerTurn`
// rounds have run, or `shouldYield` says so. No exception may unwind into the
// host or end the private thread.
template <typename ShouldYield>
void dispatchPendingWork (ShouldYield shouldYield)
{
    // Without the framework's message manager there is no loop to run (and
    // its dispatch step would wait for one for ever).
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    for (int round = 0; round < maxRoundsPerTurn && ! shouldYield(); ++round)
    {
        try
        {
            const ScopedDispatch dispatch;

            if (! juce::dispatchNextMessageOnSystemQueue (true) && ! dispatchQueuedWindowEvents())
                return;
        }
        catch (...)
        {
            // One failing callback must not take the others with it.
        }
    }
}

//==============================================================================
// Who may run the framework's GUI code now. A host thread waits for the role
// and has it before the private thread's next turn; the private thread waits
// while a host thread holds the role or wants it.
class Role
{
public:
    static Role& get()
    {
        static Role role;
        return role;
    }

    void acquireForHost()
    {
        const auto me = std::this_thread::get_id();
        std::unique_lock<std::mutex> lock (mutex);

        if (owner == me)
        {
            ++depth;
            return;
        }

        hostsWaiting.fetch_add (1, std::memory_order_relaxed);
        changed.wait (lock, [this] { return depth == 0; });
        hostsWaiting.fetch_sub (1, std::memory_order_relaxed);

        take (me);
        lock.unlock();
        becomeMessageThread();
    }

    // False when `stop` was set while waiting.
    bool acquireForPrivateThread (const std::atomic<bool>& stop)
    {
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait (lock, [&] { return stop.load() || (depth == 0 && hostsWaiting.load (std::memory_order_relaxed) == 0); });

        if (stop.load())
            return false;

        take (std::this_thread::get_id());
        lock.unlock();
        becomeMessageThread();
        return true;
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (--depth > 0)
                return;

            owner = {};
        }

        changed.notify_all();
    }

    bool isHeldBy (std::thread::id thread)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return depth > 0 && owner == thread;
    }

    bool isHostWaiting() const noexcept { return hostsWaiting.load (std::memory_order_relaxed) > 0; }

    // After a stop flag was set: every waiter looks at it again.
    void wakeWaiters()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
        }
        changed.notify_all();
    }

private:
    void take (std::thread::id thread)
    {
        owner = thread;
        depth = 1;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id owner;
    int depth = 0;
    std::atomic<int> hostsWaiting { 0 };
};

//==============================================================================
// The private thread: waits without the role until one of the framework's
// file descriptors is ready (or the set of them changes), then takes the role
// and dispatches. Shared with its own thread function, so that it survives
// a stop requested from inside one of its own callbacks.
class PrivateThread : public std::enable_shared_from_this<PrivateThread>,
                      private juce::LinuxEventLoopInternal::Listener
{
public:
    PrivateThread() : wakeDescriptor (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        if (wakeDescriptor < 0)
            throw std::runtime_error ("no event descriptor for the message thread");

        const PluginMessageThread::ScopedRole role;
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        listening = true;
    }

    ~PrivateThread() override
    {
        stopListening();
        ::close (wakeDescriptor);
    }

    void start()
    {
        thread = std::thread ([self = shared_from_this()] { self->run(); });
    }

    void stop()
    {
        stopping.store (true);
        wake();
        Role::get().wakeWaiters();

        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();   // asked from one of its own callbacks: it ends once that returns
        else if (thread.joinable())
            thread.join();

        stopListening();
    }

private:
    void fdCallbacksChanged() override { wake(); }

    void wake() noexcept
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (wakeDescriptor, &one, sizeof (one));
    }

    void stopListening()
    {
        if (! listening)
            return;

        const PluginMessageThread::ScopedRole role;
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        listening = false;
    }

    void run()
    {
        pthread_setname_np (pthread_self(), "plugin messages");

        std::vector<pollfd> watched;
        auto& role = Role::get();

        while (! stopping.load())
        {
            watched.clear();
            watched.push_back ({ wakeDescriptor, POLLIN, 0 });

            for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
                watched.push_back ({ fd, POLLIN, 0 });

            ::poll (watched.data(), (nfds_t) watched.size(), longestWaitMilliseconds);

            uint64_t wakeCount = 0;
            [[maybe_unused]] const auto read = ::read (wakeDescriptor, &wakeCount, sizeof (wakeCount));

            if (! role.acquireForPrivateThread (stopping))
                break;

            dispatchPendingWork ([&] { return stopping.load() || role.isHostWaiting(); });
            role.release();
        }
    }

    const int wakeDescriptor;
    std::atomic<bool> stopping { false };
    bool listening = false;
    std::thread thread;
};

std::mutex lifetimeLock;
int liveObjects = 0;
std::shared_ptr<PrivateThread> privateThread;
} // namespace

//==============================================================================
// The role is taken before the lifetime lock, everywhere: the private thread
// starts and stops while no one else runs the framework's GUI code.
PluginMessageThread::PluginMessageThread()
{
    const ScopedRole role;
    const std::lock_guard<std::mutex> lock (lifetimeLock);

    if (liveObjects == 0)
    {
        auto thread = std::make_shared<PrivateThread>();
        thread->start();
        privateThread = std::move (thread);
    }

    ++liveObjects;
}

PluginMessageThread::~PluginMessageThread()
{
    // Whoever stops the private thread carries the role on: framework objects
    // deleted later are deleted on the message thread.
    const ScopedRole role;
    const std::lock_guard<std::mutex> lock (lifetimeLock);

    if (--liveObjects == 0)
    {
        privateThread->stop();
        privateThread.reset();
    }
}

bool PluginMessageThread::isRunning()
{
    const std::lock_guard<std::mutex> lock (lifetimeLock);
    return privateThread != nullptr;
}

//==============================================================================
PluginMessageThread::ScopedRole::ScopedRole()
{
    Role::get().acquireForHost();
}

PluginMessageThread::ScopedRole::~ScopedRole()
{
    Role::get().release();
}

void PluginMessageThread::runPendingWork()
{
    const ScopedRole role;
    dispatchPendingWork ([] { return false; });
}

void PluginMessageThread::releaseAfterDispatch (std::shared_ptr<void> object)
{
    if (dispatchDepth > 0)
        heldUntilDispatchEnds().push_back (std::move (object));
}

bool PluginMessageThread::isHeldByThisThread()
{
    return Role::get().isHeldBy (std::this_thread::get_id());
}
