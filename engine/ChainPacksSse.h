/*
 * Gives SSE registers the same pack interface the kernel templates use: load, store, broadcast,
 * lane-wise arithmetic, rotateIn, between and select. SseOne keeps one channel's four slots in one
 * register. SseTwo keeps channel 0 in left and channel 1 in right, and runs each step through the
 * same per-register helpers, so its lanes follow the numbering 4 * channel + slot. Masks from
 * between have every bit of a lane set or clear, which is the form select depends on.
 */
#pragma once

// Packs of four stages per channel in 128-bit registers, for the SSE2 build
// (and, compiled with AVX encodings, for single channels in the AVX2 build).
// Internal linkage: see ChainKernelsImpl.h.

#include <emmintrin.h>

namespace
{
inline __m128 selectLanes (__m128 mask, __m128 a, __m128 b)
{
    // Picks a where the mask lane's bits are all set and b where they are all clear.
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

// Slot j of the channel rotated into slot j + 1, the last slot's value
// dropped and slot 0 taking value.
inline __m128 rotateInLane (__m128 y, const float* value)
{
    // The shuffle moves lane 3 to lane 0 and lanes 0 to 2 up by one, so {a, b, c, d} becomes {d,
    // a, b, c}; move_ss then replaces lane 0 with *value, giving {x, a, b, c}.
    return _mm_move_ss (_mm_shuffle_ps (y, y, _MM_SHUFFLE (2, 1, 0, 3)), _mm_load_ss (value));
}

// One channel.
struct SseOne
{
    static constexpr int channels = 1, slots = 4, width = 4;
    static constexpr int lane (int, int slot) { return slot; }

    __m128 v;

    // _mm_load_ps and _mm_store_ps need p aligned to 16 bytes.
    static SseOne load (const float* p)  { return { _mm_load_ps (p) }; }
    void store (float* p) const          { _mm_store_ps (p, v); }
    static SseOne broadcast (float x)    { return { _mm_set1_ps (x) }; }

    friend SseOne operator+ (SseOne a, SseOne b) { return { _mm_add_ps (a.v, b.v) }; }
    friend SseOne operator- (SseOne a, SseOne b) { return { _mm_sub_ps (a.v, b.v) }; }
    friend SseOne operator* (SseOne a, SseOne b) { return { _mm_mul_ps (a.v, b.v) }; }

    static SseOne rotateIn (SseOne y, const float* values) { return { rotateInLane (y.v, values) }; }

    static __m128 between (SseOne low, SseOne k, SseOne high)
    {
        // Both comparisons are false when a lane is NaN, so that lane's mask is clear.
        return _mm_and_ps (_mm_cmplt_ps (low.v, k.v), _mm_cmple_ps (k.v, high.v));
    }

    static SseOne select (__m128 mask, SseOne a, SseOne b) { return { selectLanes (mask, a.v, b.v) }; }
};

// Two channels, one register each.
struct SseTwo
{
    static constexpr int channels = 2, slots = 4, width = 8;
    static constexpr int lane (int channel, int slot) { return 4 * channel + slot; }

    __m128 left, right;

    static SseTwo load (const float* p)  { return { _mm_load_ps (p), _mm_load_ps (p + 4) }; }
    void store (float* p) const          { _mm_store_ps (p, left); _mm_store_ps (p + 4, right); }
    static SseTwo broadcast (float x)    { return { _mm_set1_ps (x), _mm_set1_ps (x) }; }

    friend SseTwo operator+ (SseTwo a, SseTwo b) { return { _mm_add_ps (a.left, b.left), _mm_add_ps (a.right, b.right) }; }
    friend SseTwo operator- (SseTwo a, SseTwo b) { return { _mm_sub_ps (a.left, b.left), _mm_sub_ps (a.right, b.right) }; }
    friend SseTwo operator* (SseTwo a, SseTwo b) { return { _mm_mul_ps (a.left, b.left), _mm_mul_ps (a.right, b.right) }; }

    static SseTwo rotateIn (SseTwo y, const float* values)
    {
        // The right register is channel 1, so it takes values[1].
        return { rotateInLane (y.left, values), rotateInLane (y.right, values + 1) };
    }

    struct Mask { __m128 left, right; };

    static Mask between (SseTwo low, SseTwo k, SseTwo high)
    {
        return { SseOne::between ({ low.left }, { k.left }, { high.left }),
                 SseOne::between ({ low.right }, { k.right }, { high.right }) };
    }

    static SseTwo select (const Mask& mask, SseTwo a, SseTwo b)
    {
        return { selectLanes (mask.left, a.left, b.left), selectLanes (mask.right, a.right, b.right) };
    }
};
} // namespace
