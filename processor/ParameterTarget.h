#pragma once

#include "EditorState.h"
#include "ParameterTable.h"

#include "engine/LinearRamp.h"
#include "engine/PhaserEngine.h"

#include <array>

class FloatParameter;

// Everything of the processor that a parameter drives or consults, and all
// of it a parameter sees: both engines, the dry and wet gains, what the block
// processing reads for tempo sync, the fields the editor shows, and the
// sibling parameters. The processor builds it from its own members.
struct ParameterTarget
{
    PhaserEngine& linkedEngine;     // fed by the left set, for both channels
    PhaserEngine& separateEngine;   // fed per side
    LinearRamp& dryGain;
    LinearRamp& wetGain;

    // The Rate values for the sync note lookup, and the requests to re-align
    // the LFO phases with the transport.
    std::array<float, ParameterTable::numSides>& syncRateValue;
    bool& realignRequested;
    bool& realignPending;

    // bypassed, waveformCode and waveformListEntry.
    EditorState& editorState;

    // By index: a side's Sync value decides how its Rate applies, and
    // switching Sync off applies the Rate again.
    const std::array<FloatParameter*, ParameterTable::numParameters>& parameters;
};
