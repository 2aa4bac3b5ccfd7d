/*
 * Paints a translucent veil over the whole component, then the dark rounded panel at its stored
 * position.
 */
#include "OverlayPanel.h"

namespace
{
const juce::Colour panelColour { 0xff1a1a19 };
}

void OverlayPanel::paint (juce::Graphics& g) const
{
    g.fillAll (panelColour.brighter (0.4f).withAlpha (0.4f));
    g.setColour (panelColour);
    g.fillRoundedRectangle ((float) x, (float) y, (float) width, (float) height, 6.0f);
}
