/*
 * Implements the editor's look. Menu rows go through the shared painter with 5-pixel side insets
 * and a 14-pixel font, and combo boxes draw only their label. Typeface lookup substitutes the
 * default sans-serif for any face name the system does not list.
 */
#include "mLookAndFeel.h"

#include "MenuItemPainter.h"

mLookAndFeel::mLookAndFeel()
{
    // Faces resolved before this look-and-feel existed may have resolved to
    // nothing; let them resolve again through it.
    juce::Typeface::clearTypefaceCache();
}

void mLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                      bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                      const juce::String& text, const juce::String& shortcutKeyText,
                                      const juce::Drawable* icon, const juce::Colour* textColour)
{
    // BorderSize takes top, left, bottom and right, so only the sides are inset.
    MenuItemPainter::drawItem (*this, g, area, juce::BorderSize<int> (0, 5, 0, 5), getPopupMenuFont(),
                               isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                               text, shortcutKeyText, icon, textColour);
}

juce::Font mLookAndFeel::getPopupMenuFont()
{
    return juce::Font (14.0f, juce::Font::plain);
}

int mLookAndFeel::getDefaultMenuBarHeight()
{
    return 22;
}

void mLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font mLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (14.0f, juce::Font::plain);
}

void mLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    MenuItemPainter::positionComboBoxText (box, label, getComboBoxFont (box));
}

juce::Typeface::Ptr mLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    // Placeholder names ("<Sans-Serif>") are the framework's own to resolve.
    if (name.startsWithChar ('<'))
        return juce::LookAndFeel_V3::getTypefaceForFont (font);

    // Built once, on the first lookup in the process; every later call reuses that same list.
    static const juce::StringArray installed = juce::Font::findAllTypefaceNames();

    // Matches ignoring case, so a name that differs only in case still counts as installed.
    if (installed.contains (name, true))
        return juce::LookAndFeel_V3::getTypefaceForFont (font);

    // The copy keeps the requested font's height and style and changes only its face name.
    juce::Font fallback (font);
    fallback.setTypefaceName (juce::Font::getDefaultSansSerifFontName());
    return juce::LookAndFeel_V3::getTypefaceForFont (fallback);
}
