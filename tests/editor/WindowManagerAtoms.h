#pragma once

// The editor tests' own X connection (WindowManagerAtoms.cpp), declared
// without the framework's or Xlib's headers: Xlib's macros clash with the
// framework's names.

namespace EditorTests
{
// The framework looks some window-manager atoms up without creating them and
// then uses them unchecked; a bare X server without a window manager (Xvfb
// in CI) has none of them yet, so the tests create them before it connects.
void createWindowManagerAtoms();
void releaseWindowManagerAtoms();

// Moves the real pointer to a point of the screen at once, through this
// connection.
void movePointerTo (int x, int y);
} // namespace EditorTests
