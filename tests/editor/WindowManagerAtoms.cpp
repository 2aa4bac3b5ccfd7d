// Kept apart from the framework's headers: Xlib's macros clash with its names.

#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>

namespace EditorTests
{
namespace
{
// Held open while the tests run: the server forgets its atoms when its last
// client leaves.
Display* atomConnection = nullptr;
}

void createWindowManagerAtoms()
{
    const char* displayName = std::getenv ("DISPLAY");

    if (displayName == nullptr || *displayName == 0)
        return;

    if (atomConnection != nullptr)
        return;

    if (auto* display = XOpenDisplay (nullptr))
    {
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                  "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS" })
            XInternAtom (display, name, False);

        atomConnection = display;
    }
}

void movePointerTo (int x, int y)
{
    if (atomConnection == nullptr)
        return;

    XWarpPointer (atomConnection, None, DefaultRootWindow (atomConnection), 0, 0, 0, 0, x, y);
    XFlush (atomConnection);
}

void releaseWindowManagerAtoms()
{
    if (atomConnection != nullptr)
        XCloseDisplay (atomConnection);

    atomConnection = nullptr;
}
} // namespace EditorTests
