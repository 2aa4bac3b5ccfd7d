/*
 * Paints the image-button faces and the small menu and about-window icons as vector paths on a
 * juce::Graphics. Most painters build a symbol from open lines, turn each line into a fillable
 * outline with strokeOf, and pass the merged path to fillSymbol. fillSymbol draws a glow under a
 * lit symbol, or a shifted dark copy under an unlit one, before filling it. The toggle and page
 * buttons share paintToggleFace for their background. The preset arrow, padlock and close icon
 * choose their own colours. Most symbols have fixed pixel sizes around the area's centre, but the
 * preset chevron spans its inset box.
 */
#include "ButtonArt.h"

namespace ButtonArt
{
namespace
{
using namespace ArtStyle;

// Lit symbols take the bright accent and unlit ones the off colour; fillSymbol paints this colour
// as the top layer.
juce::Colour symbolColour (bool lit)
{
    return lit ? Colours::accentBright : Colours::symbolOff;
}

// A lit symbol glows; an unlit one sits engraved in the face.
void fillSymbol (juce::Graphics& g, const juce::Path& symbol, bool lit)
{
    if (lit)
    {
        drawGlow (g, symbol, Colours::accent.withAlpha (0.85f), 5);
    }
    else
    {
        // The unlit engraving is a black copy shifted 0.8 px up, so a dark edge shows along the
        // symbol's top as if it were cut into the face.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillPath (symbol, juce::AffineTransform::translation (0.0f, -0.8f));
    }

    // The symbol is filled last so the glow or the engraving shadow stays underneath it.
    g.setColour (symbolColour (lit));
    g.fillPath (symbol);
}

// Turns an open line into a closed outline 'width' wide with rounded joints and ends. The result
// can then be filled, glowed and merged with other parts through addPath.
juce::Path strokeOf (const juce::Path& line, float width)
{
    juce::Path stroked;
    juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroked, line);
    return stroked;
}

// The face of a toggle: the lit face carries a coloured rim.
void paintToggleFace (juce::Graphics& g, juce::Rectangle<float> face, bool lit)
{
    // The lit state uses its own pair of gradient colours in place of the style's face colours.
    drawFace (g, face, 5.0f, lit ? juce::Colour (0xff30383c) : Colours::faceTop,
              lit ? juce::Colour (0xff1c2225) : Colours::faceBottom);

    if (lit)
    {
        g.setColour (Colours::accent.withAlpha (0.55f));
        // Reducing by 0.5 px keeps the whole 1 px rim stroke inside the face's bounds instead of
        // half outside.
        g.drawRoundedRectangle (face.reduced (0.5f), 5.0f, 1.0f);
    }
}
} // namespace

void paintPresetArrow (juce::Graphics& g, juce::Rectangle<float> area, Arrow direction, bool lit)
{
    // The chevron's tip sits at one side's vertical centre and its ends at the other side's
    // corners, 1 px in from the box. Example: a 20 x 24 area gives the box (4, 5, 12, 14), so
    // 'previous' runs from (15, 5) to (5, 12) to (15, 19).
    const auto box = area.reduced (4.0f, 5.0f);
    juce::Path chevron;

    if (direction == Arrow::previous)
    {
        chevron.startNewSubPath (box.getRight() - 1.0f, box.getY());
        chevron.lineTo (box.getX() + 1.0f, box.getCentreY());
        chevron.lineTo (box.getRight() - 1.0f, box.getBottom());
    }
    else
    {
        chevron.startNewSubPath (box.getX() + 1.0f, box.getY());
        chevron.lineTo (box.getRight() - 1.0f, box.getCentreY());
        chevron.lineTo (box.getX() + 1.0f, box.getBottom());
    }

    // The glow and the fill use the same stroked outline, so they line up exactly.
    const auto stroked = strokeOf (chevron, 2.4f);

    if (lit)
        drawGlow (g, stroked, Colours::accent.withAlpha (0.9f), 4);

    // Unlit arrows use the label colour with no engraving, unlike the symbols that go through
    // fillSymbol.
    g.setColour (lit ? Colours::accentBright : Colours::label);
    g.fillPath (stroked);
}

void paintHeaderButton (juce::Graphics& g, juce::Rectangle<float> area, bool lit)
{
    // The face is inset 1.5 px on every side, and its bottom is trimmed a further 0.5 px.
    const auto face = area.reduced (1.5f, 1.5f).withTrimmedBottom (0.5f);

    if (lit)
    {
        drawFace (g, face, 3.0f, juce::Colour (0xff6fd6e3), juce::Colour (0xff2a8794));
        // The highlight is a 35% white line one pixel below the face's top, inset 2 px at each
        // end; the int cast snaps it to a pixel row.
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawHorizontalLine ((int) face.getY() + 1, face.getX() + 2.0f, face.getRight() - 2.0f);
    }
    else
    {
        drawFace (g, face, 3.0f, Colours::faceTop, Colours::faceBottom);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // The unlit face carries a 7 x 2 dark slot centred on it.
        g.fillRoundedRectangle (juce::Rectangle<float> (7.0f, 2.0f).withCentre (face.getCentre()), 1.0f);
    }
}

void paintBypass (juce::Graphics& g, juce::Rectangle<float> area, bool lit)
{
    const auto centre = area.getCentre().translated (0.0f, 0.5f);
    // The radius is half the smaller side minus 4.5 px. Example: a 30 x 30 area gives 10.5. The
    // centre is lowered 0.5 px.
    const float radius = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - 4.5f;

    juce::Path ring;
    // Angles run clockwise from twelve o'clock. Going from 0.22 pi to 1.78 pi leaves a 0.44 pi gap
    // centred on the top, where the stem passes through.
    ring.addCentredArc (centre.x, centre.y, radius, radius, 0.0f,
                        0.22f * juce::MathConstants<float>::pi, 1.78f * juce::MathConstants<float>::pi, true);
    juce::Path stem;
    // The stem starts 1.5 px above the ring's top and stops 1 px above the centre.
    stem.startNewSubPath (centre.x, centre.y - radius - 1.5f);
    stem.lineTo (centre.x, centre.y - 1.0f);

    // The ring and the stem are stroked separately and then merged, so fillSymbol glows or
    // engraves them as one shape.
    juce::Path symbol = strokeOf (ring, 2.2f);
    symbol.addPath (strokeOf (stem, 2.2f));
    fillSymbol (g, symbol, lit);
}

void paintToggle (juce::Graphics& g, juce::Rectangle<float> area, Symbol symbol, bool lit)
{
    // The face is inset 3 px with a further 1 px off the bottom; paintPageButton uses the same
    // geometry, so both kinds of button line up.
    const auto face = area.reduced (3.0f, 3.0f).withTrimmedBottom (1.0f);
    paintToggleFace (g, face, lit);

    const auto c = face.getCentre();
    juce::Path shape;

    if (symbol == Symbol::invert)
    {
        // The phase-invert sign: a circle crossed by a slash.
        juce::Path circle;
        // The circle is 17 px across, radius 8.5. The slash spans 10.5 px above and below the
        // centre, so it pokes past the circle at both ends.
        circle.addEllipse (juce::Rectangle<float> (17.0f, 17.0f).withCentre (c));
        juce::Path slash;
        slash.startNewSubPath (c.x - 8.0f, c.y + 10.5f);
        slash.lineTo (c.x + 8.0f, c.y - 10.5f);
        shape = strokeOf (circle, 2.2f);
        shape.addPath (strokeOf (slash, 2.2f));
    }
    else
    {
        // A pair of beamed eighth notes.
        const float left = c.x - 7.5f, right = c.x + 6.5f, top = c.y - 10.0f;
        // The two stems are 14 px apart and end 10 px above the centre. Each note head sits 2.8 px
        // left of its stem's x, so the stem rises from the head's right side.
        for (float x : { left, right })
        {
            shape.addEllipse (juce::Rectangle<float> (7.6f, 5.6f).withCentre ({ x - 2.8f, c.y + 7.0f })
                                  .toFloat());
            juce::Path stemLine;
            stemLine.startNewSubPath (x + 0.6f, c.y + 6.5f);
            stemLine.lineTo (x + 0.6f, top);
            shape.addPath (strokeOf (stemLine, 1.8f));
        }

        juce::Path beam;
        // The stems are centred on x + 0.6 and 1.8 px wide, so each covers x - 0.3 to x + 1.5. The
        // beam spans left - 0.3 to right + 1.5, flush with both stems' outer edges, and is 4.2 px
        // thick.
        beam.addQuadrilateral (left - 0.3f, top - 1.0f, right + 1.5f, top - 1.0f,
                               right + 1.5f, top + 3.2f, left - 0.3f, top + 3.2f);
        shape.addPath (beam);
    }

    fillSymbol (g, shape, lit);
}

void paintPageButton (juce::Graphics& g, const Fonts& fonts, juce::Rectangle<float> area, Page page, bool lit)
{
    const auto face = area.reduced (3.0f, 3.0f).withTrimmedBottom (1.0f);
    paintToggleFace (g, face, lit);

    const auto c = face.getCentre();
    juce::Path shape;

    if (page == Page::linked)
    {
        // Two interlocked chain links.
        juce::Path link;
        // Each link is 15 x 8.5 with a corner radius of half its height, so its ends are fully
        // round. With centres 10 px apart, the links overlap by 5 px.
        link.addRoundedRectangle (juce::Rectangle<float> (15.0f, 8.5f).withCentre ({ c.x - 5.0f, c.y }), 4.25f);
        link.addRoundedRectangle (juce::Rectangle<float> (15.0f, 8.5f).withCentre ({ c.x + 5.0f, c.y }), 4.25f);
        // Both outlines are stroked together, so the overlapping parts cross to look interlocked.
        shape = strokeOf (link, 2.0f);
    }
    else
    {
        juce::GlyphArrangement glyphs;
        // The letter is fitted into the face on one line and nudged down 0.5 px.
        glyphs.addFittedText (fonts.bold (17.0f), page == Page::left ? "L" : "R",
                              face.getX(), face.getY() + 0.5f, face.getWidth(), face.getHeight(),
                              juce::Justification::centred, 1);
        // The text becomes a path so fillSymbol can glow or engrave it like the drawn symbols.
        glyphs.createPath (shape);
    }

    fillSymbol (g, shape, lit);
}

void paintPadlock (juce::Graphics& g, juce::Rectangle<float> area, bool closed)
{
    // The padlock has a fixed size: a 9 x 6 body placed 1.5 px right of and 5.5 px below the
    // area's top-left corner, whatever the area's size.
    const auto bodyArea = juce::Rectangle<float> (area.getX() + 1.5f, area.getY() + 5.5f, 9.0f, 6.0f);
    juce::Path shackle;
    const float left = bodyArea.getX() + 2.0f, right = bodyArea.getRight() - 2.0f;

    if (closed)
    {
        // The closed shackle rises from the body's top with legs 2 px inside its edges. It curves
        // to an apex 1 px below the area's top and comes back down into the body.
        shackle.startNewSubPath (left, bodyArea.getY());
        shackle.lineTo (left, area.getY() + 3.5f);
        shackle.quadraticTo (left, area.getY() + 1.0f, (left + right) * 0.5f, area.getY() + 1.0f);
        shackle.quadraticTo (right, area.getY() + 1.0f, right, area.getY() + 3.5f);
        shackle.lineTo (right, bodyArea.getY());
    }
    else
    {
        // Swung open: the right leg lifted clear of the body.
        shackle.startNewSubPath (left, bodyArea.getY());
        // The open shackle's right leg stops 3.5 px below the top and is shifted 1.5 px right, so
        // it never reaches the body.
        shackle.lineTo (left, area.getY() + 3.5f);
        shackle.quadraticTo (left, area.getY() + 1.2f, (left + right) * 0.5f + 1.0f, area.getY() + 1.2f);
        shackle.quadraticTo (right + 1.5f, area.getY() + 1.2f, right + 1.5f, area.getY() + 3.5f);
    }

    g.setColour (Colours::title);
    // The shackle is stroked before the body is filled, so the body covers the legs' ends.
    g.strokePath (shackle, juce::PathStrokeType (1.4f));
    g.fillRoundedRectangle (bodyArea, 1.2f);
    g.setColour (Colours::panel);
    // The keyhole is a 1.2 x 2.2 slot cut in the panel colour at the body's centre.
    g.fillRect (juce::Rectangle<float> (1.2f, 2.2f).withCentre (bodyArea.getCentre()));
}

void paintClose (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The circle is inset 1 px, and its outline is reduced a further 0.6 px so the 1.2 px stroke
    // stays inside the fill.
    const auto circle = area.reduced (1.0f);
    g.setColour (juce::Colour (0xff2b2e31));
    g.fillEllipse (circle);
    g.setColour (Colours::label);
    g.drawEllipse (circle.reduced (0.6f), 1.2f);

    const auto c = circle.getCentre();
    juce::Path cross;
    // Two separate subpaths form an X that reaches 3.6 px from the centre in each direction, with
    // rounded ends.
    cross.startNewSubPath (c.x - 3.6f, c.y - 3.6f);
    cross.lineTo (c.x + 3.6f, c.y + 3.6f);
    cross.startNewSubPath (c.x + 3.6f, c.y - 3.6f);
    cross.lineTo (c.x - 3.6f, c.y + 3.6f);
    g.setColour (Colours::title);
    g.strokePath (cross, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace ButtonArt
