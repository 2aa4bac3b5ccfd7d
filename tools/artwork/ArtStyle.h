#pragma once

#include <juce_graphics/juce_graphics.h>

// The one palette and the shared drawing helpers of every generated image,
// so that knobs, buttons and the background read as one instrument.
namespace ArtStyle
{
namespace Colours
{
    inline const juce::Colour backgroundTop    { 0xff1f2123 };
    inline const juce::Colour backgroundBottom { 0xff151617 };
    inline const juce::Colour headerTop        { 0xff2a2d30 };
    inline const juce::Colour headerBottom     { 0xff1d1f21 };
    inline const juce::Colour panel            { 0xff1a1c1e };
    inline const juce::Colour panelEdge        { 0xff2d3135 };
    inline const juce::Colour well             { 0xff0f1112 };
    inline const juce::Colour wellEdge         { 0xff08090a };
    inline const juce::Colour faceTop          { 0xff393d42 };
    inline const juce::Colour faceBottom       { 0xff24272a };
    inline const juce::Colour faceEdge         { 0xff101213 };
    inline const juce::Colour symbolOff        { 0xff687076 };
    inline const juce::Colour caption          { 0xff7d858a };
    inline const juce::Colour label            { 0xff9aa1a4 };
    inline const juce::Colour title            { 0xffc9ced3 };
    inline const juce::Colour accent           { 0xff4abbcb };
    inline const juce::Colour accentBright     { 0xff8fe3ee };
    inline const juce::Colour accentDeep       { 0xff1f6570 };
    inline const juce::Colour highlight        { 0x14ffffff };
    inline const juce::Colour shadow           { 0x99000000 };
}

// Liberation Sans (Arial's metrics) from the files scripts/setup.sh installs;
// a missing file is an error, never a silent fallback that would change the
// bytes of the images.
struct Fonts
{
    static Fonts load();   // throws std::runtime_error when a face is missing

    juce::Font regular (float height) const;
    juce::Font bold (float height) const;

    juce::Typeface::Ptr regularFace, boldFace;
};

// A rounded face lit from above, the body of every button.
void drawFace (juce::Graphics& g, juce::Rectangle<float> area, float corner,
               juce::Colour top, juce::Colour bottom);

// A recessed well: dark fill, a shadowed upper edge and a faint lower rim.
void drawWell (juce::Graphics& g, juce::Rectangle<float> area, float corner);

// A soft halo around a shape, for lit states.
void drawGlow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius);

// Text with letter spacing, centred in a box.
void drawSpacedText (juce::Graphics& g, const juce::String& text, juce::Font font, float spacing,
                     juce::Rectangle<float> box, juce::Justification justification);
} // namespace ArtStyle
