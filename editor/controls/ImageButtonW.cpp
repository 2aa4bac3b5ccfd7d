#include "ImageButtonW.h"

#include "LockMenu.h"
#include "editor/artwork/EmbeddedImages.h"

ImageButtonW::ImageButtonW()
    : juce::ImageButton (juce::String()),
      unlockItemIcon (EmbeddedImages::decode (EmbeddedImages::unlockItemIcon)),
      lockItemIcon (EmbeddedImages::decode (EmbeddedImages::lockItemIcon))
{
    setLocked (false);
}

ImageButtonW::~ImageButtonW() = default;

void ImageButtonW::setLocked (bool shouldBeLocked)
{
    LockMenu::setLocked (menu, randomLocked, shouldBeLocked, lockItemIcon, unlockItemIcon);
}

void ImageButtonW::handleMenuResult (int id)
{
    LockMenu::handleControlResult (id, menu, randomLocked, lockItemIcon, unlockItemIcon, *this);
}

void ImageButtonW::mouseDown (const juce::MouseEvent& e)
{
    menuClickHeld = LockMenu::isPopupMenuPress (e);

    if (! menuClickHeld)
    {
        juce::ImageButton::mouseDown (e);
        return;
    }

    // The focus this press gave the button may have marked it down already.
    buttonStateChanged();

    if (menuEnabled)
        LockMenu::showAsync (menu, *this, [this] (int id) { handleMenuResult (id); });
}

bool ImageButtonW::keyPressed (const juce::KeyPress&)
{
    return false;
}

void ImageButtonW::mouseUp (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseUp (e);
    menuClickHeld = false;
}

// The focus arrives before the press is handed to mouseDown, so a menu click
// is also recognised by the modifiers of the event being handled, which the
// framework keeps (see LockMenu::isPopupMenuPress for why not the server's).
void ImageButtonW::buttonStateChanged()
{
    if (getState() != buttonDown)
        return;

    if (menuClickHeld || LockMenu::isPopupMenuClick (juce::ModifierKeys::currentModifiers))
        setState (isMouseOver (true) ? buttonOver : buttonNormal);
}
