#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The randomizer section that knobs, image buttons and value boxes offer on
// a right click, and the one safe way their menus report back.
namespace LockMenu
{
struct ItemIds
{
    int lock, unlock, lockAll, unlockAll;
};

// Knobs use 1 to 4; image buttons and value boxes 4 to 7.
inline constexpr ItemIds knobIds { 1, 2, 3, 4 };
inline constexpr ItemIds controlIds { 4, 5, 6, 7 };

// Appends: the "Randomizer" header; "Unlock Random" with the closed padlock
// while locked, else "Lock Random" with the open one; optionally a separator;
// "Lock All" and "Unlock All".
void addRandomizerSection (juce::PopupMenu& menu, bool locked, ItemIds ids,
                           const juce::Image& lockItemIcon, const juce::Image& unlockItemIcon,
                           bool separatorBeforeAll);

// Image buttons and value boxes: the lock menu rebuilt in the layout for the
// state, and the control's flag set to it.
void setLocked (juce::PopupMenu& menu, bool& randomLocked, bool locked,
                const juce::Image& lockItemIcon, const juce::Image& unlockItemIcon);

// Their menu results: 4 lock, 5 unlock, 6 "lockAll", 7 "unLockAll" to the
// owner; anything else nothing.
void handleControlResult (int id, juce::PopupMenu& menu, bool& randomLocked,
                          const juce::Image& lockItemIcon, const juce::Image& unlockItemIcon,
                          juce::ActionBroadcaster& control);

// Shows a menu asynchronously. The chosen id reaches onResult only when it is
// not 0 (dismissed) and the owner still exists: a menu may outlive its control.
void showAsync (juce::PopupMenu& menu, juce::Component& owner, std::function<void (int)> onResult);

// A pop-up-menu click: the right button, or ctrl held.
bool isPopupMenuClick (juce::ModifierKeys modifiers);

// A press that asks for a menu, by the press's own modifiers. Never by asking
// the X server for the buttons held now: a busy message thread may handle a
// quick click's press after its release, when none is held any more; and the
// question marks the framework's button state stale, so that it reads the
// buttons of that later moment into the next pointer move it handles, which
// turns a move made before the user's next press into a press of its own.
bool isPopupMenuPress (const juce::MouseEvent& press);
} // namespace LockMenu
