/*
 * Builds and runs the randomizer lock menu that the controls share. addRandomizerSection fills a
 * menu for one lock state, and setLocked clears and refills it with controlIds while recording the
 * state in the caller's flag. handleControlResult turns a chosen id either into that rebuild or
 * into an action message to the control's listeners. showAsync and the press tests decide when a
 * menu opens and whether its answer still has somewhere to go.
 */
#include "LockMenu.h"

namespace LockMenu
{
void addRandomizerSection (juce::PopupMenu& menu, bool locked, ItemIds ids,
                           const juce::Image& lockItemIcon, const juce::Image& unlockItemIcon,
                           bool separatorBeforeAll)
{
    menu.addSectionHeader ("Randomizer");

    // Only the item that changes the state is offered, so a built menu holds just one of the lock
    // and unlock ids.
    if (locked)
        menu.addItem (ids.unlock, "Unlock Random", true, false, unlockItemIcon);
    else
        menu.addItem (ids.lock, "Lock Random", true, false, lockItemIcon);

    if (separatorBeforeAll)
        menu.addSeparator();

    menu.addItem (ids.lockAll, "Lock All");
    menu.addItem (ids.unlockAll, "Unlock All");
}

void setLocked (juce::PopupMenu& menu, bool& randomLocked, bool locked,
                const juce::Image& lockItemIcon, const juce::Image& unlockItemIcon)
{
    menu.clear();
    addRandomizerSection (menu, locked, controlIds, lockItemIcon, unlockItemIcon, true);
    randomLocked = locked;
}

void handleControlResult (int id, juce::PopupMenu& menu, bool& randomLocked,
                          const juce::Image& lockItemIcon, const juce::Image& unlockItemIcon,
                          juce::ActionBroadcaster& control)
{
    // Choosing 4 passes true and choosing 5 passes false, so the rebuilt menu swaps to the
    // opposite item.
    if (id == controlIds.lock || id == controlIds.unlock)
        setLocked (menu, randomLocked, id == controlIds.lock, lockItemIcon, unlockItemIcon);
    else if (id == controlIds.lockAll)
        control.sendActionMessage ("lockAll");
    else if (id == controlIds.unlockAll)
        control.sendActionMessage ("unLockAll");
}

void showAsync (juce::PopupMenu& menu, juce::Component& owner, std::function<void (int)> onResult)
{
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [safeOwner = juce::Component::SafePointer<juce::Component> (&owner),
                         onResult = std::move (onResult)] (int id)
                        {
                            if (id != 0 && safeOwner != nullptr)
                                onResult (id);
                        });
}

bool isPopupMenuClick (juce::ModifierKeys modifiers)
{
    return modifiers.isRightButtonDown() || modifiers.isCtrlDown();
}

bool isPopupMenuPress (const juce::MouseEvent& press)
{
    return isPopupMenuClick (press.mods);
}
} // namespace LockMenu
