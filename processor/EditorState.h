#pragma once

#include "ParameterTable.h"
#include "processor/ProductIdentity.h"

#include <juce_core/juce_core.h>

#include <array>

// The editor's page: the left or the right side's settings, or both sides
// linked. Stored in the host state and preset files as 0, 1 and 2.
enum class Page : int
{
    left = 0,
    right = 1,
    linked = 2
};

// What the editor reads and writes of the processor besides the parameters.
//
// Threads: the editor writes page, limiterOn, presetName and lockFlags on
// the message thread, and the host state and preset files restore them under
// the processor's callback lock, which the editor does not take; the audio
// thread reads page and limiterOn once per block; the parameters write
// bypassed and the waveform fields from whatever thread sets them.
struct EditorState
{
    static constexpr int numLockFlags = 30;

    Page page = Page::linked;
    bool limiterOn = false;
    juce::String presetName { ProductIdentity::defaultPresetName };
    std::array<bool, numLockFlags> lockFlags {};   // the randomizer's locks, by control index

    // Written by the parameters.
    bool bypassed = false;
    std::array<int, ParameterTable::numSides> waveformCode {};        // LFO code per side
    std::array<int, ParameterTable::numSides> waveformListEntry {};   // waveform list entry per side
};
