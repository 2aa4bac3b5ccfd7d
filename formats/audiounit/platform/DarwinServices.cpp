#include "DarwinServices.h"

#include <cerrno>
#include <dlfcn.h>

#if defined(__x86_64__) || defined(__i386__)
 #include <xmmintrin.h>
#endif

namespace Platform
{
void dispatch_once_f (dispatch_once_t* predicate, void* context, dispatch_function_t function)
{
    // Other callers on the same predicate wait until the first run has returned.
    std::call_once (*predicate, function, context);
}

int sysctlbyname (const char*, void*, std::size_t*, void*, std::size_t)
{
    errno = ENOENT;
    return -1;
}

UInt32 readFloatingPointControlWord() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    return _mm_getcsr();
#else
    return 0;
#endif
}

void writeFloatingPointControlWord ([[maybe_unused]] UInt32 word) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr (word);
#endif
}

void* openFramework (const char* path) noexcept
{
    // RTLD_LOCAL keeps the framework's symbols out of later process-wide lookups.
    return dlopen (path, RTLD_LAZY | RTLD_LOCAL);
}

void* lookUpFrameworkFunction (void* framework, const char* name) noexcept
{
    if (framework != nullptr)
        if (void* function = dlsym (framework, name))
            return function;

    // Reached with no framework or a name absent from it.
    return dlsym (RTLD_DEFAULT, name);
}
} // namespace Platform
