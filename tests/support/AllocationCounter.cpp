#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

// The framework's buffers come from malloc and calloc, not operator new, so
// the C allocator is counted too. A sanitizer brings its own allocator and
// owns these symbols; there only operator new is counted.
#if QUORLIN_COUNT_C_ALLOCATIONS
extern "C"
{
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

inline void count() noexcept
{
    if (armed)
        ++allocationCount;
}

#if QUORLIN_COUNT_C_ALLOCATIONS
// malloc counts the allocation; operator new only forwards to it.
inline void* allocateBytes (std::size_t size) noexcept { return std::malloc (size); }
inline void* allocateAlignedBytes (std::size_t align, std::size_t size) noexcept { return aligned_alloc (align, size); }
#else
inline void* allocateBytes (std::size_t size) noexcept { count(); return std::malloc (size); }
inline void* allocateAlignedBytes (std::size_t align, std::size_t size) noexcept { count(); return std::aligned_alloc (align, size); }
#endif

void* allocate (std::size_t size)
{
    if (void* p = allocateBytes (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t> (alignment);
    size = (size + align - 1) / align * align;

    if (void* p = allocateAlignedBytes (align, size == 0 ? align : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : startCount (allocationCount), wasArmed (armed)
{
    armed = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    armed = wasArmed;
}

std::size_t ScopedAllocationCounter::getAllocations() const noexcept
{
    return allocationCount - startCount;
}

#if QUORLIN_COUNT_C_ALLOCATIONS
extern "C"
{
void* malloc (std::size_t size)                 { count(); return __libc_malloc (size); }
void* calloc (std::size_t n, std::size_t size)  { count(); return __libc_calloc (n, size); }
void* realloc (void* p, std::size_t size)       { count(); return __libc_realloc (p, size); }
void free (void* p)                             { __libc_free (p); }
void* memalign (std::size_t align, std::size_t size)      { count(); return __libc_memalign (align, size); }
void* aligned_alloc (std::size_t align, std::size_t size) { count(); return __libc_memalign (align, size); }

int posix_memalign (void** result, std::size_t align, std::size_t size)
{
    count();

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
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)               { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return allocateAligned (size, a); }

void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept               { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept             { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept  { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
