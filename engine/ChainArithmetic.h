#pragma once

// The engine's per-value arithmetic that more than one code path runs: the
// sweep coefficients and the soft clipper. Each path must produce these
// values to the bit, so they are written once, here.
//
// Internal linkage on purpose: the chain kernels compile this header for
// several instruction sets, and an inline function shared across those
// translation units could let the linker hand an AVX build of it to code
// that runs on any processor.

namespace
{
// The allpass coefficient of sweep frequency f, before depth: w = f / rate
// rounded to float, a = (1 - w) / (1 + w) in double precision (near 80 Hz a
// is within 0.004 of 1).
inline float allpassCoefficient (float frequency, double sampleRate) noexcept
{
    const float w = (float) ((double) frequency / sampleRate);
    return (float) ((1.0 - w) / (w + 1.0));
}

// The coefficient of the odd stages when the sweep is inverted: the same
// mapping, but scaled by depth in double precision before a single rounding.
inline float invertedStageCoefficient (float invertedFrequency, float depth, double sampleRate) noexcept
{
    const float w = (float) ((double) invertedFrequency / sampleRate);
    const double a = (1.0 - w) / (w + 1.0);
    return (float) ((double) depth * a);
}

// The odd, monotonic soft clipper: slope 0.97353 at 0, 0.76104 at 1, tends
// to +-1. A non-finite input gives NaN.
inline float softClipCurve (float u) noexcept
{
    const double x = u;
    const double m = __builtin_fabs (x);
    const double p = ((x * x * 0.215166815390934 * m + 1.05622909486427) * (x * x) + (m + 1.0)) * x;
    return (float) (p / (__builtin_fabs (p) + 1.02718982441289));
}
} // namespace
