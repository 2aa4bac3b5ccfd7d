/*
 * Generates named stereo test signals into an AudioData: each call sizes two zeroed channels, then
 * fills them sample by sample from the sample's time in seconds and from one noise source that
 * restarts with every call.
 */
#include "TestSignal.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr double twoPi = 6.283185307179586;

// A small deterministic noise source, so renders repeat exactly.
struct Noise
{
    std::uint32_t state = 0x12345678u;

    // One linear congruential step, wrapping modulo 2^32, then the top 24 bits scaled to [-1, 1):
    // state >> 8 spans 0 to 16777215, and dividing by 8388608 gives 0 to just under 2.
    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return (float) ((double) (state >> 8) / 8388608.0 - 1.0);
    }
};
} // namespace

const char* getTestSignalNames()
{
    return "mix (saw chord and noise, the default), noise, sine, impulse, silence";
}

bool makeTestSignal (const std::string& name, double sampleRate, double seconds, AudioData& result)
{
    // Rounded and clamped at zero: 48000 Hz for 1.5 s gives 72000 samples, and a negative length
    // gives none.
    const auto numSamples = (std::size_t) std::max (0.0, std::round (sampleRate * seconds));
    result.sampleRate = sampleRate;
    result.channels.assign (2, std::vector<float> (numSamples, 0.0f));

    Noise noise;

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        const double t = (double) i / sampleRate;
        float left = 0.0f, right = 0.0f;

        if (name == "mix")
        {
            // A bright, broadband source makes the moving notches easy to hear.
            auto saw = [t] (double hz) { const double x = t * hz; return (float) (2.0 * (x - std::floor (x)) - 1.0); };
            // Each saw spans -1 to 1, so the chord peaks at 0.3 and at 0.35 with noise; left and
            // right draw separate noise values.
            const float chord = (saw (110.0) + saw (164.81) + saw (220.5)) * 0.1f;
            left = chord + noise.next() * 0.05f;
            right = chord + noise.next() * 0.05f;
        }
        else if (name == "noise")
        {
            left = noise.next() * 0.25f;
            right = noise.next() * 0.25f;
        }
        else if (name == "sine")
        {
            left = right = (float) (0.5 * std::sin (twoPi * 1000.0 * t));
        }
        else if (name == "impulse")
        {
            // A unit click every whole second: at 48000 Hz, on samples 0, 48000 and 96000.
            left = right = (i % (std::size_t) sampleRate) == 0 ? 1.0f : 0.0f;
        }
        else if (name != "silence")
        {
            return false;
        }

        result.channels[0][i] = left;
        result.channels[1][i] = right;
    }

    return true;
}
