// A ramp retargeted from another thread takes the target over only before its
// next value. Whatever is set between two values must come out exactly as if
// each target had reached a plain LinearRamp at once.

#include "engine/LinearRamp.h"
#include "engine/SharedRamp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// One step of a script: set these targets, optionally reset, then draw values.
struct Step
{
    std::vector<float> targets;
    int values = 0;
    bool reset = false;
};

struct Script
{
    const char* name;
    std::vector<Step> steps;
};
} // namespace

TEST (SharedRamp, TargetsSetBetweenValuesActAsIfTakenAtOnce)
{
    const Script scripts[] = {
        { "one change", { { { 0.7f }, 500 } } },
        { "two changes, the last wins", { { { 0.2f, 0.9f }, 500 } } },
        { "back to the target in progress restarts the ramp", { { { 0.7f }, 100 }, { { 0.3f, 0.7f }, 500 } } },
        { "the target in progress again keeps its course", { { { 0.7f }, 100 }, { { 0.7f }, 500 } } },
        { "back to a settled target", { { { 0.7f }, 500 }, { { 0.1f, 0.7f }, 500 } } },
        { "NaN is always a change", { { { quietNaN }, 3 }, { { quietNaN }, 3 }, { { 0.5f }, 500 } } },
        { "reset takes what was set before it", { { { 0.4f }, 0, true }, { {}, 10 }, { { 0.6f }, 0, true }, { { 0.2f }, 500 } } },
    };

    for (const auto& script : scripts)
    {
        LinearRamp plain (0.01f);
        SharedRamp shared (0.01f);
        plain.reset (44100.0, 0.01);
        shared.reset (44100.0, 0.01);

        int drawn = 0;

        for (const auto& step : script.steps)
        {
            for (float target : step.targets)
            {
                plain.setTarget (target);
                shared.setTarget (target);
            }

            if (step.reset)
            {
                plain.reset (48000.0, 0.01);
                shared.reset (48000.0, 0.01);
            }

            for (int i = 0; i < step.values; ++i, ++drawn)
            {
                const float expected = plain.getNextValue();
                const float value = shared.getNextValue();
                ASSERT_TRUE (sameBits (value, expected)) << script.name << ", value " << drawn << ": " << value
                                                         << " instead of " << expected;
            }

            EXPECT_TRUE (sameBits (shared.getTarget(), plain.getTarget())) << script.name;
        }

        EXPECT_EQ (shared.getRamp().getCountdown(), plain.getCountdown()) << script.name;
    }
}
