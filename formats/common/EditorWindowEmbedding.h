#pragma once

// An editor shown inside a host's window on Linux: the host hands over the
// id of an X11 window of its own, the editor's component becomes a child
// window of it, and later leaves it again. Every protocol's glue that shows
// an editor uses one per instance:
//
//     EditorWindowEmbedding::prepareDisplay();     // before creating the editor
//     embedding.embed (*editor, parentWindowId);   // the host opens its window
//     embedding.runPendingWork();                  // the host's idle calls
//     embedding.remove();                          // before the host closes it
//
// Threads: the host's, any of them. Every operation takes the message-thread
// role (PluginMessageThread::ScopedRole) for its length; a caller that also
// creates or deletes the editor holds the role around all of it. Between the
// host's calls a PluginMessageThread, held by the caller while an editor
// exists, keeps the editor running.
//
// Editors of several instances in one process share the framework: while
// embedded, an editor is in EditorStacking, which keeps the framework's idea
// of which editor lies above the others following the pointer.
//
// Mouse buttons: a drag cut short by the host closing its editor leaves the
// button held in the framework's state, its release seen by no window of
// ours; `embed` and `remove` let go of it, unless a drag goes on in a window
// still shown.
//
// X errors: the host's window is checked before anything is made in it, so
// a wrong id changes nothing and raises no error; the editor's window is
// destroyed, and the server done with it, before `remove` returns. While an
// editor is embedded, errors about the framework's own windows are kept from
// the host's X error handler (ScopedX11ErrorFilter); no other error is.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ScopedX11ErrorFilter;
class X11ServerConnection;

class EditorWindowEmbedding
{
public:
    EditorWindowEmbedding();

    // Removes the editor when it is still embedded.
    ~EditorWindowEmbedding();

    EditorWindowEmbedding (const EditorWindowEmbedding&) = delete;
    EditorWindowEmbedding& operator= (const EditorWindowEmbedding&) = delete;

    // Before an editor is created: gives the X server the atom names that the
    // framework looks up, when it first connects, without creating them. A
    // server without a window manager lacks them, and the framework would
    // then make requests that fail, raising X errors in the host's process.
    // The framework connects here, before the names' connection closes.
    static void prepareDisplay();

    // True when the window exists on the X server; asks on a connection of
    // its own, so a wrong id raises no X error.
    static bool windowExists (unsigned long windowId);

    // Makes the editor a child window of the host's window, at its top left
    // corner, at the editor's size, and shows it; the child exists on the
    // server when this returns. False, with nothing changed, when the host's
    // window does not exist or the editor could not get a window. Embedding
    // the same editor in the same window again changes nothing; any other
    // call first removes what is embedded.
    bool embed (juce::Component& editor, unsigned long parentWindow);

    // Takes the editor out of the host's window: its window is destroyed, and
    // the server done with it, before this returns, so the host may destroy
    // its own window right after. Copes with a host that destroyed its window
    // (and so ours) already. Harmless when nothing is embedded; the editor
    // component itself stays, for its owner to delete.
    void remove();

    // Runs the framework's pending work (messages, timers, X events,
    // repaints) on the calling thread: the host's idle call.
    static void runPendingWork();

    bool isEmbedded() const noexcept                { return parentWindow != 0; }
    unsigned long getParentWindow() const noexcept  { return parentWindow; }

    // The editor's own X window, a child of the host's; 0 when not embedded.
    unsigned long getEditorWindow() const noexcept  { return editorWindow; }

private:
    juce::Component::SafePointer<juce::Component> editor;
    std::unique_ptr<X11ServerConnection> server;
    std::unique_ptr<ScopedX11ErrorFilter> errorFilter;
    unsigned long parentWindow = 0, editorWindow = 0, editorColormap = 0;
};
