/*
 * Paints the editor's fixed background image and the logo. The layout constants give where the
 * editor puts its controls, so wells, captions, ticks and section frames line up beneath them.
 * paintBackground fixes the layering: the base gradient and header band first, then the header
 * contents, section frames, row dividers, waveform screen and page-button well, and finally the
 * two fader tracks, each step painting over the ones before. paintLogo also serves the standalone
 * logo image and draws in a design space 42 units high, scaled to the area it is given.
 */
#include "BackgroundArt.h"

#include "KnobArt.h"

namespace BackgroundArt
{
namespace
{
using namespace ArtStyle;

// Where the editor puts its controls (top-left corners and sizes).
constexpr float headerHeight = 48.0f;
// Each rectangle is x, y, width, height in background pixels; the wells drawn for them grow them
// by a few pixels on each side.
const juce::Rectangle<float> presetBox { 263.0f, 13.0f, 174.0f, 25.0f };
const juce::Rectangle<float> bypassButton { 661.0f, 12.0f, 23.0f, 25.0f };
const juce::Rectangle<float> waveformBox { 247.0f, 90.0f, 87.0f, 52.0f };
const juce::Rectangle<float> pageButtons { 521.0f, 56.0f, 161.0f, 37.0f };
constexpr float knobLabelY = 168.0f;   // the labels of the upper row of knobs
constexpr float rowDividerY = 197.0f;  // between the upper and the lower row

// Header buttons' centres, with the words above them.
struct HeaderCaption { const char* text; float centreX; };
// Each caption is centred on its x and 8 pixels above headerButtonY, at y 16.
constexpr HeaderCaption headerCaptions[] { { "Save", 486.5f }, { "Delete", 525.5f },
                                           { "Random", 573.5f }, { "More", 619.5f } };
constexpr float headerButtonY = 24.0f;

// The mix faders: the knobs' x plus half their extra width, and their y.
constexpr float faderFrameX[] { 549.0f + 5.0f, 617.0f + 5.0f };
// Adding KnobArt's travel offsets to this y gives the track ends, so it must match where the fader
// frames sit.
constexpr float faderFrameY = 119.0f;
// The unity mark's place as a 0 to 1 fraction of fader travel, measured up from the bottom.
constexpr float unityGainValue = 0.72f;

// Section frames: the toggles, the LFO, the phaser stages, the mix.
struct Section { juce::Rectangle<float> area; const char* title; };
// Order matters: paintRowDividers reads only the first three entries, and an empty title draws no
// heading.
const Section sections[] {
    { {  16.0f, 56.0f,  74.0f, 272.0f }, "" },
    { { 104.0f, 56.0f, 250.0f, 272.0f }, "LFO" },
    { { 370.0f, 56.0f, 138.0f, 272.0f }, "PHASER" },
    { { 516.0f, 102.0f, 178.0f, 226.0f }, "MIX" } };

void paintBase (juce::Graphics& g)
{
    // A vertical gradient over the full image height, later covered in the top 48 rows by the
    // header band.
    g.setGradientFill (juce::ColourGradient (Colours::backgroundTop, 0.0f, 0.0f,
                                             Colours::backgroundBottom, 0.0f, (float) height, false));
    g.fillAll();

    g.setGradientFill (juce::ColourGradient (Colours::headerTop, 0.0f, 0.0f,
                                             Colours::headerBottom, 0.0f, headerHeight, false));
    g.fillRect (0.0f, 0.0f, (float) width, headerHeight);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // A dark row at 48 over a highlight row at 49 makes an embossed seam, and the top row gets a
    // faint white line.
    g.drawHorizontalLine ((int) headerHeight, 0.0f, (float) width);
    g.setColour (Colours::highlight);
    g.drawHorizontalLine ((int) headerHeight + 1, 0.0f, (float) width);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawHorizontalLine (0, 0.0f, (float) width);
}

void paintHeader (juce::Graphics& g, const Fonts& fonts)
{
    // A 42-pixel-high box, so paintLogo draws at scale 1.
    paintLogo (g, fonts, { 0.0f, 0.0f, 172.0f, 42.0f });

    // The well extends 4 pixels left and right and 3 up and down, spanning 255, 10 to 445, 41.
    drawWell (g, presetBox.expanded (4.0f, 3.0f), 4.0f);

    g.setColour (Colours::caption);
    g.setFont (fonts.regular (10.5f));
    for (const auto& caption : headerCaptions)
        g.drawText (caption.text, juce::Rectangle<float> (44.0f, 12.0f).withCentre ({ caption.centreX, headerButtonY - 8.0f }),
                    juce::Justification::centred, false);

    // Hairlines set the preset group, the preset tools and the power switch apart.
    for (float x : { 467.0f, 650.0f })
    {
        // Each divider is a dark column at x with a highlight column at x + 1, running from y 9 to
        // 39.
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawVerticalLine ((int) x, 9.0f, headerHeight - 9.0f);
        g.setColour (Colours::highlight);
        g.drawVerticalLine ((int) x + 1, 9.0f, headerHeight - 9.0f);
    }

    // The bypass centre is (672.5, 24.5); shifted down half a pixel, the 30 by 30 well centres on
    // (672.5, 25), and a corner of 15 makes it a circle.
    const auto bypassWell = juce::Rectangle<float> (30.0f, 30.0f).withCentre (bypassButton.getCentre().translated (0.0f, 0.5f));
    drawWell (g, bypassWell, 15.0f);
}

void paintSection (juce::Graphics& g, const Fonts& fonts, const Section& section)
{
    const auto area = section.area;
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // A dark stroke half a pixel up and a light one half a pixel down give the frame a bevelled
    // edge.
    g.drawRoundedRectangle (area.translated (0.0f, -0.5f), 6.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (area.translated (0.0f, 0.5f), 6.0f, 1.0f);

    // The first character being zero means an empty title, as the first section has.
    if (*section.title != 0)
    {
        const auto titleBox = juce::Rectangle<float> (area.getX() + 12.0f, area.getY() + 4.0f, 80.0f, 12.0f);
        g.setColour (Colours::accent.withAlpha (0.8f));
        // A 6 by 2 accent bar sits at the title box's left, vertically centred, and the text
        // starts 10 pixels in, just past it.
        g.fillRoundedRectangle (titleBox.getX(), titleBox.getCentreY() - 1.0f, 6.0f, 2.0f, 1.0f);
        g.setColour (Colours::caption);
        drawSpacedText (g, section.title, fonts.bold (9.0f), 0.18f, titleBox.withTrimmedLeft (10.0f),
                        juce::Justification::centredLeft);
    }
}

void paintRowDividers (juce::Graphics& g)
{
    // Only the first three sections get the divider at row 197, inset 10 pixels at each side; the
    // mix section, which starts at y 102, gets none.
    for (int i = 0; i < 3; ++i)
    {
        const auto area = sections[i].area.reduced (10.0f, 0.0f);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.drawHorizontalLine ((int) rowDividerY, area.getX(), area.getRight());
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawHorizontalLine ((int) rowDividerY + 1, area.getX(), area.getRight());
    }
}

void paintWaveformScreen (juce::Graphics& g, const Fonts& fonts)
{
    // The well is 2 pixels larger than waveformBox on every side.
    drawWell (g, waveformBox.expanded (2.0f, 2.0f), 4.0f);

    // The grid follows the display's drawing span: 6 pixels in from either
    // side, 3 from top and bottom.
    const auto span = waveformBox.reduced (6.0f, 3.0f);
    g.setColour (Colours::accent.withAlpha (0.07f));
    // The span is 75 wide from x 253, so the quarter lines fall at 271.75, 290.5 and 309.25,
    // truncated to columns 271, 290 and 309.
    for (int i = 1; i < 4; ++i)
        g.drawVerticalLine ((int) (span.getX() + span.getWidth() * (float) i / 4.0f), span.getY(), span.getBottom());
    // With span y 93 and height 46, the quarter lines land on rows 104 and 127, and the brighter
    // centre line on row 116.
    g.drawHorizontalLine ((int) (span.getY() + span.getHeight() * 0.25f), span.getX(), span.getRight());
    g.drawHorizontalLine ((int) (span.getY() + span.getHeight() * 0.75f), span.getX(), span.getRight());
    g.setColour (Colours::accent.withAlpha (0.16f));
    g.drawHorizontalLine ((int) span.getCentreY(), span.getX(), span.getRight());

    // Captioned like the knobs beside it, whose labels share this row.
    g.setColour (Colours::label);
    g.setFont (fonts.regular (14.0f));
    // The caption box reaches 10 pixels past the waveform box on each side and sits on the
    // knob-label row.
    g.drawText ("Waveform", juce::Rectangle<float> (waveformBox.getX() - 10.0f, knobLabelY, waveformBox.getWidth() + 20.0f, 16.0f),
                juce::Justification::centred, false);
}

void paintPageWell (juce::Graphics& g)
{
    // The well is 5 pixels wider and 3 taller than the page buttons on each side.
    drawWell (g, pageButtons.expanded (5.0f, 3.0f).withTrimmedBottom (0.0f), 6.0f);
}

void paintFaderTrack (juce::Graphics& g, float frameX)
{
    // The track is centred on the fader frame, and its ends follow KnobArt's travel offsets from
    // the frame's top.
    const float centreX = frameX + KnobArt::faderFrameWidth * 0.5f;
    const float top = faderFrameY + KnobArt::faderTravelTop;
    const float bottom = faderFrameY + KnobArt::faderTravelBottom;

    // A 7-pixel track running 4 pixels past each end of travel; a corner of 3.5 rounds both ends
    // fully.
    drawWell (g, juce::Rectangle<float> (centreX - 3.5f, top - 4.0f, 7.0f, bottom - top + 8.0f), 3.5f);

    // Eleven ticks at tenths of travel; ticks 0, 5 and 10 are longer (6 pixels against 4) and
    // brighter, and each set starts 16 pixels from the centre.
    for (int i = 0; i <= 10; ++i)
    {
        const float value = (float) i / 10.0f;
        // Value 0 is at the bottom; rounding puts each tick on a whole pixel row.
        const float y = std::round (bottom - (bottom - top) * value);
        const float length = (i % 5 == 0) ? 6.0f : 4.0f;
        g.setColour (Colours::symbolOff.withAlpha (i % 5 == 0 ? 0.9f : 0.55f));
        g.drawHorizontalLine ((int) y, centreX - 16.0f - length, centreX - 16.0f);
        g.drawHorizontalLine ((int) y, centreX + 16.0f, centreX + 16.0f + length);
    }

    // Unity gain.
    const float unityY = std::round (bottom - (bottom - top) * unityGainValue);
    g.setColour (Colours::accent.withAlpha (0.75f));
    g.fillRect (centreX - 23.0f, unityY - 0.5f, 6.0f, 2.0f);
    g.fillRect (centreX + 17.0f, unityY - 0.5f, 6.0f, 2.0f);
}
} // namespace

void paintLogo (juce::Graphics& g, const Fonts& fonts, juce::Rectangle<float> area)
{
    // Only the area's height sets the scale, and its width is never read; the scale is applied
    // first, then the shift, so design point (0, 0) lands on the area's top-left.
    const float scale = area.getHeight() / 42.0f;
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (scale).translated (area.getX(), area.getY()));

    // Emblem: a ring holding two waves a quarter cycle apart.
    const auto emblem = juce::Rectangle<float> (26.0f, 26.0f).withCentre ({ 25.0f, 21.0f });
    g.setColour (Colours::well);
    g.fillEllipse (emblem);
    g.setColour (Colours::accent.withAlpha (0.9f));
    g.drawEllipse (emblem.reduced (0.75f), 1.5f);

    // Each wave makes one full sine cycle of amplitude 5.5 across the emblem, 5 units in from both
    // sides, traced through 33 points; the second starts a quarter cycle later.
    for (int wave = 0; wave < 2; ++wave)
    {
        juce::Path line;
        const float phase = wave == 0 ? 0.0f : juce::MathConstants<float>::halfPi;
        for (int i = 0; i <= 32; ++i)
        {
            const float t = (float) i / 32.0f;
            const float x = emblem.getX() + 5.0f + t * (emblem.getWidth() - 10.0f);
            const float y = emblem.getCentreY() - 5.5f * std::sin (t * juce::MathConstants<float>::twoPi + phase);
            if (i == 0) line.startNewSubPath (x, y); else line.lineTo (x, y);
        }
        g.setColour (wave == 0 ? Colours::accentBright : Colours::accent.withAlpha (0.45f));
        g.strokePath (line, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto nameFont = fonts.bold (21.0f);
    const juce::String name ("Quorlin");
    // drawSingleLineText takes its y as the text baseline, and both coordinates are truncated to
    // ints.
    const float nameX = 46.0f, baseline = 23.0f;
    g.setColour (Colours::title);
    g.setFont (nameFont);
    g.drawSingleLineText (name, (int) nameX, (int) baseline);
    // The measured width places the accent-coloured "2" 5 units after the name ends.
    const float nameWidth = nameFont.getStringWidthFloat (name);
    g.setColour (Colours::accent);
    g.drawSingleLineText ("2", (int) (nameX + nameWidth + 5.0f), (int) baseline);

    g.setColour (Colours::caption);
    // The spaced subtitle starts 1 unit right of the name, in a box below its baseline.
    drawSpacedText (g, "TARNWICK", fonts.bold (8.0f), 0.42f, { nameX + 1.0f, 27.0f, 110.0f, 10.0f },
                    juce::Justification::centredLeft);
}

void paintBackground (juce::Graphics& g, const Fonts& fonts)
{
    // Base first and header next, so the header contents land on top of the header band.
    paintBase (g);
    paintHeader (g, fonts);

    for (const auto& section : sections)
        paintSection (g, fonts, section);

    paintRowDividers (g);
    paintWaveformScreen (g, fonts);
    paintPageWell (g);

    // One track per entry in faderFrameX, so each fader frame's x gets its own track.
    for (float x : faderFrameX)
        paintFaderTrack (g, x);
}
} // namespace BackgroundArt
