#pragma once

#include <juce_graphics/juce_graphics.h>

// Every image of the user interface, compiled in as complete PNG files (the
// artwork tool draws them; the build turns png/*.png into these arrays).
// Nothing is read from disk at run time.
namespace EmbeddedImages
{
struct Png
{
    const unsigned char* data;
    int size;   // the file's exact length in bytes
};

// Decodes one image; a file that does not decode gives a null image.
juce::Image decode (const Png& png);

// The editor.
extern const Png backgroundImage;
extern const Png previousPresetImage, previousPresetDownImage;
extern const Png nextPresetImage, nextPresetDownImage;
extern const Png headerButtonImage, headerButtonDownImage;
extern const Png bypassImage, bypassDownImage;
extern const Png knobFilmstrip;        // 65 frames of 75 x 76
extern const Png syncKnobFilmstrip;    // 14 frames of 75 x 76, one per sync note value
extern const Png stagesKnobFilmstrip;  // 32 frames of 75 x 76, frame i shows i + 1 stages
extern const Png mixSliderFilmstrip;   // 65 frames of 34 x 168
extern const Png invertImage, invertDownImage;
extern const Png syncImage, syncDownImage;
extern const Png pageLeftImage, pageLeftDownImage;
extern const Png pageRightImage, pageRightDownImage;
extern const Png pageLinkedImage, pageLinkedDownImage;

// The lock menus of knobs, buttons and value boxes.
extern const Png unlockItemIcon;   // closed padlock
extern const Png lockItemIcon;     // open padlock

// The about window.
extern const Png logoImage, closeImage;
} // namespace EmbeddedImages
