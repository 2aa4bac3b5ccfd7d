#include "AUNotificationThread.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <semaphore.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

//==============================================================================
// The process's one notification thread and the units it serves.
class AUNotificationThread::Worker
{
public:
    Worker()
    {
        if (sem_init (&wakeUp, 0, 0) != 0)
            throw std::system_error (errno, std::generic_category());

        try
        {
            thread = std::thread ([this] { run(); });
        }
        catch (...)
        {
            sem_destroy (&wakeUp);
            throw;
        }
    }

    ~Worker()
    {
        stopping.store (true);
        post();

        // Let go from inside one of its own deliveries (the last unit closed
        // by its own listener after the library's reference went): it cannot
        // be waited for, and its semaphore stays.
        if (thread.get_id() == std::this_thread::get_id())
        {
            thread.detach();
            return;
        }

        thread.join();
        sem_destroy (&wakeUp);
    }

    Worker (const Worker&) = delete;
    Worker& operator= (const Worker&) = delete;

    // Lock-free: an atomic increment, and a wake-up of the waiting thread.
    void post() noexcept   { sem_post (&wakeUp); }

    void add (AUNotificationThread& unit)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            units.push_back (&unit);
        }

        // News flagged before the unit was served.
        post();
    }

    void remove (AUNotificationThread& unit)
    {
        std::unique_lock<std::mutex> guard (lock);
        units.erase (std::remove (units.begin(), units.end(), &unit), units.end());

        if (std::this_thread::get_id() != thread.get_id())
            deliveryEnded.wait (guard, [&] { return delivering != &unit; });
    }

private:
    void run()
    {
        for (;;)
        {
            if (sem_wait (&wakeUp) != 0)
            {
                if (errno == EINTR)
                    continue;

                return;
            }

            // Wake-ups that came meanwhile are answered by this round. A
            // stop's wake-up may be among them: the flag is read after them.
            while (sem_trywait (&wakeUp) == 0)
            {
            }

            if (stopping.load())
                return;

            deliverNews();
        }
    }

    // One unit after the other, no lock held while one delivers; rounds until
    // one finds no news, so that news which came during a round, or a unit
    // that a change of the list made it pass over, is met by the next.
    void deliverNews()
    {
        std::unique_lock<std::mutex> guard (lock);

        for (bool delivered = true; delivered && ! stopping.load();)
        {
            delivered = false;

            for (std::size_t i = 0; i < units.size(); ++i)
            {
                auto* unit = units[i];

                if (! unit->pending.load (std::memory_order_relaxed))
                    continue;

                delivering = unit;
                guard.unlock();

                try
                {
                    unit->deliver();
                }
                catch (...)
                {
                    // A failing delivery ends neither the thread nor the others'.
                }

                guard.lock();
                delivering = nullptr;
                deliveryEnded.notify_all();
                delivered = true;
            }
        }
    }

    sem_t wakeUp;
    std::atomic<bool> stopping { false };
    std::mutex lock;
    std::condition_variable deliveryEnded;
    std::vector<AUNotificationThread*> units;
    AUNotificationThread* delivering = nullptr;
    std::thread thread;
};

namespace
{
// Made with the first unit that starts; kept here until the library goes,
// and by every unit that has started, so it outlives them all.
std::shared_ptr<AUNotificationThread::Worker> sharedWorker()
{
    static std::mutex lock;
    static std::shared_ptr<AUNotificationThread::Worker> worker;

    const std::lock_guard<std::mutex> guard (lock);

    if (worker == nullptr)
        worker = std::make_shared<AUNotificationThread::Worker>();

    return worker;
}
} // namespace

//==============================================================================
AUNotificationThread::AUNotificationThread (const std::atomic<bool>& p, std::function<void()> d)
    : pending (p), deliver (std::move (d))
{
}

AUNotificationThread::~AUNotificationThread()
{
    Stop();
}

void AUNotificationThread::Start()
{
    if (started)
        return;

    if (keptWorker == nullptr)
    {
        try
        {
            keptWorker = sharedWorker();
        }
        catch (const std::system_error&)
        {
            // No thread to be had: the listeners hear at the host's next call instead.
            return;
        }

        worker.store (keptWorker.get(), std::memory_order_release);
    }

    keptWorker->add (*this);
    started = true;
}

void AUNotificationThread::Stop()
{
    // Also when a stop from inside a delivery has already taken the unit off:
    // a delivery of its own may still be in progress.
    if (keptWorker != nullptr)
        keptWorker->remove (*this);

    started = false;
}

void AUNotificationThread::Wake() noexcept
{
    if (auto* w = worker.load (std::memory_order_acquire))
        w->post();
}
