#include "WaveformBox.h"

#include <cmath>

namespace
{
const juce::Colour lineColour { 0xff4abbcb };
constexpr int marginX = 6, marginY = 3;
constexpr double radiansPerDegree = 0.017453292519943295;

// Phase values come from the parameter unclamped. A value that is not a
// number draws as phase 0; for the periodic shapes a huge one is brought
// into one cycle first, which leaves the picture as it was (the shapes
// repeat every cycle) but keeps the running angle finite.
float periodicStartPhase (float phase)
{
    if (phase >= -1.0f && phase <= 1.0f)
        return phase;

    return phase - std::floor (phase);
}

// The ramps' start level: the integer part of phase x span, reduced by
// whole multiples of the span into 0..span in one step (a loop of
// subtractions never ends for a huge phase).
float rampStartLevel (float phase, float span)
{
    double level = std::trunc ((double) phase * (double) span);

    if (span <= 0.0f)
        return 0.0f;

    if (level > span)
    {
        const double rest = std::fmod (level, (double) span);
        level = rest == 0.0 ? (double) span : rest;
    }
    else if (level < 0.0)
    {
        level = std::fmod (level, (double) span);

        if (level < 0.0)
            level += span;
    }

    return (float) level;
}
} // namespace

WaveformBox::WaveformBox()
    : random (juce::Time::currentTimeMillis())
{
    glow.setGlowProperties (2.0f, lineColour.withAlpha (0.75f));
    setComponentEffect (&glow);
    itemLabel.setVisible (false);

    std::fill (std::begin (shape), std::end (shape), (float) ((getHeight() - 2 * marginY) / 2));
}

WaveformBox::~WaveformBox()
{
    setComponentEffect (nullptr);
}

int WaveformBox::getNumPoints() const
{
    return juce::jmin (getWidth() - 2 * marginX, maxPoints);
}

void WaveformBox::updateShape()
{
    const int n = getNumPoints();
    const float span = (float) (getHeight() - 2 * marginY);
    const float p = std::isfinite (phase) ? phase : 0.0f;

    switch (waveformCode)
    {
        case Lfo::sineCode:
        case Lfo::triangleCode:
        case Lfo::squareCode:    updatePeriodicShape (n, span, periodicStartPhase (p)); break;
        case Lfo::rampUpCode:
        case Lfo::rampDownCode:  updateRampShape (n, span, p); break;
        case Lfo::randomCode:    updateRandomShape (n, span); break;
        default:            break;   // unknown codes keep the previous drawing
    }
}

void WaveformBox::updatePeriodicShape (int n, float span, float startPhase)
{
    if (n <= 0)
        return;

    float angle = startPhase * 360.0f;
    const float step = 360.0f / (float) n;

    for (int i = 0; i < n; ++i)
    {
        const double s = std::sin ((double) angle * radiansPerDegree);

        if (waveformCode == Lfo::sineCode)
            shape[i] = (float) (span - (s + 1.0) * span * 0.5);
        else if (waveformCode == Lfo::triangleCode)
            shape[i] = (float) (span - (std::asin (s) * 0.63 + 1.0) * span * 0.5);
        else
            shape[i] = s >= 0.0 ? 0.0f : span;

        angle += step;
    }
}

void WaveformBox::updateRampShape (int n, float span, float startPhase)
{
    if (n <= 0)
        return;

    float level = rampStartLevel (startPhase, span);
    const float step = span / (float) n;

    for (int i = 0; i < n; ++i)
    {
        shape[i] = waveformCode == Lfo::rampUpCode ? span - level : level;

        level += step;

        if (level > span)
            level = 0.0f;
    }
}

void WaveformBox::updateRandomShape (int n, float span)
{
    // Three new levels every time, drawn in this order; a box too low to
    // have a span draws them at the top.
    const int bound = (int) span;
    const auto draw = [this, bound] { return bound > 0 ? (float) random.nextInt (bound) : 0.0f; };
    const float a = draw();
    const float b = draw();
    const float c = draw();

    const int third = n / 3;

    if (n > 2)
    {
        for (int k = 0; k < third; ++k)
        {
            shape[k] = a;
            shape[third + k] = b;
            shape[2 * third + k] = c;
        }
    }

    if (n >= 2)
        shape[n - 2] = shape[n - 1] = c;
}

void WaveformBox::paint (juce::Graphics& g)
{
    g.setColour (lineColour);

    if (waveformCode > lastDrawnCode)
        return;

    const int n = getNumPoints();
    juce::Path line;
    line.startNewSubPath ((float) marginX, shape[0] + (float) marginY);

    for (int i = 1; i < n; ++i)
        line.lineTo ((float) (i + marginX), shape[i] + (float) marginY);

    g.strokePath (line, juce::PathStrokeType (1.5f));
}

void WaveformBox::resized()
{
}
