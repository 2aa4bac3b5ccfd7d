#pragma once

#include "ArtStyle.h"

// The editor's 700 x 340 background and the product logo. The background is
// laid out around the editor's fixed control positions: the section frames
// enclose the controls, the wells sit under the preset box, the page buttons
// and the waveform display, and the fader tracks lie exactly under the
// travel of the mix faders' caps.
namespace BackgroundArt
{
constexpr int width = 700, height = 340;

void paintBackground (juce::Graphics& g, const ArtStyle::Fonts& fonts);

// The logo: an emblem of two phase-shifted waves, "Quorlin 2" and the maker.
void paintLogo (juce::Graphics& g, const ArtStyle::Fonts& fonts, juce::Rectangle<float> area);
} // namespace BackgroundArt
