/*
 * Loads the built plug-in library and registers it once per test binary through function-local
 * statics, then creates fresh instances and drives audio through them. library() has to load
 * before plugin() can register against it, and every makeInstance() call creates from that one
 * registration, so whichever test first needs either of them pays for the load. Signal supplies
 * reproducible per-channel material, and render() feeds it to an instance in blocks, asking for
 * coefficients before each processing call. Load, registration and creation failures are reported
 * as non-fatal gtest failures that carry the error text.
 */
#pragma once

// The built plug-in library, loaded once per test binary and registered as
// an AAX host registers it; instances run on hosts of their own.

#include "AaxHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace aaxtest
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

constexpr AAX_CTypeID controlsChunk = aaxFourCharCode ('e', 'l', 'c', 'k');
constexpr AAX_CTypeID stateChunk = aaxFourCharCode ('j', 'u', 'c', 'e');

inline AaxLibrary& library()
{
    // The lambda runs only on the first call, so every test in the binary shares one loaded
    // library, and a failure to open it is reported once, at that point.
    static std::unique_ptr<AaxLibrary> loaded = []
    {
        std::string error;
        auto opened = AaxLibrary::open (QUORLIN_PLUGIN_PATH, error);

        if (opened == nullptr)
            ADD_FAILURE() << error;

        return opened;
    }();

    return *loaded;
}

inline AaxPlugin& plugin()
{
    static std::unique_ptr<AaxPlugin> registered = []
    {
        std::string error;
        auto made = AaxPlugin::registerWith (library(), error);

        if (made == nullptr)
            ADD_FAILURE() << error;

        return made;
    }();

    return *registered;
}

inline std::unique_ptr<AaxInstance> makeInstance (acfSInt32 inputStem = AAXStemFormat::stereo,
                                                  acfSInt32 outputStem = AAXStemFormat::stereo)
{
    std::string error;
    auto instance = AaxInstance::create (plugin(), inputStem, outputStem, sampleRate, error);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // callers that need a live instance check the pointer again.
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// Deterministic test material, one vector per channel.
struct Signal
{
    std::vector<std::vector<float>> channels;

    Signal (int numChannels, int length, unsigned seed = 1)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto& channel = channels.emplace_back ((size_t) length);
            unsigned state = seed * 2654435761u + (unsigned) c;

            for (int i = 0; i < length; ++i)
            {
                state = state * 1664525u + 1013904223u;
                // Channel 0 is noise: the top 24 bits of the state divided by 2^24 lie in [0, 1),
                // and the shift moves them to [-0.5, 0.5). Every other channel is the same
                // 0.5-amplitude sine, advancing 0.01 radians per sample whatever the seed.
                channel[(size_t) i] = c == 0 ? (float) (state >> 8) / 16777216.0f - 0.5f
                                             : std::sin ((float) i * 0.01f) * 0.5f;
            }
        }
    }

    int length() const   { return channels.empty() ? 0 : (int) channels[0].size(); }

    bool allFinite() const
    {
        for (const auto& channel : channels)
            for (float x : channel)
                if (! std::isfinite (x))
                    return false;

        return true;
    }
};

// Runs the signal through the instance in calls of the given length, as a
// host does: coefficients first, then the processing procedure.
inline Signal render (AaxInstance& instance, const Signal& input, int callLength = blockSize)
{
    Signal output (instance.getNumOutputs(), input.length());

    for (int start = 0; start < input.length(); start += callLength)
    {
        // The last call may be shorter: 1000 frames at 512 give calls of 512 and 488.
        const int n = std::min (callLength, input.length() - start);
        std::vector<const float*> ins;
        std::vector<float*> outs;

        for (const auto& channel : input.channels)
            ins.push_back (channel.data() + start);

        for (auto& channel : output.channels)
            outs.push_back (channel.data() + start);

        instance.generateCoefficients();
        instance.process (ins.data(), outs.data(), n);
    }

    return output;
}
} // namespace aaxtest
