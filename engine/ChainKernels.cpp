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

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Asked here, in code built for any x86-64 processor, before anything of the
// wider builds runs. The checks include the operating system's support for
// the wide registers.
namespace
{
struct Support
{
    bool avx2, avx512;

    Support() noexcept
    {
        __builtin_cpu_init();
        avx2 = __builtin_cpu_supports ("avx2") != 0;
        avx512 = __builtin_cpu_supports ("avx512f") != 0;
    }
};

const Support& support() noexcept
{
    static const Support s;
    return s;
}
} // namespace

const Set* avx2Set() noexcept
{
    return support().avx2 ? avx2Build : nullptr;
}

const Set* avx512Set() noexcept
{
    return support().avx512 ? avx512Build : nullptr;
}
#else
const Set* avx2Set() noexcept
{
    return avx2Build;
}

const Set* avx512Set() noexcept
{
    return avx512Build;
}
#endif
} // namespace ChainKernels
