#pragma once

// The chain kernels, written once over a "pack": a few stages of one or two
// channels side by side, as one vector register or plain floats. Each build
// (ChainKernelsScalar.cpp, ...Sse2.cpp, ...Avx2.cpp, ...Avx512.cpp) supplies
// its packs and instantiates these templates. Everything here has internal
// linkage, so no build's code can stand in for another's at link time; for
// the same reason it takes nothing from the standard library but types.
//
// A pack type P provides:
//   channels, slots, width       channels, stages per channel, floats in memory
//   lane (c, j)                  memory position of channel c's slot j
//   load, store, broadcast, +, -, *
//   rotateIn (y, values)         each channel's slots moved up by one, slot 0
//                                taking values[c]
//   between (lo, k, hi), select  lanes with lo < k <= hi; a lane-wise choice

#include "ChainArithmetic.h"
#include "ChainKernels.h"

#include <cstddef>
#include <utility>

namespace
{
using ChainKernels::Channel;
using ChainKernels::Stretch;

// Coefficient rows kept for the registers still to use them: a ring of more
// rows than the largest register count, stored twice over so that the rows a
// step reads lie at fixed offsets below the newest.
constexpr int ringRows = 16;

// The bound of an array counted in int: registers, stages and lanes are
// ints like every other count of the engine, an array's extent is a size.
template <int N>
constexpr std::size_t arrayBound = static_cast<std::size_t> (N);

#if defined(__GNUC__)
#define CHAIN_INLINE inline __attribute__ ((always_inline))
#else
#define CHAIN_INLINE inline
#endif

// Calls f with each register number as a constant, from the last down (or
// up), so that every register is a named value the compiler keeps in a
// vector register rather than an array element in memory.
template <int R, typename F, int... r>
CHAIN_INLINE void forRegistersDown (F&& f, std::integer_sequence<int, r...>)
{
    (f (std::integral_constant<int, R - 1 - r>()), ...);
}

template <int R, typename F>
CHAIN_INLINE void forRegistersDown (F&& f)
{
    forRegistersDown<R> (f, std::make_integer_sequence<int, R>());
}

template <int R, typename F, int... r>
CHAIN_INLINE void forRegistersUp (F&& f, std::integer_sequence<int, r...>)
{
    (f (std::integral_constant<int, r>()), ...);
}

template <int R, typename F>
CHAIN_INLINE void forRegistersUp (F&& f)
{
    forRegistersUp<R> (f, std::make_integer_sequence<int, R>());
}

template <typename P>
CHAIN_INLINE P allpassStep (const P& y1, const P& x, const P& g, const P& x1, const P& plus, const P& minus)
{
    // The stage's arithmetic, operation for operation: (y1 + x) g - x1, then
    // the denormal guard's two additions.
    const P y = (y1 + x) * g - x1;
    return (y + plus) + minus;
}

// The wavefront: register r holds stage j R + r of every channel in slot j,
// and at step t that stage works on sample t - (j R + r). Its input is what
// stage j R + r - 1 produced at step t - 1: the same slot of register r - 1,
// or for register 0 the slot below in register R - 1.
//
// Coefficient row u of a parity holds, in slot j, that parity's coefficient
// of sample u - j R: what register r needs at step u + r. All stages of a
// register share one parity because R is even.
template <typename P>
CHAIN_INLINE float* coefficientRow (float* ring, int u, int parity)
{
    return ring + ((u & (ringRows - 1)) * 2 + parity) * P::width;
}

// One step. y and x1 hold each stage's last output and input. Registers are
// updated from the last down so each still reads its neighbour's value of
// the previous step. Masked steps (filling and draining the pipeline) update
// only the stages that have a sample at this step: those whose number
// (stageIndex) lies in (low, high].
template <typename P, int R, bool masked, bool oneParity>
CHAIN_INLINE void pipelineStep (P (&y)[arrayBound<R>], P (&x1)[arrayBound<R>], float* ring, int t, const float* input,
                                const float* even, const float* odd, const P* stageIndex, const P& low, const P& high,
                                const P& plus, const P& minus)
{
    constexpr int W = P::width;
    float* newest = coefficientRow<P> (ring, t, 0);
    const float* oldest = coefficientRow<P> (ring, t - R, 0);

    const P evenRow = P::rotateIn (P::load (oldest), even);
    evenRow.store (newest);
    evenRow.store (newest + ringRows * 2 * W);

    // Without an inverted sweep both parities share their coefficients.
    if constexpr (! oneParity)
    {
        const P oddRow = P::rotateIn (P::load (oldest + W), odd);
        oddRow.store (newest + W);
        oddRow.store (newest + ringRows * 2 * W + W);
    }

    const P first = P::rotateIn (y[R - 1], input);

    // The second copy of the ring puts row t - r at (ringRows - r) rows
    // below the newest row's second copy.
    const float* below = newest + ringRows * 2 * W;

    forRegistersDown<R> ([&] (auto registerNumber)
    {
        constexpr int r = decltype (registerNumber)::value;
        const P x = r > 0 ? y[r > 0 ? r - 1 : 0] : first;
        const P g = r == 0 ? evenRow : P::load (below - r * 2 * W + (oneParity ? 0 : (r & 1) * W));
        const P out = allpassStep (y[r], x, g, x1[r], plus, minus);

        if constexpr (masked)
        {
            const auto active = P::between (low, stageIndex[r], high);
            y[r] = P::select (active, out, y[r]);
            x1[r] = P::select (active, x, x1[r]);
        }
        else
        {
            y[r] = out;
            x1[r] = x;
        }
    });
}

template <typename P, int R>
CHAIN_INLINE void storeRegister (const P (&y)[arrayBound<R>], int r, float* to)
{
    forRegistersUp<R> ([&] (auto registerNumber)
    {
        if (decltype (registerNumber)::value == r)
            y[decltype (registerNumber)::value].store (to);
    });
}

// Runs P::channels channels through their stages over one stretch. The
// arrays of the stretch hold the channels interleaved (P::channels values per
// sample, each at its channel's offset). Each step keeps the register that
// holds a channel's last stage; with DumpRegister >= 0 that is the same
// register for every channel.
template <typename P, int R, int DumpRegister, bool oneParity>
void runPipeline (const Stretch& stretch, const Channel* const* channels, float* work)
{
    constexpr int C = P::channels;
    constexpr int W = P::width;
    static_assert (R % 2 == 0 && R * P::slots <= ChainKernels::maxStages, "stages must fit the stage arrays");

    alignas (64) float yMemory[arrayBound<R>][arrayBound<W>], xMemory[arrayBound<R>][arrayBound<W>],
        indexMemory[arrayBound<R>][arrayBound<W>];

    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            for (int j = 0; j < P::slots; ++j)
            {
                const int k = j * R + r;
                const AllpassStage& s = channels[c]->stages[k];
                yMemory[r][P::lane (c, j)] = s.y1;
                xMemory[r][P::lane (c, j)] = s.x1;
                indexMemory[r][P::lane (c, j)] = (float) k;
            }

    P y[arrayBound<R>], x1[arrayBound<R>], stageIndex[arrayBound<R>];

    forRegistersUp<R> ([&] (auto registerNumber)
    {
        constexpr int r = decltype (registerNumber)::value;
        y[r] = P::load (yMemory[r]);
        x1[r] = P::load (xMemory[r]);
        stageIndex[r] = P::load (indexMemory[r]);
    });

    float* ring = work;
    const P plus = P::broadcast (0.1f), minus = P::broadcast (-0.1f);

    for (int i = 0; i < ringRows * 4 * W; ++i)
        work[i] = 0.0f;

    int longest = 0;
    int lastRegister[arrayBound<C>], lastSlot[arrayBound<C>];
    float* dumps[arrayBound<C>];

    for (int c = 0; c < C; ++c)
    {
        const int last = channels[c]->count - 1;
        lastRegister[c] = last % R;
        lastSlot[c] = last / R;
        longest = longest > last + 1 ? longest : last + 1;
        dumps[c] = work + ringRows * 4 * W + c * (ChainKernels::maxLength + ChainKernels::maxStages) * W;
    }

    const int length = stretch.length;
    const int stride = stretch.stride;
    const int steps = length + longest - 1;
    const float nothing[2] = { 0.0f, 0.0f };

    auto dump = [&] (int t)
    {
        if constexpr (DumpRegister >= 0)
        {
            y[DumpRegister].store (dumps[0] + t * W);
        }
        else
        {
            for (int c = 0; c < C; ++c)
                storeRegister<P, R> (y, lastRegister[c], dumps[c] + t * W);
        }
    };

    auto maskedStep = [&] (int t)
    {
        const bool feeding = t < length;
        const P low = P::broadcast ((float) (t - length)), high = P::broadcast ((float) t);
        pipelineStep<P, R, true, oneParity> (y, x1, ring, t, feeding ? stretch.input + t * stride : nothing,
                                              feeding ? stretch.even + t * stride : nothing,
                                              feeding ? stretch.odd + t * stride : nothing, stageIndex, low, high,
                                              plus, minus);
        dump (t);
    };

    const int filled = longest - 1 < length ? longest - 1 : length;
    int t = 0;

    for (; t < filled; ++t)
        maskedStep (t);

    for (; t < length; ++t)
    {
        pipelineStep<P, R, false, oneParity> (y, x1, ring, t, stretch.input + t * stride, stretch.even + t * stride,
                                               stretch.odd + t * stride, stageIndex, plus, plus, plus, minus);
        dump (t);
    }

    for (; t < steps; ++t)
        maskedStep (t);

    // The last stage of channel c finishes sample i at step i + count - 1.
    for (int c = 0; c < C; ++c)
    {
        const float* from = dumps[DumpRegister >= 0 ? 0 : c] + (channels[c]->count - 1) * W + P::lane (c, lastSlot[c]);
        float* out = channels[c]->output;

        for (int i = 0; i < length; ++i)
            out[i] = from[i * W];
    }

    forRegistersUp<R> ([&] (auto registerNumber)
    {
        constexpr int r = decltype (registerNumber)::value;
        y[r].store (yMemory[r]);
        x1[r].store (xMemory[r]);
    });

    // Stages past a channel's count only carried values through; theirs stay.
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            for (int j = 0; j < P::slots; ++j)
            {
                const int k = j * R + r;

                if (k < channels[c]->count)
                {
                    AllpassStage& s = channels[c]->stages[k];
                    s.y1 = yMemory[r][P::lane (c, j)];
                    s.x1 = xMemory[r][P::lane (c, j)];
                }
            }
}

template <typename P, int R>
void runPipeline (const Stretch& stretch, const Channel* const* channels, float* work)
{
    // Counts that fill their registers end in the last one, which the next
    // step rotates anyway: the common case, kept free of the general choice.
    bool lastInLast = true;

    for (int c = 0; c < P::channels; ++c)
        lastInLast = lastInLast && (channels[c]->count - 1) % R == R - 1;

    const bool oneParity = stretch.odd == stretch.even;

    if (lastInLast)
    {
        if (oneParity)
            runPipeline<P, R, R - 1, true> (stretch, channels, work);
        else
            runPipeline<P, R, R - 1, false> (stretch, channels, work);
    }
    else
    {
        if (oneParity)
            runPipeline<P, R, -1, true> (stretch, channels, work);
        else
            runPipeline<P, R, -1, false> (stretch, channels, work);
    }
}

// The fewest registers (an even number) that hold the longest chain.
template <typename P, int R = 2>
void runChannels (const Stretch& stretch, const Channel* const* channels, float* work)
{
    int longest = 0;

    for (int c = 0; c < P::channels; ++c)
        longest = longest > channels[c]->count ? longest : channels[c]->count;

    if constexpr ((R + 2) * P::slots <= ChainKernels::maxStages)
    {
        if (longest > R * P::slots)
        {
            runChannels<P, R + 2> (stretch, channels, work);
            return;
        }
    }

    runPipeline<P, R> (stretch, channels, work);
}

template <typename Both>
void runBoth (const Stretch& stretch, const Channel& left, const Channel& right, float* work)
{
    const Channel* channels[] = { &left, &right };
    runChannels<Both> (stretch, channels, work);
}

template <typename One>
void runOne (const Stretch& stretch, const Channel& channel, float* work)
{
    const Channel* channels[] = { &channel };
    runChannels<One> (stretch, channels, work);
}

void evenCoefficients (const float* frequency, const float* depth, float* coefficients, int count, int step,
                       double sampleRate)
{
    if (step == 1)
    {
        for (int i = 0; i < count; ++i)
            coefficients[i] = allpassCoefficient (frequency[i], sampleRate) * depth[i];
    }
    else
    {
        for (int i = 0; i < count * step; i += step)
            coefficients[i] = allpassCoefficient (frequency[i], sampleRate) * depth[i];
    }
}

void invertedCoefficients (const float* invertedFrequency, const float* depth, float* coefficients, int count,
                           int step, double sampleRate)
{
    if (step == 1)
    {
        for (int i = 0; i < count; ++i)
            coefficients[i] = invertedStageCoefficient (invertedFrequency[i], depth[i], sampleRate);
    }
    else
    {
        for (int i = 0; i < count * step; i += step)
            coefficients[i] = invertedStageCoefficient (invertedFrequency[i], depth[i], sampleRate);
    }
}

int clip (const float* input, float* output, int count)
{
    int nonFinite = 0;

    // The clipper's result is NaN exactly when it is not finite.
    for (int i = 0; i < count; ++i)
    {
        const float out = softClipCurve (input[i]);
        output[i] = out;
        nonFinite |= out != out;
    }

    if (nonFinite == 0)
        return count;

    for (int i = 0; i < count; ++i)
        if (output[i] != output[i])
            return i;

    return count;
}

template <typename One, typename Both>
constexpr ChainKernels::Set makeSet()
{
    return { &runBoth<Both>, &runOne<One>, &evenCoefficients, &invertedCoefficients, &clip };
}
} // namespace
