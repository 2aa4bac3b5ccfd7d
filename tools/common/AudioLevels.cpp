/*
 * Pools every sample of every channel into one peak and one RMS, and converts a linear gain to
 * dBFS.
 */
#include "AudioLevels.h"

#include <algorithm>
#include <cmath>

AudioLevels measureLevels (const AudioData& audio)
{
    AudioLevels levels;
    double sumOfSquares = 0.0;
    std::size_t count = 0;

    for (const auto& channel : audio.channels)
        for (float x : channel)
        {
            levels.peak = std::max (levels.peak, (double) std::abs (x));
            sumOfSquares += (double) x * x;
            ++count;
        }

    // Empty audio gives an RMS of 0, not a division by zero.
    levels.rms = count > 0 ? std::sqrt (sumOfSquares / (double) count) : 0.0;
    return levels;
}

double toDecibels (double gain)
{
    return gain > 0.0 ? 20.0 * std::log10 (gain) : -INFINITY;
}
