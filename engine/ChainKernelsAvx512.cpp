// Compiled with AVX-512 code generation on x86-64 and reached only where the
// processor has it (ChainKernels.cpp checks), so nothing in this file may be
// shared with other translation units: see ChainKernelsImpl.h.

#include "ChainKernels.h"

#if defined(__AVX512F__)

#include <immintrin.h>

#include "ChainPacksSse.h"
#include "ChainKernelsImpl.h"

namespace
{
// Two channels in one 512-bit register, eight stages each. The left
// channel's slots are lanes 0 to 7; the right channel's start one lane
// further round its half (slot j in lane 8 + (j + 1) % 8), so that one
// 64-bit broadcast of an interleaved left/right pair lands both values where
// they enter, lanes 0 and 9.
struct Avx512Two
{
    static constexpr int channels = 2, slots = 8, width = 16;
    static constexpr int lane (int channel, int slot) { return channel == 0 ? slot : 8 + ((slot + 1) & 7); }

    __m512 v;

    static Avx512Two load (const float* p)  { return { _mm512_load_ps (p) }; }
    void store (float* p) const             { _mm512_store_ps (p, v); }
    static Avx512Two broadcast (float x)    { return { _mm512_set1_ps (x) }; }

    friend Avx512Two operator+ (Avx512Two a, Avx512Two b) { return { _mm512_add_ps (a.v, b.v) }; }
    friend Avx512Two operator- (Avx512Two a, Avx512Two b) { return { _mm512_sub_ps (a.v, b.v) }; }
    friend Avx512Two operator* (Avx512Two a, Avx512Two b) { return { _mm512_mul_ps (a.v, b.v) }; }

    // values[0] and values[1] are adjacent: the stretch's arrays interleave
    // the two channels.
    static Avx512Two rotateIn (Avx512Two y, const float* values)
    {
        double pair;
        __builtin_memcpy (&pair, values, sizeof pair);
        const __m512i up = _mm512_set_epi32 (14, 13, 12, 11, 10, 9, 8, 15, 6, 5, 4, 3, 2, 1, 0, 7);
        // (The unmasked form trips a warning in the compiler's own header.)
        const __m512 rotated = _mm512_maskz_permutexvar_ps ((__mmask16) 0xffff, up, y.v);
        return { _mm512_mask_blend_ps ((__mmask16) 0x0201, rotated, _mm512_castpd_ps (_mm512_set1_pd (pair))) };
    }

    static __mmask16 between (Avx512Two low, Avx512Two k, Avx512Two high)
    {
        return _mm512_cmp_ps_mask (low.v, k.v, _CMP_LT_OQ) & _mm512_cmp_ps_mask (k.v, high.v, _CMP_LE_OQ);
    }

    static Avx512Two select (__mmask16 mask, Avx512Two a, Avx512Two b) { return { _mm512_mask_blend_ps (mask, b.v, a.v) }; }
};

constexpr ChainKernels::Set avx512Kernels = makeSet<SseOne, Avx512Two>();
} // namespace

const ChainKernels::Set* const ChainKernels::avx512Build = &avx512Kernels;

#else

const ChainKernels::Set* const ChainKernels::avx512Build = nullptr;

#endif
