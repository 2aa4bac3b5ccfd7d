#pragma once

// The framework's stacking of the editors shown in hosts' windows, kept
// following the pointer.
//
// The framework finds the component under the pointer from the screen
// positions of its windows, and it keeps one position for the parents of all
// embedded windows: that of the one whose bounds it read last. Two editors in
// two hosts' windows then lie, in its view, at one place, and the one higher
// in its stacking (the one opened or clicked last) is taken to cover the
// other: a pointer coming into the lower one went to the control at the same
// spot of the higher one. A wheel notch went there, and so did a press that
// the framework learnt of with the move into the window (it reads the buttons
// from the server on the first move after it last asked for them), so that
// the first click of a quick flick and click was lost.
//
// So an editor whose window the pointer enters, moves in or presses in is put
// above the other editors before the framework handles the event. The
// framework takes its X events through its own table of Xlib's functions;
// while an editor is embedded, the entry that takes the next event is ours.
//
// On the thread that holds the message-thread role.

namespace juce
{
class Component;
}

namespace EditorStacking
{
// The editor is on the desktop in its own X window, inside a host's.
void add (juce::Component& editor, unsigned long editorWindow);

// Before the editor's window goes; harmless for a window never added.
void remove (unsigned long editorWindow);
} // namespace EditorStacking
