/*
 * Implements the item chooser. Items are appended to two parallel lists, and setCurrentIndex picks
 * one, shows its text and rebuilds the ticked item menu. A plain press opens that menu. After the
 * menu closes, the timer runs until its first tick as a quiet time in which unforced
 * setCurrentIndex calls are ignored, so a refresh carrying the old value cannot undo the choice.
 */
#include "ValueBox.h"

#include "LockMenu.h"
#include "editor/artwork/EmbeddedImages.h"

namespace
{
// How long after the item list closes the refresh poll may not put back the
// old item, so that the parameter can take the new one first.
constexpr int quietTimeHz = 20;
}

ValueBox::ValueBox()
    : unlockItemIcon (EmbeddedImages::decode (EmbeddedImages::unlockItemIcon)),
      lockItemIcon (EmbeddedImages::decode (EmbeddedImages::lockItemIcon))
{
    addAndMakeVisible (itemLabel);
    itemLabel.setInterceptsMouseClicks (false, false);
    itemLabel.setJustificationType (juce::Justification::centred);
    setLocked (false);
}

ValueBox::~ValueBox()
{
    stopTimer();
}

void ValueBox::addItem (const juce::String& text, float value)
{
    itemTexts.add (text);
    itemValues.add (value);
}

void ValueBox::setCurrentIndex (int index, bool sendChange, bool force)
{
    // Forced calls, such as the item menu's own choice, get through even during the quiet time.
    if (! force && (index == currentIndex || isTimerRunning()))
        return;

    // Clamped only at the top: with three items, 7 becomes 2; with none, any non-negative index
    // becomes -1.
    currentIndex = index > itemValues.size() - 1 ? itemValues.size() - 1 : index;

    // An index outside the texts, such as -1, shows an empty label.
    itemLabel.setText (juce::isPositiveAndBelow (currentIndex, itemTexts.size()) ? itemTexts[currentIndex] : juce::String(),
                       juce::dontSendNotification);
    rebuildItemMenu();

    if (sendChange)
        sendChangeMessage();
}

void ValueBox::rebuildItemMenu()
{
    itemMenu.clear();

    for (int i = 0; i < itemTexts.size(); ++i)
        itemMenu.addItem (i + 1, itemTexts[i], true, i == currentIndex);
}

void ValueBox::setLocked (bool shouldBeLocked)
{
    LockMenu::setLocked (lockMenu, randomLocked, shouldBeLocked, lockItemIcon, unlockItemIcon);
}

void ValueBox::handleMenuResult (int id)
{
    LockMenu::handleControlResult (id, lockMenu, randomLocked, lockItemIcon, unlockItemIcon, *this);
}

void ValueBox::mouseDown (const juce::MouseEvent& e)
{
    if (! LockMenu::isPopupMenuPress (e))
    {
        // A dismissed list still starts the quiet time, but selects nothing.
        itemMenu.showMenuAsync (juce::PopupMenu::Options(),
                                [safeBox = juce::Component::SafePointer<ValueBox> (this)] (int id)
                                {
                                    if (safeBox == nullptr)
                                        return;

                                    safeBox->startTimerHz (quietTimeHz);

                                    if (id != 0)
                                        safeBox->setCurrentIndex (id - 1, true, true);
                                });
        return;
    }

    if (menuEnabled)
        LockMenu::showAsync (lockMenu, *this, [this] (int id) { handleMenuResult (id); });
}

void ValueBox::resized()
{
    itemLabel.setBounds (getLocalBounds());
}

void ValueBox::timerCallback()
{
    stopTimer();
}
