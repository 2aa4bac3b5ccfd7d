#pragma once

#include <atomic>

// A value that several threads read and write with plain loads and stores:
// every read sees a whole value that some thread stored, in relaxed order,
// and nothing else is ordered by it. It reads like the value it holds, and
// copying it copies that value.
template <typename T>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "the audio thread must never wait for a value");

    constexpr RelaxedAtomic (T initialValue = T()) noexcept : value (initialValue) {}

    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.load()) {}
    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept   { store (other.load()); return *this; }
    RelaxedAtomic& operator= (T newValue) noexcept                   { store (newValue); return *this; }

    T load() const noexcept              { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept     { value.store (newValue, std::memory_order_relaxed); }
    operator T() const noexcept          { return load(); }

private:
    std::atomic<T> value;
};
