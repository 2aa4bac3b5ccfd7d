#pragma once

// Everything the processor's state is written from, read directly:
// parameter values by their bits, and the editor settings it carries. Equal
// snapshots mean equal states, at a fraction of the cost of writing them.

#include "processor/QuorlinAudioProcessor.h"

#include <array>
#include <cstdint>
#include <cstring>

struct ProcessorSnapshot
{
    std::array<std::uint32_t, ParameterTable::numParameters> parameterBits {};
    bool limiterOn = false;
    Page page = Page::linked;
    juce::String presetName;
    std::array<bool, QuorlinAudioProcessor::numLockFlags> lockFlags {};

    explicit ProcessorSnapshot (const QuorlinAudioProcessor& processor)
    {
        for (int i = 0; i < ParameterTable::numParameters; ++i)
        {
            const float value = processor.getFloatParameter (i).getValue();
            std::memcpy (&parameterBits[(size_t) i], &value, sizeof (value));
        }

        limiterOn = processor.editorState.limiterOn;
        page = processor.editorState.page;
        presetName = processor.editorState.presetName.get();

        for (size_t k = 0; k < lockFlags.size(); ++k)
            lockFlags[k] = processor.editorState.lockFlags[k];
    }

    bool operator== (const ProcessorSnapshot& other) const
    {
        return parameterBits == other.parameterBits && limiterOn == other.limiterOn && page == other.page
            && presetName == other.presetName && lockFlags == other.lockFlags;
    }
};
