#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look, and the process's default while an editor is open: its
// menus (settings, links, the controls' lock menus and the waveform lists)
// with 14-pixel text and rows inset 5 pixels left and right.
class mLookAndFeel : public juce::LookAndFeel_V3
{
public:
    mLookAndFeel();

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    int getDefaultMenuBarHeight() override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    // The editor names typefaces ("Arial") that a Linux system may lack, where
    // the framework would draw nothing: a face that is not installed falls
    // back to the default sans-serif (Liberation Sans where it is installed,
    // which keeps Arial's metrics).
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
};
