#include "EditorWindowEmbedding.h"

#include "EditorStacking.h"
#include "FrameworksXConnection.h"
#include "PluginMessageThread.h"
#include "X11ServerConnection.h"

#include <cstdint>
#include <iterator>

namespace
{
// The framework keeps the mouse buttons held in its modifier state, from the
// presses and releases its windows get. A button let go while no editor's
// window was there to get the release (the host closed the editor during a
// drag) stays held there for good: every editor then takes each move for a
// drag of nothing, and the wheel, hover and the next press go nowhere. So
// when an editor comes or goes the buttons are let go, unless a drag is under
// way in a window still shown, which will get its own release: letting go
// there would end that drag at its next move. Keyboard modifiers stay, and
// nothing asks the server (see FrameworksXConnection.h).
void releaseButtonsNoWindowWillSeeReleased()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumDraggingMouseSources(); ++i)
        if (auto* source = desktop.getDraggingMouseSource (i))
            if (auto* dragged = source->getComponentUnderMouse(); dragged != nullptr && dragged->isShowing())
                return;

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
}
} // namespace

EditorWindowEmbedding::EditorWindowEmbedding() = default;

EditorWindowEmbedding::~EditorWindowEmbedding()
{
    remove();
}

void EditorWindowEmbedding::prepareDisplay()
{
    static const char* const namesTheFrameworkOnlyLooksUp[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",
                                                                "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                                                "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                                                "_NET_WM_STATE_HIDDEN" };
    X11ServerConnection connection;
    connection.internAtoms (namesTheFrameworkOnlyLooksUp, (int) std::size (namesTheFrameworkOnlyLooksUp));

    // The framework connects (and looks the names up) while ours is still
    // open: a server that resets when its last client leaves forgets every
    // name the moment ours closes, and the framework would then send None.
    juce::Desktop::getInstance();
}

bool EditorWindowEmbedding::windowExists (unsigned long windowId)
{
    X11ServerConnection connection;
    return connection.windowExists (windowId);
}

bool EditorWindowEmbedding::embed (juce::Component& newEditor, unsigned long newParent)
{
    const PluginMessageThread::ScopedRole role;

    if (isEmbedded() && editor == &newEditor && parentWindow == newParent && newEditor.isOnDesktop())
        return true;

    remove();

    auto connection = std::make_unique<X11ServerConnection>();

    if (! connection->windowExists (newParent))
        return false;

    releaseButtonsNoWindowWillSeeReleased();
    newEditor.setTopLeftPosition (0, 0);
    newEditor.setVisible (true);
    newEditor.addToDesktop (0, reinterpret_cast<void*> (static_cast<std::uintptr_t> (newParent)));

    auto* peer = newEditor.getPeer();

    if (peer == nullptr)
        return false;

    roundTripOnTheFrameworksConnection();

    editor = &newEditor;
    server = std::move (connection);
    parentWindow = newParent;
    editorWindow = static_cast<unsigned long> (reinterpret_cast<std::uintptr_t> (peer->getNativeHandle()));
    editorColormap = server->getColormap (editorWindow);
    errorFilter = std::make_unique<ScopedX11ErrorFilter> (editorWindow, server->getResourceIdMask());
    EditorStacking::add (newEditor, editorWindow);
    return true;
}

void EditorWindowEmbedding::remove()
{
    if (! isEmbedded())
        return;

    const PluginMessageThread::ScopedRole role;
    EditorStacking::remove (editorWindow);

    // Destroys the window and waits for the server. When the host destroyed
    // its window, and ours with it, first, the error filter keeps the
    // framework's failing requests from the host's handler.
    if (editor != nullptr && editor->isOnDesktop())
        editor->removeFromDesktop();

    releaseButtonsNoWindowWillSeeReleased();

    // The framework gives every window a colormap of its own and leaves it
    // in the server when the window goes; one per opening would pile up for
    // as long as the host runs.
    server->freeColormap (editorColormap);

    errorFilter.reset();
    editor = nullptr;
    server.reset();
    parentWindow = editorWindow = editorColormap = 0;
}

void EditorWindowEmbedding::runPendingWork()
{
    PluginMessageThread::runPendingWork();
}
