#include "LockMenu.h"

namespace LockMenu
{
void addRandomizerSection (juce::PopupMenu& menu, bool locked, ItemIds ids,
                           const juce::Image& lockItemIcon, const juce::Image& unlockItemIcon,
                           bool separatorBeforeAll)
{
    menu.addSectionHeader ("Randomizer");

    if (locked)
        menu.addItem (ids.unlock, "Unlock Random", true, false, unlockItemIcon);
    else
        menu.addItem (ids.lock, "Lock Random", true, false, lockItemIcon);

    if (separatorBeforeAll)
        menu.addSeparator();

    menu.addItem (ids.lockAll, "Lock All");
    menu.addItem (ids.unlockAll, "Unlock All");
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

bool isPopupMenuClick (juce::ModifierKeys realtimeModifiers)
{
    return realtimeModifiers.isRightButtonDown() || realtimeModifiers.isCtrlDown();
}
} // namespace LockMenu
