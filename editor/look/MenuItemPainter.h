#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What both of the editor's look-and-feels draw the same way: a pop-up menu
// row (they differ only in how far the row is inset and in the font) and the
// text of a borderless combo box.
namespace MenuItemPainter
{
void drawItem (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, const juce::Rectangle<int>& area,
               juce::BorderSize<int> inset, const juce::Font& font,
               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
               const juce::String& text, const juce::String& shortcutKeyText,
               const juce::Drawable* icon, const juce::Colour* textColour);

// The label takes the whole box, 1 pixel in from the left.
void positionComboBoxText (juce::ComboBox& box, juce::Label& label, const juce::Font& font);
} // namespace MenuItemPainter
