#pragma once

// Measures a system the way one would on a bench: a sine in, the steady-state
// output's amplitude and phase at that frequency out. The output is fitted
// with a sine and a cosine of the input's frequency by least squares (in
// double precision), which needs no whole number of periods in the window and
// ignores harmonics and noise that are uncorrelated with the probe.

#include <cmath>
#include <complex>
#include <vector>

namespace measurement
{

inline constexpr double pi = 3.14159265358979323846;

struct SineResponse
{
    double gain;    // output amplitude over input amplitude
    double phase;   // radians, output relative to input, in (-pi, pi]

    double gainDb() const { return 20.0 * std::log10 (gain); }
};

// Wraps an angle into (-pi, pi].
inline double wrapPhase (double radians)
{
    double wrapped = std::remainder (radians, 2.0 * pi);
    return wrapped <= -pi ? wrapped + 2.0 * pi : wrapped;
}

// The input sample n: amplitude * sin (omega n), rounded to float.
inline float sineSample (double amplitude, double omega, int n)
{
    return (float) (amplitude * std::sin (omega * n));
}

// Fits output[first .. first + count) with sin and cos of omega n.
inline SineResponse fitSine (const float* output, int first, int count, double omega, double amplitude)
{
    double ss = 0.0, sc = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;

    for (int n = first; n < first + count; ++n)
    {
        const double s = std::sin (omega * n), c = std::cos (omega * n), y = output[n];
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y * s;
        yc += y * c;
    }

    // y ~ a sin + b cos = r sin (omega n + phase), with a = r cos phase, b = r sin phase.
    const double determinant = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / determinant;
    const double b = (yc * ss - ys * sc) / determinant;
    return { std::hypot (a, b) / amplitude, std::atan2 (b, a) };
}

// Feeds the sine through process(x) -> y, one sample at a time, for
// settle + length samples, and fits the last length outputs.
template <typename Process>
SineResponse measureSine (Process&& process, double omega, double amplitude, int settle, int length)
{
    std::vector<float> output ((size_t) (settle + length));

    for (int n = 0; n < settle + length; ++n)
        output[(size_t) n] = process (sineSample (amplitude, omega, n));

    return fitSine (output.data(), settle, length, omega, amplitude);
}

// H(z) = (g - z^-1) / (1 - g z^-1) evaluated on the unit circle.
inline std::complex<double> allpassResponse (double g, double omega)
{
    const auto zInverse = std::polar (1.0, -omega);
    return (g - zInverse) / (1.0 - g * zInverse);
}

} // namespace measurement
