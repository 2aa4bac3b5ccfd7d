#pragma once

#include "engine/PhaserEngine.h"
#include "engine/Side.h"

// Which engine channels a side's settings reach. The left set drives both
// channels of the linked engine and the left channel of the separate one;
// the right set only the separate engine's right channel. The parameters,
// the tempo sync and the phase resets all route a side through here, so the
// pages stay in step with one another.
struct EngineRouting
{
    PhaserEngine& linkedEngine;
    PhaserEngine& separateEngine;

    // Calls apply (engine, engineSide) for each engine channel of a side
    // (Side::left or Side::right), the linked engine first.
    template <typename Apply>
    void forEachEngineOf (Side side, Apply&& apply) const
    {
        if (side == Side::left)
        {
            apply (linkedEngine, Side::both);
            apply (separateEngine, Side::left);
        }
        else
        {
            apply (separateEngine, Side::right);
        }
    }

    // The rate a side's LFO runs at now, read from the first engine the side
    // drives.
    float lfoRateOf (Side side) const
    {
        return side == Side::left ? linkedEngine.getLfoRate (Side::left)
                                  : separateEngine.getLfoRate (Side::right);
    }
};
