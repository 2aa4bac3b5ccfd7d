#pragma once

#include <cstddef>

// Counts heap allocations made on the current thread while an instance is
// alive: operator new always, the C allocator too outside sanitizer builds.
// Used to show that audio paths allocate nothing.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    std::size_t getAllocations() const noexcept;

private:
    std::size_t startCount;
    bool wasArmed;
};
