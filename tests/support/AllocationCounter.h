#pragma once

#include <cstddef>

// Counts heap allocations made on the current thread while an instance is
// alive: operator new always, the C allocator too outside sanitizer builds.
// Used to show that audio paths allocate nothing, and that nothing asks for
// memory out of proportion.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;

    // Meanwhile a single request for more bytes fails as if memory had run
    // out, so that code asking for gigabytes shows without taking them.
    explicit ScopedAllocationCounter (std::size_t refuseRequestsAbove) noexcept;

    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    std::size_t getAllocations() const noexcept;
    std::size_t getBytes() const noexcept;            // the sum of the requests
    std::size_t getLargestRequest() const noexcept;   // in bytes

private:
    std::size_t startCount, startBytes, startLargest, startRefusedAbove;
    bool wasArmed;
};
