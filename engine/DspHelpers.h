#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Straight-line mapping of x from [inMin, inMax] onto [outMin, outMax], in
// single precision and in this order of operations (scale factor, product,
// offset). No clamping: values outside the input range extrapolate.
inline float mapLinearRange (float inMin, float inMax, float outMin, float outMax, float x) noexcept
{
    return (x - inMin) * ((outMax - outMin) / (inMax - inMin)) + outMin;
}

// Copies channel 0 of source into channel 0 of destination, as many samples
// as the destination holds, and marks both buffers as holding data.
void copyChannelSamples (juce::AudioBuffer<float>& destination, juce::AudioBuffer<float>& source);
