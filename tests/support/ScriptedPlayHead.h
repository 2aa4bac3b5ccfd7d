/*
 * A transport tests change between blocks: set and setLoop edit the stored info, and clearing
 * available makes getPosition report no position.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A transport the test scripts block by block.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! available)
            return {};

        return info;
    }

    // Touches playing, position and tempo only; loop settings stay as setLoop left them.
    void set (bool playing, double ppq, double bpm = 120.0)
    {
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
    }

    void setLoop (bool looping, double start = 0.0, double end = 0.0)
    {
        info.setIsLooping (looping);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints { start, end });
    }

    PositionInfo info;
    bool available = true;
};
