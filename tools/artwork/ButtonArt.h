#pragma once

#include "ArtStyle.h"

// The faces of the image buttons, each in its unlit (normal) and lit (down)
// state, and the small icons of the menus and the about window.
namespace ButtonArt
{
enum class Arrow { previous, next };
void paintPresetArrow (juce::Graphics& g, juce::Rectangle<float> area, Arrow direction, bool lit);

void paintHeaderButton (juce::Graphics& g, juce::Rectangle<float> area, bool lit);
void paintBypass (juce::Graphics& g, juce::Rectangle<float> area, bool lit);

enum class Symbol { invert, sync };
void paintToggle (juce::Graphics& g, juce::Rectangle<float> area, Symbol symbol, bool lit);

enum class Page { left, right, linked };
void paintPageButton (juce::Graphics& g, const ArtStyle::Fonts& fonts, juce::Rectangle<float> area, Page page, bool lit);

void paintPadlock (juce::Graphics& g, juce::Rectangle<float> area, bool closed);
void paintClose (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace ButtonArt
