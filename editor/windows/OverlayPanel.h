#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the editor's two windows share: a translucent veil over the whole
// editor and a dark panel with rounded corners, centred on it.
struct OverlayPanel
{
    int width, height;
    int x = 1, y = 1;   // until the first layout centres the panel

    // Centres the panel in the window, from a negative origin when the
    // window is the smaller.
    void centreIn (const juce::Component& window) noexcept
    {
        x = (window.getWidth() - width) / 2;
        y = (window.getHeight() - height) / 2;
    }

    void paint (juce::Graphics& g) const;
};
