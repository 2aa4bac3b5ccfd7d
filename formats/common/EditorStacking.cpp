// Alone in its file: the framework's X declarations bring Xlib's macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorStacking.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

namespace
{
struct EmbeddedEditor
{
    juce::Component::SafePointer<juce::Component> component;
    unsigned long window;
};

// Guarded by the message-thread role, as the framework's event loop is.
std::vector<EmbeddedEditor> editors;
juce::X11Symbols::XNextEvent frameworksNextEvent = nullptr;

bool isEmbeddedEditor (const juce::Component* component)
{
    return std::any_of (editors.begin(), editors.end(),
                        [component] (const EmbeddedEditor& editor) { return editor.component == component; });
}

// Puts the editor shown in the window above every other editor.
void liftEditorOf (unsigned long window)
{
    const auto found = std::find_if (editors.begin(), editors.end(),
                                     [window] (const EmbeddedEditor& editor) { return editor.window == window; });

    if (found == editors.end() || found->component == nullptr)
        return;

    auto* editor = found->component.getComponent();
    auto* peer = editor->getPeer();
    auto& desktop = juce::Desktop::getInstance();
    bool underAnotherEditor = false;

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* component = desktop.getComponent (i);

        if (component == editor)
            break;

        underAnotherEditor = underAnotherEditor || isEmbeddedEditor (component);
    }

    // The framework's own step when a window comes to the front, without a
    // request to the server: its stacking is what changes. Windows that are
    // always on top (menus, the editor's own) stay above, and the framework
    // raises a modal box again over any window brought to the front.
    if (underAnotherEditor && peer != nullptr)
        peer->handleBroughtToFront();
}

// Runs inside the framework's lock of its display, which the thread holding
// it may take again: only that thread uses the framework's connection.
int nextEventFollowingPointer (::Display* display, XEvent* event)
{
    const int result = frameworksNextEvent (display, event);

    switch (event->type)
    {
        case EnterNotify:
        case MotionNotify:
        case ButtonPress:
            liftEditorOf (event->xany.window);
            break;

        default:
            break;
    }

    return result;
}

void followThePointer()
{
    auto* symbols = juce::X11Symbols::getInstance();

    if (symbols->xNextEvent == &nextEventFollowingPointer)
        return;

    frameworksNextEvent = symbols->xNextEvent;
    symbols->xNextEvent = &nextEventFollowingPointer;
}

void stopFollowingThePointer()
{
    auto* symbols = juce::X11Symbols::getInstanceWithoutCreating();

    if (symbols != nullptr && symbols->xNextEvent == &nextEventFollowingPointer)
        symbols->xNextEvent = frameworksNextEvent;
}
} // namespace

void EditorStacking::add (juce::Component& editor, unsigned long editorWindow)
{
    remove (editorWindow);
    editors.push_back ({ &editor, editorWindow });
    followThePointer();
}

void EditorStacking::remove (unsigned long editorWindow)
{
    editors.erase (std::remove_if (editors.begin(), editors.end(),
                                   [editorWindow] (const EmbeddedEditor& editor) { return editor.window == editorWindow; }),
                   editors.end());

    if (editors.empty())
        stopFollowingThePointer();
}
