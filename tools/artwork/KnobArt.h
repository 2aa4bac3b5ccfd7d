#pragma once

#include "ArtStyle.h"

// Filmstrip frames of the rotary knobs and the mix fader. Frame i of n shows
// the proportion i / (n - 1): frame 0 is the lowest value.
namespace KnobArt
{
constexpr int knobFrameWidth = 75, knobFrameHeight = 76;
constexpr int faderFrameWidth = 34, faderFrameHeight = 168;

// Pointer sweep: 135 degrees either side of twelve o'clock.
constexpr float sweepStart = -0.75f * juce::MathConstants<float>::pi;
constexpr float sweepEnd   =  0.75f * juce::MathConstants<float>::pi;

struct KnobFace
{
    juce::String centreText;   // drawn in the cap, with a dot pointer; empty: a line pointer
    int stepMarks = 0;         // detent dots around the ring (0: none)
};

void paintKnobFrame (juce::Graphics& g, const ArtStyle::Fonts& fonts, float proportion, const KnobFace& face);

// The travel of the fader cap's centre inside its frame, which the
// background's track and scale follow.
constexpr float faderTravelTop = 14.0f, faderTravelBottom = 154.0f;

void paintFaderFrame (juce::Graphics& g, float proportion);
} // namespace KnobArt
