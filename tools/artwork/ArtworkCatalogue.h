#pragma once

#include "ArtStyle.h"

#include <functional>
#include <vector>

// Every image of the user interface: its name (the PNG file's base name),
// its size, its frame count (filmstrips stack frames from the top, frame 0
// first) and how one frame is painted.
struct ArtworkEntry
{
    const char* name;
    int width, height;
    int frames;
    std::function<void (juce::Graphics&, const ArtStyle::Fonts&, int frame)> paintFrame;
};

std::vector<ArtworkEntry> makeArtworkCatalogue();

// Paints every frame of an entry into one ARGB image, each frame translated
// to its place and clipped to it.
juce::Image renderArtwork (const ArtworkEntry& entry, const ArtStyle::Fonts& fonts);

// The PNG bytes of an image, 8-bit RGBA.
juce::MemoryBlock encodePng (const juce::Image& image);
