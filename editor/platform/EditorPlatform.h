#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// What the editor asks of the desktop: question boxes, its two menus, the
// web browser and the trash. The editor reaches them only through this, so a
// test can stand in for the person answering, the browser and the desktop.
// Message thread only.
class EditorPlatform
{
public:
    virtual ~EditorPlatform() = default;

    // A question box on the screen. Destroying it takes the box down
    // unanswered.
    class QuestionBox
    {
    public:
        virtual ~QuestionBox() = default;
    };

    // Shows an OK/Cancel box and returns at once: the editor runs inside the
    // host's calls, which must not wait for the user. The answer (true for
    // OK) reaches onAnswer later on the message thread, once, unless the
    // returned box has been destroyed by then.
    virtual std::unique_ptr<QuestionBox> showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                                                          const juce::String& message,
                                                          std::function<void (bool)> onAnswer) = 0;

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
