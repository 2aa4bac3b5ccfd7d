#pragma once

#include "AllpassStage.h"

// The allpass chains of a stretch of samples in which a channel has no
// feedback. Then nothing loops back from a sample's output to the next
// sample's input, and the stages form a feed-forward pipeline: stage k works
// on sample i while stage k + 1 works on sample i - 1. The kernels run it as
// a wavefront over stages and samples, several stages per vector register,
// with every value computed by the same IEEE operations in the same order as
// the sample-by-sample loop, so results are identical to the bit.
//
// Four builds of the same kernels: plain C++ for any processor, SSE2 (the
// x86-64 baseline), and AVX2 and AVX-512 (chosen at run time where the
// processor has them).
// None of them allocates; the caller provides the work memory.
namespace ChainKernels
{
constexpr int maxStages = 32;

// Samples one call handles at most; the engine processes longer blocks in
// pieces of this length.
constexpr int maxLength = 512;

// Work memory one call needs, in floats (aligned to 64 bytes): for each
// channel a copy of the register holding its last stage at every step, and
// a ring of coefficient rows; registers of up to 16 floats.
constexpr int workFloats = 2 * (maxLength + maxStages) * 16 + 4 * 16 * 16;

// Arrays hold the channels of a stretch interleaved: channel c of sample i
// at [i * stride + c].
struct Stretch
{
    const float* input;   // what enters stage 0
    const float* even;    // coefficient of stages 0, 2, 4, ...
    const float* odd;     // coefficient of stages 1, 3, 5, ...
    int stride;           // 2 for both channels of a stereo block, else 1
    int length;           // 1..maxLength
};

struct Channel
{
    AllpassStage* stages;   // maxStages of them; those in use are updated
    int count;              // stages in use, 1..maxStages
    float* output;          // receives the last stage's output of each sample
};

// The kernels of one build.
struct Set
{
    // Both channels of a stereo stretch at once (stride 2).
    void (*runBoth) (const Stretch&, const Channel& left, const Channel& right, float* work);

    // One channel; the stretch's arrays point at its first value.
    void (*runOne) (const Stretch&, const Channel&, float* work);

    // coefficients[i * step] = allpassCoefficient (frequency[i * step]) * depth[i * step].
    void (*evenCoefficients) (const float* frequency, const float* depth, float* coefficients, int count, int step,
                              double sampleRate);

    // coefficients[i * step] = invertedStageCoefficient (...) of the same elements.
    void (*invertedCoefficients) (const float* invertedFrequency, const float* depth, float* coefficients, int count,
                                  int step, double sampleRate);

    // output[i] = softClipCurve (input[i]) for every i; returns the index of
    // the first non-finite result, or count when there is none.
    int (*clip) (const float* input, float* output, int count);
};

// The builds this program has and this processor runs; null where not.
const Set* scalarSet() noexcept;
const Set* sse2Set() noexcept;
const Set* avx2Set() noexcept;
const Set* avx512Set() noexcept;

// Each build's table, defined in its own translation unit; null where the
// build is not compiled in. Data only, so reading them runs no code of an
// instruction set the processor may lack.
extern const Set* const scalarBuild;
extern const Set* const sse2Build;
extern const Set* const avx2Build;
extern const Set* const avx512Build;
} // namespace ChainKernels
