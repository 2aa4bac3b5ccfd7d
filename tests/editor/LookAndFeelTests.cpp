/*
 * Checks the two look-and-feels, cLookAndFeel and mLookAndFeel, by asking for fonts and sizes and
 * by painting popup-menu rows and combo boxes into images and sampling pixels. drawRow paints one
 * menu item labelled "Limiter" with a fixed highlight colour, so that highlight insets, tick and
 * icon placement, and separator lines can be found by colour or alpha. The last test installs
 * mLookAndFeel as the default and checks that text in faces the system may lack still paints.
 */
#include "EditorTestSupport.h"

#include "editor/look/cLookAndFeel.h"
#include "editor/look/mLookAndFeel.h"

namespace
{
using namespace EditorTests;

// Set as the highlighted-row background in every drawRow, so that highlighted pixels can be told
// apart by exact colour.
const juce::Colour highlight { 0xff6a6b6b };

template <typename LookAndFeel>
juce::Image drawRow (LookAndFeel& lookAndFeel, int width, int height, bool separator, bool highlighted,
                     bool ticked, const juce::Drawable* icon = nullptr)
{
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, highlight);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    // The row is drawn as active, with no submenu and no shortcut text; separator, highlight, tick
    // and icon come from the arguments.
    lookAndFeel.drawPopupMenuItem (g, { 0, 0, width, height }, separator, true, highlighted, ticked, false,
                                   "Limiter", {}, icon, nullptr);
    return image;
}

bool isHighlight (juce::Colour c)  { return c == highlight; }

// Counts the pixels in the area with any alpha, which is how the tests tell painted from
// untouched.
int opaquePixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}
} // namespace

TEST (LookAndFeels, FontsAndSizes)
{
    cLookAndFeel c;
    mLookAndFeel m;
    juce::ComboBox box;

    EXPECT_EQ (12.0f, c.getPopupMenuFont().getHeight());
    EXPECT_EQ (14.0f, m.getPopupMenuFont().getHeight());
    EXPECT_EQ (20, c.getDefaultMenuBarHeight());
    EXPECT_EQ (22, m.getDefaultMenuBarHeight());
    EXPECT_EQ (14.0f, c.getComboBoxFont (box).getHeight());
    EXPECT_EQ (14.0f, m.getComboBoxFont (box).getHeight());
    EXPECT_FALSE (c.getPopupMenuFont().isBold());
}

TEST (LookAndFeels, IdealMenuItemSizes)
{
    cLookAndFeel c;
    mLookAndFeel m;

    // For the compact look, a separator row is 15 high when the standard height is 30 and 10 high
    // when it is 0. Other rows are always 18 high. Their width is the text width plus 36: with the
    // 12-point font normally, or with 10 / 1.3 when the standard height is 10.
    const struct { bool separator; int standardHeight; int width, height; } presetCases[] {
        { true, 30, 50, 15 }, { true, 0, 50, 10 }, { false, 0, -1, 18 }, { false, 40, -1, 18 }, { false, 10, -2, 18 },
    };

    for (const auto& test : presetCases)
    {
        int width = 0, height = 0;
        c.getIdealPopupMenuItemSize ("01 - Default", test.separator, test.standardHeight, width, height);
        EXPECT_EQ (test.height, height) << test.standardHeight;

        if (test.width == -1)
            EXPECT_EQ (juce::Font (12.0f).getStringWidth ("01 - Default") + 36, width);
        else if (test.width == -2)
            EXPECT_EQ (juce::Font (10.0f / 1.3f).getStringWidth ("01 - Default") + 36, width) << "font fitted to the row";
        else
            EXPECT_EQ (test.width, width);
    }

    // The editor's menus keep the framework's sizing: 14 x 1.3, rounded.
    int width = 0, height = 0;
    // 14 x 1.3 = 18.2, which rounds to a row height of 18.
    m.getIdealPopupMenuItemSize ("About", false, 0, width, height);
    EXPECT_EQ (18, height);
}

TEST (LookAndFeels, HighlightedRowsAreInsetAsEachLookWants)
{
    cLookAndFeel c;
    // The compact look insets its highlight by 1 pixel on every side: on a 200 x 18 row it covers
    // x 1 to 198 and y 1 to 16.
    const auto compact = drawRow (c, 200, 18, false, true, false);
    EXPECT_FALSE (isHighlight (compact.getPixelAt (0, 5)));
    EXPECT_FALSE (isHighlight (compact.getPixelAt (100, 0)));
    EXPECT_TRUE (isHighlight (compact.getPixelAt (1, 1)));
    EXPECT_TRUE (isHighlight (compact.getPixelAt (198, 16)));
    EXPECT_FALSE (isHighlight (compact.getPixelAt (199, 17)));

    mLookAndFeel m;
    // The wide look keeps the full height and insets only left and right, by 5 each: x 5 to 194 of
    // 200.
    const auto wide = drawRow (m, 200, 18, false, true, false);
    EXPECT_FALSE (isHighlight (wide.getPixelAt (4, 5)));
    EXPECT_TRUE (isHighlight (wide.getPixelAt (5, 0)));
    EXPECT_TRUE (isHighlight (wide.getPixelAt (5, 17)));
    EXPECT_TRUE (isHighlight (wide.getPixelAt (194, 9)));
    EXPECT_FALSE (isHighlight (wide.getPixelAt (195, 9)));
}

TEST (LookAndFeels, TicksAndIconsSitInTheIconAreaAtTheLeft)
{
    mLookAndFeel m;
    // The icon area: 22 x 18 from the row's inset left edge, less 3 on every side.
    const juce::Rectangle<int> iconArea { 8, 3, 16, 12 };

    const auto plain = drawRow (m, 200, 18, false, false, false);
    const auto ticked = drawRow (m, 200, 18, false, false, true);
    EXPECT_EQ (0, opaquePixels (plain, iconArea));
    EXPECT_GT (opaquePixels (ticked, iconArea), 10);
    // The 8 columns left of the icon area stay empty even with a tick drawn.
    EXPECT_EQ (0, opaquePixels (ticked, { 0, 0, 8, 18 }));

    juce::Image red (juce::Image::ARGB, 12, 12, true);
    red.clear (red.getBounds(), juce::Colours::red);
    juce::DrawableImage icon (red);
    // The 12 x 12 red image is drawn at the icon area's centre instead of the tick.
    const auto withIcon = drawRow (m, 200, 18, false, false, true, &icon);
    EXPECT_EQ (juce::Colours::red, withIcon.getPixelAt (iconArea.getCentreX(), iconArea.getCentreY()))
        << "the icon stands in place of the tick";
}

TEST (LookAndFeels, SeparatorsAreTwoLinesAcrossTheMiddle)
{
    cLookAndFeel c;
    const auto separator = drawRow (c, 100, 10, true, false, false);
    // In a 10-high row the separator is a dark line on row 4 over a light line on row 5. Alpha is
    // compared because the colour channels are blended into the cleared image.
    EXPECT_EQ (juce::Colour (0x33000000).getAlpha(), separator.getPixelAt (50, 4).getAlpha());
    EXPECT_EQ (juce::Colour (0x66ffffff).getAlpha(), separator.getPixelAt (50, 5).getAlpha());
    EXPECT_EQ (0, separator.getPixelAt (4, 4).getAlpha()) << "5 pixels in from the left";
    EXPECT_EQ (0, separator.getPixelAt (50, 3).getAlpha());
    EXPECT_EQ (0, separator.getPixelAt (50, 6).getAlpha());
}

TEST (LookAndFeels, ComboBoxShowsOnlyItsTextAcrossTheWholeBox)
{
    for (const bool compact : { true, false })
    {
        cLookAndFeel c;
        mLookAndFeel m;
        juce::ComboBox box;
        box.setLookAndFeel (compact ? static_cast<juce::LookAndFeel*> (&c) : &m);
        box.setBounds (263, 13, 174, 25);

        // The combo box's first child is its text label. It must span the full 174 width from (1,
        // 1), and be 23 high inside the 25-high box.
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (nullptr, label);
        EXPECT_EQ (juce::Rectangle<int> (1, 1, 174, 23), label->getBounds());
        EXPECT_EQ (14.0f, label->getFont().getHeight());

        // With the label left empty, the box paints no pixels at all.
        EXPECT_EQ (0, opaquePixels (snapshotOf (box), box.getLocalBounds())) << "no background, outline or arrow";
        box.setLookAndFeel (nullptr);
    }
}

// The editor names "Arial" (and the knobs a face of their own name), which a
// Linux system may not have: text in such a face still appears.
TEST (LookAndFeels, TypefacesTheSystemLacksFallBackToTheDefaultSans)
{
    mLookAndFeel m;
    // Set as the process default so that the labels below use it without being assigned a look.
    juce::LookAndFeel::setDefaultLookAndFeel (&m);

    for (const char* face : { "Arial", "HexwynKnob" })
    {
        juce::Label label;
        label.setBounds (0, 0, 60, 20);
        label.setFont (juce::Font (face, 14.0f, juce::Font::plain));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setText ("Rate", juce::dontSendNotification);
        EXPECT_GT (opaquePixels (snapshotOf (label), label.getLocalBounds()), 20) << face;
    }

    // The default is cleared before the local look-and-feel is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
