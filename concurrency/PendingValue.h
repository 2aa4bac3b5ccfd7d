#pragma once

#include <atomic>

// Hands a value from any thread to the one thread that owns the state it is
// for: a poster stores the value and raises the flag; the owner takes it
// before its next use and applies it to state no other thread writes. The
// latest post wins. The flag is raised after the value is stored (release)
// and lowered before it is read (acquire), so the owner never sees the flag
// without the value that came with it.
template <typename T>
class PendingValue
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "the audio thread must never wait for a value");

    explicit PendingValue (T initialValue) noexcept : latest (initialValue) {}

    // Any thread.
    void post (T newValue) noexcept
    {
        latest.store (newValue, std::memory_order_relaxed);
        pending.store (true, std::memory_order_release);
    }

    // Any thread: the value posted last (the initial one before any post),
    // whether or not the owner has taken it yet.
    T getLatest() const noexcept     { return latest.load (std::memory_order_relaxed); }
    bool isPending() const noexcept  { return pending.load (std::memory_order_relaxed); }

    // Owner thread: true, with the value, when something was posted since the
    // last take. Costs one relaxed load when nothing was.
    bool take (T& result) noexcept
    {
        // Laid out for the common case: nothing posted.
        if (__builtin_expect (! pending.load (std::memory_order_relaxed), 1))
            return false;

        if (! pending.exchange (false, std::memory_order_acquire))
            return false;

        result = latest.load (std::memory_order_relaxed);
        return true;
    }

private:
    std::atomic<T> latest;
    std::atomic<bool> pending { false };
};
