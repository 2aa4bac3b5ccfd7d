#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's one text face. The design calls for Arial, which Linux systems
// lack; Liberation Sans (fonts-liberation) is drawn to Arial's metrics, so
// every caption keeps the width and height the layout was made for.
namespace EditorFonts
{
inline constexpr const char* arialFace = "Liberation Sans";

inline juce::Font arial (float height, int styleFlags = juce::Font::plain)
{
    return juce::Font (arialFace, height, styleFlags);
}
} // namespace EditorFonts
