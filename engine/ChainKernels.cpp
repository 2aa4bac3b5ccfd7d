#include "ChainKernels.h"

namespace ChainKernels
{
const Set* scalarSet() noexcept
{
    return scalarBuild;
}

const Set* sse2Set() noexcept
{
    return sse2Build;
}

const Set* avx2Set() noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Asked here, in code built for any x86-64 processor, before anything of
    // the AVX2 build runs. The check includes the operating system's support
    // for the wide registers.
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();

    return supported ? avx2Build : nullptr;
#else
    return avx2Build;
#endif
}
} // namespace ChainKernels
