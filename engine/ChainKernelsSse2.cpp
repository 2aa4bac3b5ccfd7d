/*
 * Supplies the SSE2 kernel set from the SSE packs when compiled for SSE2; otherwise sse2Build is
 * null.
 */
#include "ChainKernels.h"

#if defined(__SSE2__)

#include "ChainPacksSse.h"
#include "ChainKernelsImpl.h"

namespace
{
constexpr ChainKernels::Set sse2Kernels = makeSet<SseOne, SseTwo>();
}

const ChainKernels::Set* const ChainKernels::sse2Build = &sse2Kernels;

#else

const ChainKernels::Set* const ChainKernels::sse2Build = nullptr;

#endif
