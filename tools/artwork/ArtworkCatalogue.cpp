/*
 * Builds the list of every artwork image and renders and encodes a single entry. Small helpers
 * wrap per-image painters: single makes a one-frame entry painting the whole image, knobStrip
 * makes a filmstrip whose frame index becomes a 0 to 1 position, and addPair adds a lit and an
 * unlit image of one button. makeArtworkCatalogue fixes every name, pixel size and frame count.
 * renderArtwork calls an entry's paintFrame once per frame, with clip and origin moved to that
 * frame's band, and encodePng turns the finished image into PNG bytes.
 */
#include "ArtworkCatalogue.h"

#include "BackgroundArt.h"
#include "ButtonArt.h"
#include "KnobArt.h"

#include "processor/LfoTables.h"

namespace
{
using ButtonArt::Arrow;
using ButtonArt::Page;
using ButtonArt::Symbol;

float proportionOf (int frame, int frames)
{
    // Spreads frames evenly from 0 to exactly 1, with the last frame at 1: with 65 frames, frame
    // 32 gives 32 / 64 = 0.5. One frame, or none, gives 0, which avoids dividing by zero.
    return frames > 1 ? (float) frame / (float) (frames - 1) : 0.0f;
}

juce::Rectangle<float> whole (int width, int height)
{
    return { 0.0f, 0.0f, (float) width, (float) height };
}

ArtworkEntry single (const char* name, int width, int height,
                     std::function<void (juce::Graphics&, const ArtStyle::Fonts&, juce::Rectangle<float>)> paint)
{
    // The frame index is ignored; width and height are captured by value, so the painted area
    // always equals the entry's own size.
    return { name, width, height, 1,
             [paint, width, height] (juce::Graphics& g, const ArtStyle::Fonts& fonts, int) { paint (g, fonts, whole (width, height)); } };
}

ArtworkEntry knobStrip (const char* name, int frames, std::function<KnobArt::KnobFace (int frame)> faceFor)
{
    // The strip's height is one frame's height times the frame count, which is exactly what
    // renderArtwork divides back out to find each frame's band.
    return { name, KnobArt::knobFrameWidth, KnobArt::knobFrameHeight * frames, frames,
             [frames, faceFor] (juce::Graphics& g, const ArtStyle::Fonts& fonts, int frame)
             { KnobArt::paintKnobFrame (g, fonts, proportionOf (frame, frames), faceFor (frame)); } };
}

// A pair of images for one button: the unlit picture and the lit one.
void addPair (std::vector<ArtworkEntry>& list, const char* normalName, const char* downName, int width, int height,
              std::function<void (juce::Graphics&, const ArtStyle::Fonts&, juce::Rectangle<float>, bool lit)> paint)
{
    // Each call adds two entries, the lit down image first, and both share the same painter with
    // only the lit flag different.
    list.push_back (single (downName, width, height, [paint] (auto& g, auto& fonts, auto area) { paint (g, fonts, area, true); }));
    list.push_back (single (normalName, width, height, [paint] (auto& g, auto& fonts, auto area) { paint (g, fonts, area, false); }));
}
} // namespace

std::vector<ArtworkEntry> makeArtworkCatalogue()
{
    std::vector<ArtworkEntry> list;

    // The sizes given here are the exact pixel sizes of the written files.
    addPair (list, "previousPresetImage", "previousPresetDownImage", 19, 23,
             [] (auto& g, auto&, auto area, bool lit) { ButtonArt::paintPresetArrow (g, area, Arrow::previous, lit); });
    addPair (list, "nextPresetImage", "nextPresetDownImage", 18, 21,
             [] (auto& g, auto&, auto area, bool lit) { ButtonArt::paintPresetArrow (g, area, Arrow::next, lit); });
    addPair (list, "bypassImage", "bypassDownImage", 23, 25,
             [] (auto& g, auto&, auto area, bool lit) { ButtonArt::paintBypass (g, area, lit); });
    addPair (list, "headerButtonImage", "headerButtonDownImage", 23, 14,
             [] (auto& g, auto&, auto area, bool lit) { ButtonArt::paintHeaderButton (g, area, lit); });

    list.push_back (single ("backgroundImage", BackgroundArt::width, BackgroundArt::height,
                            [] (auto& g, auto& fonts, auto) { BackgroundArt::paintBackground (g, fonts); }));

    // 65 plain frames, so proportionOf advances in steps of 1/64.
    list.push_back (knobStrip ("knobFilmstrip", 65, [] (int) { return KnobArt::KnobFace {}; }));
    // One frame per sync note, so frame is always a valid index into syncNotes; each frame carries
    // that note's text and the total note count.
    list.push_back (knobStrip ("syncKnobFilmstrip", (int) LfoTables::syncNotes.size(), [] (int frame)
                               { return KnobArt::KnobFace { LfoTables::syncNotes[(size_t) frame].text,
                                                            (int) LfoTables::syncNotes.size() }; }));
    // 32 frames labelled 1 to 32, one more than the frame index.
    list.push_back (knobStrip ("stagesKnobFilmstrip", 32, [] (int frame)
                               { return KnobArt::KnobFace { juce::String (frame + 1), 0 }; }));

    // Built by hand rather than with knobStrip because the fader has its own frame size and a
    // painter that takes no fonts or face; the 65 appears twice and both must change together.
    list.push_back ({ "mixSliderFilmstrip", KnobArt::faderFrameWidth, KnobArt::faderFrameHeight * 65, 65,
                      [] (juce::Graphics& g, const ArtStyle::Fonts&, int frame) { KnobArt::paintFaderFrame (g, proportionOf (frame, 65)); } });

    addPair (list, "invertImage", "invertDownImage", 52, 43,
             [] (auto& g, auto&, auto area, bool lit) { ButtonArt::paintToggle (g, area, Symbol::invert, lit); });
    addPair (list, "syncImage", "syncDownImage", 52, 43,
             [] (auto& g, auto&, auto area, bool lit) { ButtonArt::paintToggle (g, area, Symbol::sync, lit); });
    addPair (list, "pageLeftImage", "pageLeftDownImage", 50, 37,
             [] (auto& g, auto& fonts, auto area, bool lit) { ButtonArt::paintPageButton (g, fonts, area, Page::left, lit); });
    addPair (list, "pageRightImage", "pageRightDownImage", 50, 37,
             [] (auto& g, auto& fonts, auto area, bool lit) { ButtonArt::paintPageButton (g, fonts, area, Page::right, lit); });
    addPair (list, "pageLinkedImage", "pageLinkedDownImage", 49, 34,
             [] (auto& g, auto& fonts, auto area, bool lit) { ButtonArt::paintPageButton (g, fonts, area, Page::linked, lit); });

    list.push_back (single ("unlockItemIcon", 12, 12, [] (auto& g, auto&, auto area) { ButtonArt::paintPadlock (g, area, true); }));
    list.push_back (single ("lockItemIcon", 12, 12, [] (auto& g, auto&, auto area) { ButtonArt::paintPadlock (g, area, false); }));

    // withSizeKeepingCentre keeps the full 286 by 68 area unchanged, and trimming 30 pixels from
    // the left leaves a 256 by 68 area; paintLogo scales by height over 42, about 1.62 here.
    list.push_back (single ("logoImage", 286, 68, [] (auto& g, auto& fonts, auto area)
                            { BackgroundArt::paintLogo (g, fonts, area.withSizeKeepingCentre (area.getWidth(), 68.0f).withTrimmedLeft (30.0f)); }));
    list.push_back (single ("closeImage", 18, 18, [] (auto& g, auto&, auto area) { ButtonArt::paintClose (g, area); }));

    return list;
}

juce::Image renderArtwork (const ArtworkEntry& entry, const ArtStyle::Fonts& fonts)
{
    // A software image: the same pixels on every machine and every run.
    juce::Image image (juce::Image::ARGB, entry.width, entry.height, true, juce::SoftwareImageType());
    // Integer division: every entry built here has a height that is an exact multiple of its frame
    // count, so no rows are left over.
    const int frameHeight = entry.height / entry.frames;

    juce::Graphics g (image);

    for (int frame = 0; frame < entry.frames; ++frame)
    {
        // Restoring the state after each frame undoes both clip and origin; without it, the next
        // frame's clip would intersect the previous one and come out empty.
        juce::Graphics::ScopedSaveState state (g);
        // The clip is set before the origin moves, so it is in image coordinates: with 60-pixel
        // frames, frame 2 clips rows 120 to 180.
        g.reduceClipRegion (0, frame * frameHeight, entry.width, frameHeight);
        // After this shift each painter draws as if its frame began at (0, 0).
        g.setOrigin (0, frame * frameHeight);
        entry.paintFrame (g, fonts, frame);
    }

    return image;
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}
