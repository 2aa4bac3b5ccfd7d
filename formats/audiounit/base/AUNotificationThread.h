#pragma once

// The thread that tells the host's listeners of what a unit's audio thread
// could only flag (a render error), so that a host which only renders and
// sets parameters hears of it too; as one unit sees it.
//
// One thread serves every unit of the process: it is made with the first
// unit that starts, and lives while any unit keeps it (or until the library
// goes). The audio thread wakes it with a semaphore post, which neither locks
// nor allocates; the thread then runs the delivery of each started unit whose
// flag is set, one unit at a time, without any lock held.

#include <atomic>
#include <functional>
#include <memory>

class AUNotificationThread
{
public:
    // `pending` is the unit's flag of news (the audio thread sets it before a
    // Wake); `deliver` tells the news and clears the flag. Both outlive this.
    AUNotificationThread (const std::atomic<bool>& pending, std::function<void()> deliver);
    // Stops.
    ~AUNotificationThread();

    AUNotificationThread (const AUNotificationThread&) = delete;
    AUNotificationThread& operator= (const AUNotificationThread&) = delete;

    // A host thread: from now on the unit's news is delivered. When the system
    // has no thread to give, nothing is, but by the unit's host calls.
    void Start();
    // A host thread: once this returns, no delivery of the unit's is in
    // progress or begins until the next Start. From inside one of its own
    // deliveries (a listener that uninitialises the unit) it does not wait
    // for that one, which is the caller's own.
    void Stop();
    // Any thread, the audio thread included: a delivery soon, if started.
    void Wake() noexcept;

    class Worker;

private:
    const std::atomic<bool>& pending;
    const std::function<void()> deliver;
    // Kept from the first Start on; the audio thread reads it through `worker`.
    std::shared_ptr<Worker> keptWorker;
    std::atomic<Worker*> worker { nullptr };
    bool started = false;
};
