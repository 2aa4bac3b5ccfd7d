#pragma once

// The library's one lock, re-entrant for the thread that holds it: Lock
// answers true only when this call took the mutex, and the caller unlocks
// only then, so a thread already inside may call another locking operation
// without deadlock and without releasing early.

#include <atomic>
#include <pthread.h>
#include <thread>

class AAX_CLock
{
public:
    AAX_CLock();
    AAX_CLock (const AAX_CLock&) = delete;
    AAX_CLock& operator= (const AAX_CLock&) = delete;
    ~AAX_CLock();

    // False when there is no mutex (it could not be made) or the calling thread already holds it.
    bool Lock();

    // Releases the mutex when the calling thread holds it; otherwise nothing.
    void Unlock();

private:
    struct Record
    {
        // Read without the mutex by other threads; it can equal a thread's id only when that thread wrote it.
        std::atomic<std::thread::id> owner {};
        pthread_mutex_t mutex;
    };

    Record* record = nullptr;
};

// Holds the lock for a scope when this scope took it.
class AAX_CScopedLock
{
public:
    explicit AAX_CScopedLock (AAX_CLock& lockToUse) : lock (lockToUse), taken (lock.Lock()) {}
    AAX_CScopedLock (const AAX_CScopedLock&) = delete;
    AAX_CScopedLock& operator= (const AAX_CScopedLock&) = delete;

    ~AAX_CScopedLock()
    {
        if (taken)
            lock.Unlock();
    }

private:
    AAX_CLock& lock;
    const bool taken;
};
