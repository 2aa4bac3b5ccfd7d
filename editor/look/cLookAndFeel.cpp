/*
 * Implements the preset selector's look. Each menu row goes to the shared painter with a 1-pixel
 * inset and this look's 12-pixel font, row sizes are fixed, and no combo-box background is drawn,
 * so only the positioned label shows.
 */
#include "cLookAndFeel.h"

#include "MenuItemPainter.h"

namespace
{
constexpr int rowHeight = 18;
}

void cLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                      bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                      const juce::String& text, const juce::String& shortcutKeyText,
                                      const juce::Drawable* icon, const juce::Colour* textColour)
{
    MenuItemPainter::drawItem (*this, g, area, juce::BorderSize<int> (1), getPopupMenuFont(),
                               isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                               text, shortcutKeyText, icon, textColour);
}

juce::Font cLookAndFeel::getPopupMenuFont()
{
    return juce::Font (12.0f, juce::Font::plain);
}

void cLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                              int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A separator takes half a row, or 10 pixels when the menu sets no standard height.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = getPopupMenuFont();

    // Shrinks the measuring font to fit a small standard height: for 13 pixels, 13 / 1.3 is 10,
    // which is below 12, so the text is measured at 10.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    // Rows keep their height whatever the box asks for.
    idealHeight = rowHeight;
    // Adds two row heights, 36 pixels, to the measured text: a 60-pixel text gives 96.
    idealWidth = font.getStringWidth (text) + rowHeight * 2;
}

int cLookAndFeel::getDefaultMenuBarHeight()
{
    return 20;
}

void cLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font cLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (14.0f, juce::Font::plain);
}

void cLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    MenuItemPainter::positionComboBoxText (box, label, getComboBoxFont (box));
}
