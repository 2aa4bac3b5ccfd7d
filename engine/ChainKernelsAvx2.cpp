// Compiled with AVX2 code generation on x86-64 and reached only where the
// processor has it (ChainKernels.cpp checks), so nothing in this file may be
// shared with other translation units: see ChainKernelsImpl.h.

#include "ChainKernels.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include "ChainPacksSse.h"
#include "ChainKernelsImpl.h"

namespace
{
// Two channels in one 256-bit register, four stages each. The left channel's
// slots are lanes 0 to 3; the right channel's start one lane further round its
// half (slot j in lane 4 + (j + 1) % 4), so that one 64-bit broadcast of an
// interleaved left/right pair lands both values where they enter, lanes 0
// and 5.
struct AvxTwo
{
    static constexpr int channels = 2, slots = 4, width = 8;
    static constexpr int lane (int channel, int slot) { return channel == 0 ? slot : 4 + ((slot + 1) & 3); }

    __m256 v;

    static AvxTwo load (const float* p)  { return { _mm256_load_ps (p) }; }
    void store (float* p) const          { _mm256_store_ps (p, v); }
    static AvxTwo broadcast (float x)    { return { _mm256_set1_ps (x) }; }

    friend AvxTwo operator+ (AvxTwo a, AvxTwo b) { return { _mm256_add_ps (a.v, b.v) }; }
    friend AvxTwo operator- (AvxTwo a, AvxTwo b) { return { _mm256_sub_ps (a.v, b.v) }; }
    friend AvxTwo operator* (AvxTwo a, AvxTwo b) { return { _mm256_mul_ps (a.v, b.v) }; }

    // values[0] and values[1] are adjacent: the stretch's arrays interleave
    // the two channels.
    static AvxTwo rotateIn (AvxTwo y, const float* values)
    {
        double pair;
        __builtin_memcpy (&pair, values, sizeof pair);
        const __m256 rotated = _mm256_permute_ps (y.v, _MM_SHUFFLE (2, 1, 0, 3));
        return { _mm256_blend_ps (rotated, _mm256_castpd_ps (_mm256_set1_pd (pair)), 0x21) };
    }

    static __m256 between (AvxTwo low, AvxTwo k, AvxTwo high)
    {
        return _mm256_and_ps (_mm256_cmp_ps (low.v, k.v, _CMP_LT_OQ), _mm256_cmp_ps (k.v, high.v, _CMP_LE_OQ));
    }

    static AvxTwo select (__m256 mask, AvxTwo a, AvxTwo b) { return { _mm256_blendv_ps (b.v, a.v, mask) }; }
};

constexpr ChainKernels::Set avx2Kernels = makeSet<SseOne, AvxTwo>();
} // namespace

const ChainKernels::Set* const ChainKernels::avx2Build = &avx2Kernels;

#else

const ChainKernels::Set* const ChainKernels::avx2Build = nullptr;

#endif
