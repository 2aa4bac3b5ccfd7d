#pragma once

// The thread that tells the host's listeners of what a unit's audio thread
// could only flag (a render error), so that a host which only renders and
// sets parameters hears of it too; as one unit sees it.
//
// One thread serves every unit of the process. The audio thread flags news
// and wakes it with a semaphore post, which neither locks nor allocates; the
// thread then runs the delivery of each started unit that has news, one after
// the other, holding no lock while one runs. A delivery holds only what it
// was given (never the unit), so the unit may go during one, a listener
// closing it included; nothing here waits for a delivery.
//
// The thread is made with the first unit that starts and never ends: from
// then on the library stays loaded, so that no thread runs in unmapped code
// after a host unloads it with a unit left open. It blocks asynchronous
// signals, which are the host's to take on its own threads. In a child made
// by fork() it is made again with the first unit that starts there, for the
// units started there.

#include <atomic>
#include <functional>
#include <memory>

class AUNotificationThread
{
public:
    // `deliver` tells the news; it is called on the thread with no lock held,
    // and must not refer to the unit, which may be gone meanwhile.
    explicit AUNotificationThread (std::function<void()> deliver);
    // Stops.
    ~AUNotificationThread();

    AUNotificationThread (const AUNotificationThread&) = delete;
    AUNotificationThread& operator= (const AUNotificationThread&) = delete;

    // A host thread: from now on the unit's news is delivered, what came
    // before included. When the system has no thread to give, nothing is:
    // the host reads the news when it asks.
    void Start();
    // Any thread, a delivery's own included: no delivery of the unit's begins
    // once this returns until the next Start. One in progress is not waited for.
    void Stop();
    // Any thread, the audio thread included: there is news; delivered soon
    // while started, else at the next Start.
    void Wake() noexcept;

    struct Unit;
    class Worker;

private:
    const std::shared_ptr<Unit> unit;
    // A listener may stop its unit from the notification thread.
    std::atomic<bool> started { false };
};
