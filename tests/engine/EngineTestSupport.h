#pragma once

// Helpers the engine tests share: settings applied alike to the engine and
// the reference model, test signals, and comparison to the bit.

#include "engine/PhaserEngine.h"
#include "ReferencePhaser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace EngineTests
{
// Settings of one channel, applied alike to the engine and the reference.
struct ChannelSettings
{
    int stages = 16;
    int code = 0;
    bool invert = false;
    float rate = 1.0f, depth = 0.5f, feedback = 0.0f, phase = 0.0f;
};

inline void apply (PhaserEngine& engine, reference::Phaser& model, int channel, const ChannelSettings& s)
{
    const auto side = static_cast<Side> (channel);
    engine.setStages (s.stages, side);
    engine.setWaveform (s.code, side);
    engine.setInvert (s.invert, side);
    engine.setRate (side, s.rate);
    engine.setDepth (side, s.depth);
    engine.setFeedback (side, s.feedback);
    engine.setPhase (side, s.phase);

    auto& m = model.channel[channel];
    m.stages = s.stages;
    m.code = s.code;
    m.invert = s.invert;
    m.lfo.setRate (s.rate);
    m.depth.setTarget (s.depth);
    m.feedback.setTarget (s.feedback);
    if (s.phase != 0.0f)
        m.lfo.setPhase (s.phase);
}

inline std::vector<float> testSignal (int length, int seed)
{
    juce::Random random (seed);
    std::vector<float> signal ((size_t) length);
    for (auto& x : signal)
        x = random.nextFloat() * 1.6f - 0.8f;
    return signal;
}

// Runs the engine over a signal in blocks of the given length.
inline void runEngine (PhaserEngine& engine, std::vector<float>& left, std::vector<float>& right, int blockSize)
{
    const int length = (int) left.size();

    for (int start = 0; start < length; start += blockSize)
    {
        const int n = std::min (blockSize, length - start);
        float* channels[] = { left.data() + start, right.data() + start };
        juce::AudioBuffer<float> block (channels, 2, n);
        engine.process (block);
    }
}

inline uint32_t bitsOf (float x)
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

inline void expectBitIdentical (const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ (bitsOf (actual[i]), bitsOf (expected[i]))
            << what << ", sample " << i << ": " << actual[i] << " vs " << expected[i];
}
} // namespace EngineTests
