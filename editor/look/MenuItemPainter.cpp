/*
 * Paints one pop-up menu row in a layout common to any look-and-feel, which supplies the colours,
 * tick shape, inset and font. The row is inset and highlighted when needed. An icon or tick takes
 * a slot at the left and a sub-menu arrow the right, and the text and shortcut share what is left.
 * Separators get a two-pixel engraved line instead.
 */
#include "MenuItemPainter.h"

namespace MenuItemPainter
{
namespace
{
void drawSeparator (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto r = area.reduced (5, 0);
    // Centres the lines vertically: for a 10-pixel row, 4 rows are skipped, then a dark line goes
    // at row 4 and a light one at row 5.
    r.removeFromTop (r.getHeight() / 2 - 1);

    g.setColour (juce::Colour (0x33000000));
    g.fillRect (r.removeFromTop (1));
    g.setColour (juce::Colour (0x66ffffff));
    g.fillRect (r.removeFromTop (1));
}
} // namespace

void drawItem (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, const juce::Rectangle<int>& area,
               juce::BorderSize<int> inset, const juce::Font& font,
               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
               const juce::String& text, const juce::String& shortcutKeyText,
               const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        drawSeparator (g, area);
        return;
    }

    const auto colour = textColour != nullptr ? *textColour : lookAndFeel.findColour (juce::PopupMenu::textColourId);
    auto r = inset.subtractedFrom (area);
    // An inset larger than the row would leave a negative size, so the size is clamped to zero.
    r.setSize (juce::jmax (0, r.getWidth()), juce::jmax (0, r.getHeight()));

    if (isHighlighted)
    {
        g.setColour (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour);
    }

    // Dims whatever is drawn after this point, but not the highlight fill already drawn.
    if (! isActive)
        g.setOpacity (0.3f);

    // The slot is 5/4 of the row's height wide but no wider than the row: a 16-pixel row gives 20
    // pixels, and taking 3 off each side leaves a 14 by 10 area.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight() * 5 / 4)).reduced (3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = lookAndFeel.getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        const float arrowHeight = 0.6f * font.getAscent();
        const auto arrowArea = r.removeFromRight (juce::jmin (r.getWidth(), (int) arrowHeight));
        const float x = (float) arrowArea.getX();
        const float centreY = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.addTriangle (x, centreY - arrowHeight * 0.5f, x, centreY + arrowHeight * 0.5f,
                           x + arrowHeight * 0.6f, centreY);
        g.fillPath (arrow);
    }

    r.removeFromRight (juce::jmin (3, r.getWidth()));

    g.setFont (font);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.0f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void positionComboBoxText (juce::ComboBox& box, juce::Label& label, const juce::Font& font)
{
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont (font);
}
} // namespace MenuItemPainter
