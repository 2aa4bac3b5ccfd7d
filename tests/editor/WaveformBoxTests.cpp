#include "EditorTestSupport.h"

#include "editor/controls/WaveformBox.h"

#include <cmath>
#include <limits>

namespace
{
using namespace EditorTests;

// The editor's box: 87 x 52, so 75 points over a span of 46.
constexpr int numPoints = 75;
constexpr float span = 46.0f;

void shapeFor (WaveformBox& box, int code, float phase)
{
    box.waveformCode = code;
    box.phase = phase;
    box.updateShape();
}
} // namespace

TEST (WaveformBox, StartsWithoutTextAndWithAPhaseThatAlwaysDiffers)
{
    WaveformBox box;
    EXPECT_FALSE (box.itemLabel.isVisible());
    EXPECT_EQ (-1.0f, box.phase);
    EXPECT_EQ (0, box.waveformCode);
    EXPECT_EQ (&box.glow, box.getComponentEffect());
    EXPECT_EQ (-3.0f, box.shape[0]) << "half the span of a box that has no size yet";
}

TEST (WaveformBox, ShapesFollowThePointRules)
{
    WaveformBox box;
    box.setBounds (247, 90, 87, 52);
    ASSERT_EQ (numPoints, box.getNumPoints());

    // Sine from phase 0: the middle of the span, rising first (y decreases).
    shapeFor (box, WaveformBox::Lfo::sineCode, 0.0f);
    EXPECT_FLOAT_EQ (span * 0.5f, box.shape[0]);
    EXPECT_LT (box.shape[1], box.shape[0]);
    shapeFor (box, WaveformBox::Lfo::sineCode, 0.25f);
    EXPECT_NEAR (0.0f, box.shape[0], 1.0e-4f) << "phase 0.25 starts at the top";

    // Triangle: the same turning points, straight between them, within about 1% of the span.
    shapeFor (box, WaveformBox::Lfo::triangleCode, 0.25f);
    EXPECT_NEAR (span * 0.005f, box.shape[0], 0.05f);

    // Ramp up: the bottom at phase 0, half way at 0.5; it rises one step per point.
    shapeFor (box, WaveformBox::Lfo::rampUpCode, 0.0f);
    EXPECT_FLOAT_EQ (span, box.shape[0]);
    EXPECT_NEAR (span - span / numPoints, box.shape[1], 1.0e-4f);
    shapeFor (box, WaveformBox::Lfo::rampUpCode, 0.5f);
    EXPECT_FLOAT_EQ (span * 0.5f, box.shape[0]);

    // Ramp down mirrors it.
    shapeFor (box, WaveformBox::Lfo::rampDownCode, 0.0f);
    EXPECT_FLOAT_EQ (0.0f, box.shape[0]);

    // Square: the first half at the top from phase 0, then the bottom.
    shapeFor (box, WaveformBox::Lfo::squareCode, 0.0f);
    for (int i = 0; i < numPoints; ++i)
        EXPECT_EQ (i <= numPoints / 2 ? 0.0f : span, box.shape[i]) << "point " << i;
}

TEST (WaveformBox, UnknownCodesKeepTheDrawingAndHighOnesDrawNothing)
{
    WaveformBox box;
    box.setBounds (0, 0, 87, 52);
    shapeFor (box, WaveformBox::Lfo::sineCode, 0.1f);
    const std::vector<float> before (box.shape, box.shape + numPoints);

    for (int code : { 5, 6, 8, 9, 10, 42 })
    {
        shapeFor (box, code, 0.7f);
        EXPECT_EQ (before, std::vector<float> (box.shape, box.shape + numPoints)) << "code " << code;
    }

    const auto drawnPixels = [&box]
    {
        const auto image = snapshotOf (box);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };

    box.waveformCode = 9;
    EXPECT_GT (drawnPixels(), 0);
    box.waveformCode = 10;
    EXPECT_EQ (0, drawnPixels());
}

TEST (WaveformBox, RandomDrawsThreeNewStepsFromItsOwnSource)
{
    WaveformBox box;
    box.setBounds (0, 0, 87, 52);
    box.random.setSeed (1234);
    shapeFor (box, WaveformBox::Lfo::randomCode, 0.0f);

    juce::Random expected (1234);
    const float a = (float) expected.nextInt (46), b = (float) expected.nextInt (46), c = (float) expected.nextInt (46);
    const int third = numPoints / 3;

    for (int k = 0; k < third; ++k)
    {
        EXPECT_EQ (a, box.shape[k]);
        EXPECT_EQ (b, box.shape[third + k]);
        EXPECT_EQ (c, box.shape[2 * third + k]);
    }
    EXPECT_EQ (c, box.shape[numPoints - 1]);

    // The next call draws the next three values.
    shapeFor (box, WaveformBox::Lfo::randomCode, 0.0f);
    EXPECT_EQ ((float) expected.nextInt (46), box.shape[0]);
}

// Phase values reach the display unclamped from automation and state: the
// drawing stays finite and every computation ends, whatever they are.
TEST (WaveformBox, AnyPhaseGivesAFiniteDrawingPromptly)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float phases[] { std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1.0e30f, -1.0e30f,
                           3.0e38f, 2.0f, 1.5f, -0.25f, 1.0f };

    WaveformBox box;
    box.setBounds (0, 0, 87, 52);

    for (int code : { 0, 1, 2, 3, 4, 7 })
        for (float phase : phases)
        {
            shapeFor (box, code, phase);
            for (int i = 0; i < numPoints; ++i)
            {
                ASSERT_TRUE (std::isfinite (box.shape[i])) << "code " << code << " phase " << phase << " point " << i;
                ASSERT_GE (box.shape[i], 0.0f) << "code " << code << " phase " << phase;
                ASSERT_LE (box.shape[i], span) << "code " << code << " phase " << phase;
            }
            snapshotOf (box);
        }

    // Ramps reduce a phase beyond one cycle by whole cycles: 1.5 is 0.5, 2.0 is a full span.
    shapeFor (box, WaveformBox::Lfo::rampUpCode, 1.5f);
    EXPECT_FLOAT_EQ (span * 0.5f, box.shape[0]);
    shapeFor (box, WaveformBox::Lfo::rampUpCode, 2.0f);
    EXPECT_FLOAT_EQ (0.0f, box.shape[0]);
}

// Boxes of any size draw within their point array (the undefined-behaviour
// sanitizer checks every index of it).
TEST (WaveformBox, AnySizeDrawsWithinItsPoints)
{
    for (int width : { 0, 1, 12, 13, 14, 15, 17, 18, 87, 511, 512, 513, 2000 })
        for (int height : { 0, 1, 6, 7, 8, 52, 300 })
        {
            WaveformBox box;
            box.setBounds (0, 0, width, height);
            EXPECT_LE (box.getNumPoints(), WaveformBox::maxPoints);

            for (int code : { 0, 1, 2, 3, 4, 7 })
            {
                shapeFor (box, code, 0.3f);
                for (int i = 0; i < juce::jmax (0, box.getNumPoints()); ++i)
                    ASSERT_TRUE (std::isfinite (box.shape[i])) << width << " x " << height << " code " << code;

                if (width > 0 && height > 0)
                    snapshotOf (box);
            }
        }
}
