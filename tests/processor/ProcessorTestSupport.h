/*
 * Shared helpers for the processor tests: the sample rate and block size, index names in the fixed
 * parameter order, get and set shortcuts through getFloatParameter, a repeatable stereo test
 * signal, a bitwise float comparison and a capture of the processor's saved state.
 */
#pragma once

#include "processor/QuorlinAudioProcessor.h"
#include "tests/support/ScopedHome.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace ProcessorTests
{

inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 512;

// Index helpers in the fixed parameter order.
inline constexpr int rateL = 0, depthL = 1, phaseL = 2, stagesL = 3, feedbackL = 4, waveformL = 5,
                     invertL = 6, syncL = 7, rateR = 8, depthR = 9, phaseR = 10, stagesR = 11,
                     feedbackR = 12, waveformR = 13, invertR = 14, syncR = 15, dry = 16, wet = 17,
                     bypass = 18, numParameters = 19;

// Calls setValue, not setValueNotifyingHost, so no listener hears it; the tests read the engine
// settings right after it.
inline void setParameter (QuorlinAudioProcessor& processor, int index, float value)
{
    processor.getFloatParameter (index).setValue (value);
}

inline float getParameter (const QuorlinAudioProcessor& processor, int index)
{
    return processor.getFloatParameter (index).getValue();
}

// Deterministic test signal, different on each channel and block.
inline void fillSignal (juce::AudioBuffer<float>& buffer, int blockNumber)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // t counts samples from the start of block 0, so successive blocks continue one
            // signal; the two sines peak at 0.6 + 0.3 = 0.9, below full scale.
            const double t = (double) (blockNumber * buffer.getNumSamples() + i);
            data[i] = (float) (0.6 * std::sin (t * (0.031 + 0.017 * c)) + 0.3 * std::sin (t * 0.0023 + c));
        }
    }
}

inline bool sameBits (float a, float b)
{
    // Compares bit patterns, so a NaN equals an identical NaN and 0.0 differs from -0.0, which ==
    // would not give.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// Everything the host state carries, as the bytes the processor writes.
inline juce::MemoryBlock snapshot (QuorlinAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

using TestSupport::ScopedHome;
using TestSupport::ScratchDirectory;

} // namespace ProcessorTests
