#include "ImageButtonW.h"

#include "LockMenu.h"
#include "editor/artwork/EmbeddedImages.h"

ImageButtonW::ImageButtonW()
    : juce::ImageButton (juce::String()),
      unlockItemIcon (EmbeddedImages::decode (EmbeddedImages::unlockItemIcon)),
      lockItemIcon (EmbeddedImages::decode (EmbeddedImages::lockItemIcon))
{
    buildMenu (false);
}

ImageButtonW::~ImageButtonW() = default;

void ImageButtonW::buildMenu (bool locked)
{
    menu.clear();
    LockMenu::addRandomizerSection (menu, locked, LockMenu::controlIds, lockItemIcon, unlockItemIcon, true);
}

void ImageButtonW::setLocked (bool shouldBeLocked)
{
    buildMenu (shouldBeLocked);
    randomLocked = shouldBeLocked;
}

void ImageButtonW::handleMenuResult (int id)
{
    switch (id)
    {
        case 4:  setLocked (true); break;
        case 5:  setLocked (false); break;
        case 6:  sendActionMessage ("lockAll"); break;
        case 7:  sendActionMessage ("unLockAll"); break;
        default: break;
    }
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
