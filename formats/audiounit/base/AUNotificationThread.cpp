#include "AUNotificationThread.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

struct AUNotificationThread::Unit
{
    explicit Unit (std::function<void()> d) : deliver (std::move (d)) {}

    // Set by the audio thread, taken by the delivery that tells it.
    std::atomic<bool> news { false };
    const std::function<void()> deliver;
};

//==============================================================================
// The process's one notification thread and the units it serves. Made once
// and never destroyed: its thread may be inside a host's listener whenever
// the process or the library would have it go.
//
// Who waits for whom: the creation lock and the worker's lock are held for
// a few instructions at a time and never around a delivery or any other
// call out; fork() takes both (beforeFork), from the forking thread, which
// holds neither. Nothing else here waits, but the thread for its semaphore.
class AUNotificationThread::Worker
{
public:
    // Null while no unit has started.
    static Worker* get() noexcept   { return instance.load (std::memory_order_acquire); }

    // The worker with its thread running, made when there is none (first
    // start in the process, or in a child of fork()). Throws
    // std::system_error when the system has no thread (or semaphore) to give.
    static Worker& start()
    {
        const std::lock_guard<std::mutex> guard (creationLock);
        auto* worker = instance.load (std::memory_order_relaxed);

        if (worker == nullptr)
        {
            worker = new Worker();
            keepLibraryLoaded();
            pthread_atfork (&beforeFork, &afterForkInParent, &afterForkInChild);
            instance.store (worker, std::memory_order_release);
        }

        if (! worker->threadRunning)
        {
            worker->startThread();
            worker->threadRunning = true;
        }

        return *worker;
    }

    Worker (const Worker&) = delete;
    Worker& operator= (const Worker&) = delete;

    // Lock-free: an atomic increment, and a wake-up of the waiting thread.
    void post() noexcept   { sem_post (&wakeUp); }

    void add (std::shared_ptr<Unit> served)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            units.push_back (std::move (served));
        }

        // News flagged before the unit was served.
        post();
    }

    void remove (const Unit& served)
    {
        const std::lock_guard<std::mutex> guard (lock);
        units.erase (std::remove_if (units.begin(), units.end(), [&] (const auto& u) { return u.get() == &served; }),
                     units.end());
    }

private:
    Worker()
    {
        if (sem_init (&wakeUp, 0, 0) != 0)
            throw std::system_error (errno, std::generic_category());
    }

    // The thread is born with asynchronous signals blocked: a host's handler
    // must never run on it (nor a signal's default end the process from it
    // rather than from the host's threads). Faults stay deliverable.
    void startThread()
    {
        sigset_t blocked, previous;
        sigfillset (&blocked);

        for (const int fault : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS })
            sigdelset (&blocked, fault);

        pthread_sigmask (SIG_SETMASK, &blocked, &previous);

        try
        {
            std::thread ([this] { run(); }).detach();
        }
        catch (...)
        {
            pthread_sigmask (SIG_SETMASK, &previous, nullptr);
            throw;
        }

        pthread_sigmask (SIG_SETMASK, &previous, nullptr);
    }

    // A host may unload the library with a unit left open: this thread's code
    // must stay where it is. Pins the module this code is in.
    static void keepLibraryLoaded() noexcept
    {
        Dl_info info {};

        if (dladdr (&instance, &info) != 0 && info.dli_fname != nullptr)
            dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }

    // fork() copies the locks as they stand and no thread: both are taken
    // around it, so that the child gets them free, and the child's first
    // start makes a thread for the units it opens. The units it inherited
    // are not served there: their listeners' state is as the fork found it,
    // maybe in the middle of a walk.
    static void beforeFork() noexcept
    {
        creationLock.lock();

        if (auto* worker = get())
            worker->lock.lock();
    }

    static void afterForkInParent() noexcept
    {
        if (auto* worker = get())
            worker->lock.unlock();

        creationLock.unlock();
    }

    static void afterForkInChild() noexcept
    {
        if (auto* worker = get())
        {
            worker->units.clear();
            worker->lock.unlock();
            worker->threadRunning = false;
        }

        creationLock.unlock();
    }

    void run()
    {
        pthread_setname_np (pthread_self(), "AU notifications");

        for (;;)
        {
            if (sem_wait (&wakeUp) != 0)
                continue;   // interrupted

            // Wake-ups that came meanwhile are answered by this round.
            while (sem_trywait (&wakeUp) == 0)
            {
            }

            deliverNews();
        }
    }

    // One unit after the other, no lock held while one delivers; rounds until
    // one finds no news, so that news which came during a round, or a unit
    // that a change of the list made it pass over, is met by the next. The
    // delivery holds its unit's share, so a unit that goes meanwhile is gone
    // only once its delivery has ended.
    void deliverNews()
    {
        std::unique_lock<std::mutex> guard (lock);

        for (bool delivered = true; delivered;)
        {
            delivered = false;

            for (std::size_t i = 0; i < units.size(); ++i)
            {
                if (! units[i]->news.exchange (false, std::memory_order_relaxed))
                    continue;

                auto served = units[i];
                guard.unlock();

                try
                {
                    served->deliver();
                }
                catch (...)
                {
                    // A failing delivery ends neither the thread nor the others'.
                }

                served.reset();
                guard.lock();
                delivered = true;
            }
        }
    }

    sem_t wakeUp;
    std::mutex lock;
    std::vector<std::shared_ptr<Unit>> units;
    bool threadRunning = false;   // under the creation lock

    static std::atomic<Worker*> instance;
    static std::mutex creationLock;
};

std::atomic<AUNotificationThread::Worker*> AUNotificationThread::Worker::instance { nullptr };
std::mutex AUNotificationThread::Worker::creationLock;

//==============================================================================
AUNotificationThread::AUNotificationThread (std::function<void()> deliver)
    : unit (std::make_shared<Unit> (std::move (deliver)))
{
}

AUNotificationThread::~AUNotificationThread()
{
    Stop();
}

void AUNotificationThread::Start()
{
    if (started.exchange (true))
        return;

    try
    {
        Worker::start().add (unit);
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the host hears of render errors when it reads them.
        started.store (false);
    }
}

void AUNotificationThread::Stop()
{
    if (! started.exchange (false))
        return;

    if (auto* worker = Worker::get())
        worker->remove (*unit);
}

void AUNotificationThread::Wake() noexcept
{
    unit->news.store (true, std::memory_order_relaxed);

    if (auto* worker = Worker::get())
        worker->post();
}
