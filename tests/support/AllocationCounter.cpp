/*
 * Counts the heap requests made on the calling thread while a ScopedAllocationCounter is alive,
 * and can make oversized requests fail. Every replaced allocation entry point goes through count,
 * which checks the thread-local armed flag, adds to the running totals and says whether the
 * request may proceed. Each counter snapshots those totals when constructed and reports the
 * differences. With QUORLIN_COUNT_C_ALLOCATIONS the C allocator symbols are replaced and operator
 * new forwards to malloc; otherwise only operator new counts. Counters nest, and each one restores
 * the arming and limit it found.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>

// The framework's buffers come from malloc and calloc, not operator new, so
// the C allocator is counted too. A sanitizer brings its own allocator and
// owns these symbols; there only operator new is counted.
#if QUORLIN_COUNT_C_ALLOCATIONS
extern "C"
{
// glibc's own allocator entry points: the replacements below forward to these so that they do not
// call themselves.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}
#endif

namespace
{
thread_local bool armed = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t allocatedBytes = 0;
thread_local std::size_t largestRequest = 0;
// SIZE_MAX refuses no request.
thread_local std::size_t refusedAbove = SIZE_MAX;

// False when the request is to fail, as when memory runs out.
inline bool count (std::size_t bytes = 0) noexcept
{
    if (! armed)
        return true;

    ++allocationCount;
    allocatedBytes += bytes;
    largestRequest = bytes > largestRequest ? bytes : largestRequest;
    // A refused request is still counted: with a limit of 1024, a 2048-byte request adds 1 and
    // 2048, then fails.
    return bytes <= refusedAbove;
}

inline std::size_t product (std::size_t n, std::size_t size) noexcept
{
    // Saturates instead of wrapping, so that calloc(2^63, 4) on a 64-bit target counts as SIZE_MAX
    // and is refused, rather than counting as a small product.
    return size != 0 && n > SIZE_MAX / size ? SIZE_MAX : n * size;
}

#if QUORLIN_COUNT_C_ALLOCATIONS
// malloc counts the allocation; operator new only forwards to it.
inline void* allocateBytes (std::size_t size) noexcept { return std::malloc (size); }
// The replaced aligned_alloc does the counting, so counting here would count each request twice.
inline void* allocateAlignedBytes (std::size_t align, std::size_t size) noexcept { return aligned_alloc (align, size); }
#else
inline void* allocateBytes (std::size_t size) noexcept { return count (size) ? std::malloc (size) : nullptr; }
inline void* allocateAlignedBytes (std::size_t align, std::size_t size) noexcept { return count (size) ? std::aligned_alloc (align, size) : nullptr; }
#endif

void* allocate (std::size_t size)
{
    // A zero-byte new still needs a distinct non-null pointer, so one byte is asked for.
    if (void* p = allocateBytes (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t> (alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc requires: 100 bytes at alignment
    // 64 becomes 128.
    size = (size + align - 1) / align * align;

    if (void* p = allocateAlignedBytes (align, size == 0 ? align : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : ScopedAllocationCounter (SIZE_MAX)
{
}

// Resets largestRequest so that this scope reports only its own requests. The limit takes the
// smaller of the two values, so an enclosing counter's tighter limit stays in force.
ScopedAllocationCounter::ScopedAllocationCounter (std::size_t refuseRequestsAbove) noexcept
    : startCount (allocationCount), startBytes (allocatedBytes), startLargest (largestRequest),
      startRefusedAbove (refusedAbove), wasArmed (armed)
{
    armed = true;
    largestRequest = 0;
    refusedAbove = refuseRequestsAbove < refusedAbove ? refuseRequestsAbove : refusedAbove;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    armed = wasArmed;
    // Hands the largest request back to any enclosing counter, so that it still sees requests made
    // inside this scope.
    largestRequest = largestRequest > startLargest ? largestRequest : startLargest;
    refusedAbove = startRefusedAbove;
}

std::size_t ScopedAllocationCounter::getAllocations() const noexcept
{
    // Also includes allocations made by nested counters, since all counters on a thread share the
    // same totals.
    return allocationCount - startCount;
}

std::size_t ScopedAllocationCounter::getBytes() const noexcept
{
    return allocatedBytes - startBytes;
}

std::size_t ScopedAllocationCounter::getLargestRequest() const noexcept
{
    return largestRequest;
}

#if QUORLIN_COUNT_C_ALLOCATIONS
extern "C"
{
void* malloc (std::size_t size)                 { return count (size) ? __libc_malloc (size) : nullptr; }
void* calloc (std::size_t n, std::size_t size)  { return count (product (n, size)) ? __libc_calloc (n, size) : nullptr; }
void* realloc (void* p, std::size_t size)       { return count (size) ? __libc_realloc (p, size) : nullptr; }
// Freeing is not counted and is never refused.
void free (void* p)                             { __libc_free (p); }
void* memalign (std::size_t align, std::size_t size)      { return count (size) ? __libc_memalign (align, size) : nullptr; }
void* aligned_alloc (std::size_t align, std::size_t size) { return count (size) ? __libc_memalign (align, size) : nullptr; }

int posix_memalign (void** result, std::size_t align, std::size_t size)
{
    if (! count (size))
        return ENOMEM;

    // The limit is checked first, so a refused request returns ENOMEM even when its alignment is
    // invalid.
    if (align < sizeof (void*) || (align & (align - 1)) != 0)
        return EINVAL;

    void* p = __libc_memalign (align, size);

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}
}
#endif

void* operator new (std::size_t size)                                   { return allocate (size); }
void* operator new[] (std::size_t size)                                 { return allocate (size); }
// Turns the bad_alloc from a refused or failed request into the nullptr that nothrow new promises.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)               { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return allocateAligned (size, a); }

#if ! defined(__cpp_sized_deallocation)
// Without sized deallocation (clang's default) <new> leaves these out, but
// code built with it (the standard library's) may still call them.
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

// Every new above gets its memory from malloc or aligned_alloc, so every delete form releases it
// with free.
void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept               { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept             { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept  { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
