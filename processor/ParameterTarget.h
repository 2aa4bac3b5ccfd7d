#pragma once

#include "EditorState.h"
#include "EngineRouting.h"
#include "ParameterTable.h"

#include "concurrency/RelaxedAtomic.h"
#include "engine/SharedRamp.h"

#include <array>

class FloatParameter;

// Everything of the processor that a parameter drives or consults, and all
// of it a parameter sees: both engines (through the side routing), the dry
// and wet gains, what the block processing reads for tempo sync, the fields
// the editor shows, and the sibling parameters. The processor builds it from
// its own members. Every part of it takes a setter from any thread while the
// audio thread runs.
struct ParameterTarget
{
    const EngineRouting routing;   // the linked and the separate engine
    SharedRamp& dryGain;
    SharedRamp& wetGain;

    // The Rate values for the sync note lookup, and the requests to re-align
    // the LFO phases with the transport.
    std::array<RelaxedAtomic<float>, ParameterTable::numSides>& syncRateValue;
    RelaxedAtomic<bool>& realignRequested;
    RelaxedAtomic<bool>& realignPending;

    // bypassed, waveformCode and waveformListEntry.
    EditorState& editorState;

    // By index: a side's Sync value decides how its Rate applies, and
    // switching Sync off applies the Rate again.
    const std::array<FloatParameter*, ParameterTable::numParameters>& parameters;
};
