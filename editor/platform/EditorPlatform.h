#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the editor asks of the desktop: question boxes, its two menus, the
// web browser and the trash. The editor reaches them only through this, so a
// test can stand in for the person answering, the browser and the desktop.
// Message thread only.
class EditorPlatform
{
public:
    virtual ~EditorPlatform() = default;

    // An OK/Cancel box, modal: returns once it has been answered, true for OK.
    // The caller may no longer exist by then (a host can close the editor
    // while the box is up) and must check before touching itself.
    virtual bool showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                                  const juce::String& message) = 0;

    // Shows a menu and returns at once; the chosen id, 0 when dismissed,
    // arrives later on the message thread.
    virtual void showMenu (juce::PopupMenu& menu, std::function<void (int)> onResult) = 0;

    // Opens a page in the user's browser; false when nothing could open it.
    virtual bool openInBrowser (const juce::URL& url) = 0;

    // Moves a file into the user's trash, from where it can be restored. A
    // file that does not exist is no error.
    virtual juce::Result moveToTrash (const juce::File& file) = 0;

    // The real desktop: the framework's boxes, menus and browser launcher,
    // and the freedesktop.org trash.
    static EditorPlatform& desktop();
};
