/*
 * Checks the embedded PNG artwork against a table of expected names, sizes and frame counts. The
 * table tests read the PNG header bytes directly and then decode each image to compare its
 * dimensions. The remaining tests measure decoded pixels: they find the bright pointer on each
 * knob frame, the lit index line of each fader frame, and the accent colour that separates lit
 * button pictures from unlit ones. The colour thresholds in isLitAccent and isPointerBright set
 * which pixels count.
 */
#include "EditorTestSupport.h"

#include "editor/artwork/EmbeddedImages.h"

#include <cmath>

namespace
{
using EmbeddedImages::Png;

// height is that of the whole image; for a strip it is frames times the height of one frame.
struct ImageSpec
{
    const char* name;
    const Png& png;
    int width, height, frames;
};

// Each strip's height is its frame count times one frame, e.g. 4940 = 65 × 76 for the main knob
// and 10920 = 65 × 168 for the mix slider.
const ImageSpec images[] {
    { "backgroundImage", EmbeddedImages::backgroundImage, 700, 340, 1 },
    { "previousPresetImage", EmbeddedImages::previousPresetImage, 19, 23, 1 },
    { "previousPresetDownImage", EmbeddedImages::previousPresetDownImage, 19, 23, 1 },
    { "nextPresetImage", EmbeddedImages::nextPresetImage, 18, 21, 1 },
    { "nextPresetDownImage", EmbeddedImages::nextPresetDownImage, 18, 21, 1 },
    { "headerButtonImage", EmbeddedImages::headerButtonImage, 23, 14, 1 },
    { "headerButtonDownImage", EmbeddedImages::headerButtonDownImage, 23, 14, 1 },
    { "bypassImage", EmbeddedImages::bypassImage, 23, 25, 1 },
    { "bypassDownImage", EmbeddedImages::bypassDownImage, 23, 25, 1 },
    { "knobFilmstrip", EmbeddedImages::knobFilmstrip, 75, 4940, 65 },
    { "syncKnobFilmstrip", EmbeddedImages::syncKnobFilmstrip, 75, 1064, 14 },
    { "stagesKnobFilmstrip", EmbeddedImages::stagesKnobFilmstrip, 75, 2432, 32 },
    { "mixSliderFilmstrip", EmbeddedImages::mixSliderFilmstrip, 34, 10920, 65 },
    { "invertImage", EmbeddedImages::invertImage, 52, 43, 1 },
    { "invertDownImage", EmbeddedImages::invertDownImage, 52, 43, 1 },
    { "syncImage", EmbeddedImages::syncImage, 52, 43, 1 },
    { "syncDownImage", EmbeddedImages::syncDownImage, 52, 43, 1 },
    { "pageLeftImage", EmbeddedImages::pageLeftImage, 50, 37, 1 },
    { "pageLeftDownImage", EmbeddedImages::pageLeftDownImage, 50, 37, 1 },
    { "pageRightImage", EmbeddedImages::pageRightImage, 50, 37, 1 },
    { "pageRightDownImage", EmbeddedImages::pageRightDownImage, 50, 37, 1 },
    { "pageLinkedImage", EmbeddedImages::pageLinkedImage, 49, 34, 1 },
    { "pageLinkedDownImage", EmbeddedImages::pageLinkedDownImage, 49, 34, 1 },
    { "unlockItemIcon", EmbeddedImages::unlockItemIcon, 12, 12, 1 },
    { "lockItemIcon", EmbeddedImages::lockItemIcon, 12, 12, 1 },
    { "logoImage", EmbeddedImages::logoImage, 286, 68, 1 },
    { "closeImage", EmbeddedImages::closeImage, 18, 18, 1 },
};

// PNG stores header integers big-endian, so bytes 00 00 02 BC read as 700.
juce::uint32 bigEndian32 (const unsigned char* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

bool isLitAccent (juce::Colour c)
{
    // Requires an opaque-leaning pixel whose blue and green are well above its red, e.g. red 40,
    // green 120, blue 140 at alpha 255 passes, since 140 > 100 and 120 > 90.
    return c.getAlpha() > 128 && (int) c.getBlue() > (int) c.getRed() + 60 && (int) c.getGreen() > (int) c.getRed() + 50;
}

bool isPointerBright (juce::Colour c)
{
    // Bright green and blue with red below 170 picks out the pointer's colour against the knob
    // body.
    return c.getAlpha() > 200 && c.getGreen() > 170 && c.getBlue() > 170 && c.getRed() < 170;
}
} // namespace

TEST (EmbeddedImages, EveryImageIsACompleteRgbaPngOfItsSize)
{
    for (const auto& row : images)
    {
        SCOPED_TRACE (row.name);
        // Later checks read header bytes up to offset 28. Eight signature bytes plus the IHDR
        // chunk (length, type, 13 data bytes, CRC) make 33, so anything this short cannot hold
        // them.
        ASSERT_GT (row.png.size, 33);

        const unsigned char signature[] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        EXPECT_EQ (0, std::memcmp (row.png.data, signature, sizeof (signature)));
        // Bytes 8..11 are the chunk length, so the first chunk's type sits at offset 12. Width and
        // height follow at 16 and 20, then bit depth at 24, colour type at 25 and interlace method
        // at 28.
        EXPECT_EQ (0, std::memcmp (row.png.data + 12, "IHDR", 4));
        EXPECT_EQ ((juce::uint32) row.width, bigEndian32 (row.png.data + 16));
        EXPECT_EQ ((juce::uint32) row.height, bigEndian32 (row.png.data + 20));
        EXPECT_EQ (8, row.png.data[24]) << "bit depth";
        EXPECT_EQ (6, row.png.data[25]) << "colour type RGBA";
        EXPECT_EQ (0, row.png.data[28]) << "not interlaced";

        // The length is the file's: it ends exactly with the end chunk.
        EXPECT_EQ (0, std::memcmp (row.png.data + row.png.size - 8, "IEND", 4));

        // Decoding also has to succeed, so a header that is correct in bytes that will not decode
        // still fails here.
        const auto image = EmbeddedImages::decode (row.png);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (row.width, image.getWidth());
        EXPECT_EQ (row.height, image.getHeight());
        EXPECT_EQ (0, row.height % row.frames) << "whole frames";
    }
}

TEST (EmbeddedImages, StripsDivideIntoTheirFrameSizes)
{
    // Every rotary strip's frame is 76 pixels tall, and the mix slider's frame is 168.
    EXPECT_EQ (76, EmbeddedImages::decode (EmbeddedImages::knobFilmstrip).getHeight() / 65);
    EXPECT_EQ (76, EmbeddedImages::decode (EmbeddedImages::syncKnobFilmstrip).getHeight() / 14);
    EXPECT_EQ (76, EmbeddedImages::decode (EmbeddedImages::stagesKnobFilmstrip).getHeight() / 32);
    EXPECT_EQ (168, EmbeddedImages::decode (EmbeddedImages::mixSliderFilmstrip).getHeight() / 65);
}

TEST (EmbeddedImages, DecodingTwiceGivesSeparateImages)
{
    auto first = EmbeddedImages::decode (EmbeddedImages::knobFilmstrip);
    auto second = EmbeddedImages::decode (EmbeddedImages::knobFilmstrip);
    // Distinct pixel pointers show that each decode gives its own image, so drawing into one
    // leaves the other unchanged.
    EXPECT_NE (first.getPixelData(), second.getPixelData());
}

TEST (EmbeddedImages, UndecodableDataGivesANullImage)
{
    const unsigned char notAnImage[] { 'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e' };
    // These bytes lack the PNG signature, so decode must return an invalid image rather than fail
    // in some other way.
    EXPECT_FALSE (EmbeddedImages::decode ({ notAnImage, (int) sizeof (notAnImage) }).isValid());
}

// The pointer of every rotary strip sweeps one arc evenly: 135 degrees
// either side of twelve o'clock, frame 0 at the lowest value.
TEST (Artwork, KnobPointersSweepOneArcEvenly)
{
    struct Strip { const Png& png; int frames; };

    for (const auto& strip : { Strip { EmbeddedImages::knobFilmstrip, 65 },
                               Strip { EmbeddedImages::syncKnobFilmstrip, 14 },
                               Strip { EmbeddedImages::stagesKnobFilmstrip, 32 } })
    {
        const auto image = EmbeddedImages::decode (strip.png);
        const int frameHeight = image.getHeight() / strip.frames;

        for (int frame = 0; frame < strip.frames; ++frame)
        {
            double sumX = 0, sumY = 0;

            for (int y = 0; y < frameHeight; ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    // Measures from the pivot at (37.5, 38.0) inside the frame, taking each pixel
                    // at its centre (+0.5). Only a ring of radius 16.5..22.5 is searched, where
                    // the pointer shows.
                    const double dx = x + 0.5 - 37.5, dy = y + 0.5 - 38.0;
                    const double r = std::hypot (dx, dy);

                    if (r > 16.5 && r < 22.5 && isPointerBright (image.getPixelAt (x, frame * frameHeight + y)))
                    {
                        // Adds unit vectors, so every bright pixel votes for a direction with
                        // equal weight whatever its distance.
                        sumX += dx / r;
                        sumY += dy / r;
                    }
                }

            // Votes that point in one direction add up, so a summed length over 1 shows that a
            // pointer was found at all.
            ASSERT_GT (std::hypot (sumX, sumY), 1.0) << "no pointer in frame " << frame;
            // Screen y grows downward, so atan2(x, -y) is the angle clockwise from twelve o'clock:
            // straight up gives 0 and straight right gives +π/2.
            const double measured = std::atan2 (sumX, -sumY);
            // Runs from -0.75π at frame 0 to +0.75π at the last frame; with 65 frames, frame 32
            // gives -0.75 + 1.5 × 32/64 = 0, straight up.
            const double expected = juce::MathConstants<double>::pi * (-0.75 + 1.5 * frame / (strip.frames - 1));
            EXPECT_NEAR (expected, measured, 0.05) << "frame " << frame << " of " << strip.frames;
        }
    }
}

// The fader cap's lit index line moves linearly from the bottom of its
// travel (frame 0) to the top (the last frame).
TEST (Artwork, FaderCapTravelsTheTrackLinearly)
{
    const auto image = EmbeddedImages::decode (EmbeddedImages::mixSliderFilmstrip);
    // Column 17 is the middle of the 34-pixel-wide slider strip.
    constexpr int frames = 65, frameHeight = 168, centreX = 17;

    for (int frame = 0; frame < frames; ++frame)
    {
        double sum = 0;
        int count = 0;

        for (int y = 0; y < frameHeight; ++y)
            if (image.getPixelAt (centreX, frame * frameHeight + y).getGreen() > 215)
            {
                sum += y + 0.5;
                ++count;
            }

        ASSERT_GT (count, 0) << "frame " << frame;
        // Expects 154 at frame 0, falling by 140 over 64 steps; frame 32 should sit at 154 − 70 =
        // 84, within a pixel.
        EXPECT_NEAR (154.0 - 140.0 * frame / (frames - 1), sum / count, 1.0) << "frame " << frame;
    }
}

// A lit picture carries the accent colour; its unlit partner does not.
TEST (Artwork, LitAndUnlitStatesArePlainlyDifferent)
{
    // Each pair is the unlit picture first, then its lit (down) partner.
    const std::pair<const Png&, const Png&> pairs[] {
        { EmbeddedImages::previousPresetImage, EmbeddedImages::previousPresetDownImage },
        { EmbeddedImages::nextPresetImage, EmbeddedImages::nextPresetDownImage },
        { EmbeddedImages::headerButtonImage, EmbeddedImages::headerButtonDownImage },
        { EmbeddedImages::bypassImage, EmbeddedImages::bypassDownImage },
        { EmbeddedImages::invertImage, EmbeddedImages::invertDownImage },
        { EmbeddedImages::syncImage, EmbeddedImages::syncDownImage },
        { EmbeddedImages::pageLeftImage, EmbeddedImages::pageLeftDownImage },
        { EmbeddedImages::pageRightImage, EmbeddedImages::pageRightDownImage },
        { EmbeddedImages::pageLinkedImage, EmbeddedImages::pageLinkedDownImage },
    };

    const auto accentPixels = [] (const juce::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += isLitAccent (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    };

    for (size_t i = 0; i < std::size (pairs); ++i)
    {
        SCOPED_TRACE (i);
        const auto unlit = EmbeddedImages::decode (pairs[i].first);
        const auto lit = EmbeddedImages::decode (pairs[i].second);
        EXPECT_EQ (0, accentPixels (unlit));
        // At least a twentieth of the lit picture must be accent, e.g. more than 28 of the bypass
        // picture's 575 pixels.
        EXPECT_GT (accentPixels (lit), lit.getWidth() * lit.getHeight() / 20);
    }
}
