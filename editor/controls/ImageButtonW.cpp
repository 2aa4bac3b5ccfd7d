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
    if (! LockMenu::isPopupMenuClick (juce::ModifierKeys::getCurrentModifiersRealtime()))
    {
        juce::ImageButton::mouseDown (e);
        return;
    }

    // A menu click never presses the button.
    if (menuEnabled)
        LockMenu::showAsync (menu, *this, [this] (int id) { handleMenuResult (id); });
}

bool ImageButtonW::keyPressed (const juce::KeyPress&)
{
    return false;
}
