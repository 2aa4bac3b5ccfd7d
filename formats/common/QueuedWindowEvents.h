#pragma once

// Dispatches the X events that Xlib has already read from the framework's
// connection into its own queue, where the framework would not look.
//
// The framework handles its X events when the connection becomes readable.
// But whenever it waits for a reply outside that handler (asking where the
// pointer is, from a timer, for one), Xlib reads every event that arrives
// meanwhile into its queue, and the connection then has nothing left to
// read: those events would wait for the server's next message, so a click
// made with a still mouse would be answered only when the mouse next moved.
//
// On the thread that holds the message-thread role. True when it dispatched
// something.
bool dispatchQueuedWindowEvents();
