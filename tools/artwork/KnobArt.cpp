/*
 * Renders single filmstrip frames for the rotary knobs and the mix fader. paintKnobFrame maps the
 * proportion linearly onto the pointer angle. It then layers the ring, the optional step dots, the
 * body, the pointer and the optional centre text, each covering the ones before. All knob geometry
 * is fixed around one centre point. onCircle and addCentredArc both measure angles clockwise from
 * twelve o'clock, so points and arcs agree. paintFaderFrame places the cap between the shared
 * travel constants and draws the lit track below it.
 */
#include "KnobArt.h"

namespace KnobArt
{
namespace
{
using namespace ArtStyle;

constexpr float centreX = knobFrameWidth * 0.5f;
constexpr float centreY = 38.0f;
constexpr float ringRadius = 31.0f;
constexpr float bodyRadius = 23.5f;
constexpr float capRadius = 17.5f;

juce::Point<float> onCircle (float radius, float angle)
{
    // Because y grows downwards, sin gives x and minus cos gives y. Example: angle pi / 2 gives
    // (centreX + radius, centreY), three o'clock.
    return { centreX + radius * std::sin (angle), centreY - radius * std::cos (angle) };
}

juce::Path arc (float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc (centreX, centreY, radius, radius, 0.0f, from, to, true);
    return p;
}

void paintRing (juce::Graphics& g, float angle)
{
    // A dark 4 px track covers the whole sweep, and a faint 0.7 px highlight runs 2.5 px outside
    // it.
    const juce::PathStrokeType track (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour (juce::Colour (0xff0b0c0d));
    g.strokePath (arc (ringRadius, sweepStart, sweepEnd), track);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.strokePath (arc (ringRadius + 2.5f, sweepStart, sweepEnd), juce::PathStrokeType (0.7f));

    // The 0.001 margin sends proportion 0, where the angle equals sweepStart exactly, to the cap
    // branch instead of building an empty arc.
    if (angle > sweepStart + 0.001f)
    {
        juce::Path lit;
        track.createStrokedPath (lit, arc (ringRadius, sweepStart, angle));
        drawGlow (g, lit, Colours::accent.withAlpha (0.55f), 5);
        // The gradient runs from the deep colour at the sweep's start to the accent at the current
        // angle, so the tip is always the brightest part, whatever the length.
        g.setGradientFill (juce::ColourGradient (Colours::accentDeep, onCircle (ringRadius, sweepStart),
                                                 Colours::accent, onCircle (ringRadius, angle), false));
        g.fillPath (lit);
    }
    else
    {
        // At the lowest value a small lit cap still marks where the sweep starts.
        const auto start = onCircle (ringRadius, sweepStart);
        g.setColour (Colours::accentDeep);
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (start));
    }
}

void paintStepMarks (juce::Graphics& g, int steps, float proportion)
{
    // 'lit' is the index of the mark nearest the value. Example: 5 steps at proportion 0.6 gives
    // round(2.4) = 2, so marks 0 and 1 show at 55%, mark 2 at full and marks 3 and 4 dim. steps
    // must exceed 1, which paintKnobFrame checks.
    const int lit = juce::roundToInt (proportion * (float) (steps - 1));

    for (int i = 0; i < steps; ++i)
    {
        // The marks are spread evenly, with the first on sweepStart and the last on sweepEnd.
        const float a = sweepStart + (sweepEnd - sweepStart) * (float) i / (float) (steps - 1);
        const auto c = onCircle (ringRadius + 4.6f, a);
        g.setColour (i <= lit ? Colours::accent.withAlpha (i == lit ? 1.0f : 0.55f) : Colours::symbolOff.withAlpha (0.5f));
        g.fillEllipse (juce::Rectangle<float> (1.8f, 1.8f).withCentre (c));
    }
}

void paintBody (juce::Graphics& g)
{
    const auto body = juce::Rectangle<float> (bodyRadius * 2.0f, bodyRadius * 2.0f).withCentre ({ centreX, centreY });
    juce::Path bodyPath;
    bodyPath.addEllipse (body);

    // The shadow is drawn 3 px down before the body is filled, so it shows only around the body.
    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 7, { 0, 3 }).drawForPath (g, bodyPath);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4f55), centreX, body.getY(),
                                             juce::Colour (0xff1b1d20), centreX, body.getBottom(), false));
    g.fillPath (bodyPath);

    // Knurled skirt: fine radial grooves between the body's edge and the cap.
    for (int i = 0; i < 48; ++i)
    {
        // There are 48 grooves, 7.5 degrees apart. Each runs from 1.5 px outside the cap to 1 px
        // inside the body's edge.
        const float a = juce::MathConstants<float>::twoPi * (float) i / 48.0f;
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.drawLine (juce::Line<float> (onCircle (capRadius + 1.5f, a), onCircle (bodyRadius - 1.0f, a)), 0.7f);
    }

    g.setColour (juce::Colours::black.withAlpha (0.9f));
    g.drawEllipse (body, 1.0f);
    // The white gradient fades to nothing at the centre height, so the 1 px inner rim is lit only
    // on its upper half.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.28f), centreX, body.getY(),
                                             juce::Colours::white.withAlpha (0.0f), centreX, centreY, false));
    g.drawEllipse (body.reduced (1.0f), 1.0f);

    // Slightly concave cap: the gradient runs the other way.
    const auto cap = juce::Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre ({ centreX, centreY });
    // The cap's gradient is darker at the top and lighter at the bottom, the reverse of the
    // body's.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff25282b), centreX, cap.getY(),
                                             juce::Colour (0xff3a3e43), centreX, cap.getBottom(), false));
    g.fillEllipse (cap);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (cap, 0.8f);
}

void paintPointer (juce::Graphics& g, float angle, bool dotOnly)
{
    juce::Path pointer;

    // The dot sits at radius 20.3, out on the skirt, so it stays clear of the centre text. The
    // line pointer runs from radius 6 to 20.5.
    if (dotOnly)
        pointer.addEllipse (juce::Rectangle<float> (4.4f, 4.4f).withCentre (onCircle (bodyRadius - 3.2f, angle)));
    else
    {
        juce::Path line;
        line.startNewSubPath (onCircle (6.0f, angle));
        line.lineTo (onCircle (bodyRadius - 3.0f, angle));
        juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (pointer, line);
    }

    drawGlow (g, pointer, Colours::accent.withAlpha (0.7f), 4);
    g.setColour (Colours::accentBright);
    g.fillPath (pointer);
}
} // namespace

void paintKnobFrame (juce::Graphics& g, const ArtStyle::Fonts& fonts, float proportion, const KnobFace& face)
{
    // The proportion is not clamped. Example: 0.5 gives angle 0, twelve o'clock.
    const float angle = sweepStart + (sweepEnd - sweepStart) * proportion;

    paintRing (g, angle);

    // stepMarks of 0 or 1 draws no marks, which also keeps paintStepMarks from dividing by zero.
    if (face.stepMarks > 1)
        paintStepMarks (g, face.stepMarks, proportion);

    paintBody (g);
    // The pointer is painted after the body so it lies on the cap. Any text chooses the dot
    // pointer.
    paintPointer (g, angle, face.centreText.isNotEmpty());

    if (face.centreText.isNotEmpty())
    {
        // Text longer than three characters drops from 13 px to 9 px, so it fits the 35 px wide
        // box over the cap.
        const float height = face.centreText.length() > 3 ? 9.0f : 13.0f;
        g.setColour (Colours::accentBright.withAlpha (0.92f));
        g.setFont (fonts.bold (height));
        g.drawText (face.centreText, juce::Rectangle<float> (capRadius * 2.0f, 16.0f).withCentre ({ centreX, centreY + 0.5f }),
                    juce::Justification::centred, false);
    }
}

void paintFaderFrame (juce::Graphics& g, float proportion)
{
    const float centre = faderFrameWidth * 0.5f;
    // Proportion 0 puts the cap's centre at 154, the bottom of travel, and 1 puts it at 14.
    // Example: 0.5 gives 84.
    const float capY = faderTravelBottom - (faderTravelBottom - faderTravelTop) * proportion;

    // The lit part of the track, from the bottom up to the cap.
    const auto lit = juce::Rectangle<float> (centre - 1.5f, capY, 3.0f, faderTravelBottom - capY + 2.0f);
    juce::Path litPath;
    litPath.addRoundedRectangle (lit, 1.5f);
    drawGlow (g, litPath, Colours::accent.withAlpha (0.5f), 5);
    g.setGradientFill (juce::ColourGradient (Colours::accent, centre, capY,
                                             Colours::accentDeep, centre, faderTravelBottom, false));
    g.fillPath (litPath);

    // The cap: a ridged block with a lit index line across its middle.
    const auto cap = juce::Rectangle<float> (26.0f, 22.0f).withCentre ({ centre, capY });
    juce::Path capPath;
    capPath.addRoundedRectangle (cap, 3.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.85f), 6, { 0, 3 }).drawForPath (g, capPath);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4c5157), 0.0f, cap.getY(),
                                             juce::Colour (0xff1e2023), 0.0f, cap.getBottom(), false));
    g.fillPath (capPath);

    // The four ridges sit 3.5 and 6 px either side of the centre, leaving the middle for the
    // index. Each is a dark line with a faint light line one pixel below it.
    for (float dy : { -6.0f, -3.5f, 3.5f, 6.0f })
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawHorizontalLine ((int) (capY + dy), cap.getX() + 4.0f, cap.getRight() - 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawHorizontalLine ((int) (capY + dy) + 1, cap.getX() + 4.0f, cap.getRight() - 4.0f);
    }

    juce::Path index;
    // The index is 20 px wide (the cap's width minus 6) and 2 px high, centred on the cap.
    index.addRoundedRectangle (juce::Rectangle<float> (cap.getWidth() - 6.0f, 2.0f).withCentre ({ centre, capY }), 1.0f);
    drawGlow (g, index, Colours::accent.withAlpha (0.8f), 3);
    g.setColour (Colours::accentBright);
    g.fillPath (index);

    // The outline and the top highlight come last, so they sit over the ridges and the index glow.
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (cap, 3.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawHorizontalLine ((int) cap.getY() + 1, cap.getX() + 3.0f, cap.getRight() - 3.0f);
}
} // namespace KnobArt
