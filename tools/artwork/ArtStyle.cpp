/*
 * Loads the two interface font faces from fixed font files and provides the shared painting
 * helpers: a lit rounded face, a recessed well, a glow and letter-spaced text. Fonts::load reads
 * each file whole and builds a typeface from its bytes, throwing instead of falling back. regular
 * and bold then derive sized fonts from those faces. Each draw helper paints straight into the
 * given Graphics, layering shadow, fill and edge strokes in a fixed order so later strokes sit
 * over earlier fills.
 */
#include "ArtStyle.h"

#include <stdexcept>

namespace ArtStyle
{
namespace
{
// Reads the whole file into memory and builds a typeface from those bytes; a missing, empty or
// unparseable file throws, so callers never receive a null face.
juce::Typeface::Ptr loadFace (const char* fileName)
{
    const juce::File file = juce::File ("/usr/share/fonts/truetype/liberation").getChildFile (fileName);
    juce::MemoryBlock data;

    // The size test also rejects a zero-length file, which would otherwise load without error and
    // give no data.
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        throw std::runtime_error (("missing font " + file.getFullPathName()
                                   + " (scripts/setup.sh installs fonts-liberation)").toStdString());

    auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    if (face == nullptr)
        throw std::runtime_error (("unreadable font " + file.getFullPathName()).toStdString());

    return face;
}
} // namespace

Fonts Fonts::load()
{
    // The regular face loads first; if it throws, the bold file is never read.
    return { loadFace ("LiberationSans-Regular.ttf"), loadFace ("LiberationSans-Bold.ttf") };
}

juce::Font Fonts::regular (float height) const  { return juce::Font (regularFace).withHeight (height); }
juce::Font Fonts::bold (float height) const     { return juce::Font (boldFace).withHeight (height); }

void drawFace (juce::Graphics& g, juce::Rectangle<float> area, float corner,
               juce::Colour top, juce::Colour bottom)
{
    juce::Path outline;
    outline.addRoundedRectangle (area, corner);

    // The shadow goes down first so the fill covers it inside the outline, leaving only the part
    // offset 1 pixel down with a 3 pixel blur showing around it.
    juce::DropShadow (Colours::shadow, 3, { 0, 1 }).drawForPath (g, outline);

    // Both gradient points have x 0, so the colour changes only with y, from the area's top to its
    // bottom.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillPath (outline);

    // A lit upper rim and a dark outline give the face its edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), 0.0f, area.getY(),
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, area.getCentreY(), false));
    // The rim fades from 16% white at the top to transparent at the vertical centre, so the lower
    // half gets no highlight; the half-pixel shift keeps it just inside the top edge.
    g.strokePath (outline, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.0f, 0.5f));
    g.setColour (Colours::faceEdge);
    g.drawRoundedRectangle (area, corner, 1.0f);
}

void drawWell (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour (Colours::well);
    g.fillRoundedRectangle (area, corner);

    // Inner shadow along the top edge.
    juce::Graphics::ScopedSaveState state (g);
    juce::Path inside;
    inside.addRoundedRectangle (area, corner);
    // Clipping to the rounded shape keeps the rectangular shadow fill below inside the well's
    // corners; the saved state restores the clip when the function returns, so the edge lines
    // drawn after it are clipped too.
    g.reduceClipRegion (inside);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, area.getY(),
                                             juce::Colours::black.withAlpha (0.0f), 0.0f, area.getY() + 6.0f, false));
    g.fillRect (area);
    g.setColour (Colours::wellEdge);
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
    g.setColour (Colours::highlight);
    // The highlight is inset by the corner radius at both ends so it stays off the curves; the int
    // cast truncates, so a bottom of 40.5 puts it on row 39.
    g.drawHorizontalLine ((int) area.getBottom() - 1, area.getX() + corner, area.getRight() - corner);
}

void drawGlow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius)
{
    // A zero offset spreads the shadow evenly on every side, giving a halo rather than a cast
    // shadow.
    juce::DropShadow (colour, radius, {}).drawForPath (g, shape);
}

void drawSpacedText (juce::Graphics& g, const juce::String& text, juce::Font font, float spacing,
                     juce::Rectangle<float> box, juce::Justification justification)
{
    // The font arrives by value, so this spacing never changes the caller's font.
    font.setExtraKerningFactor (spacing);
    g.setFont (font);
    g.drawText (text, box, justification, false);
}
} // namespace ArtStyle
