#pragma once

// A connection of our own to the X server (the one DISPLAY names, as the
// framework's), for questions about windows that may not exist. Asked on the
// framework's connection such a question raises an X error, and Xlib hands
// X errors to one handler for the whole process: the host's, which may end
// the program. Asked here, through xcb, an error is only an answer.
//
// Any thread; one object is used by one thread at a time.
class X11ServerConnection
{
public:
    X11ServerConnection();
    ~X11ServerConnection();

    X11ServerConnection (const X11ServerConnection&) = delete;
    X11ServerConnection& operator= (const X11ServerConnection&) = delete;

    // False when no X server could be reached; every question then answers no.
    bool isOpen() const noexcept;

    bool windowExists (unsigned long window);

    // The window's colormap; 0 when the window does not exist.
    unsigned long getColormap (unsigned long window);

    // Makes sure the server knows these atom names (creates the missing
    // ones); one round trip for all of them.
    void internAtoms (const char* const* names, int numNames);

    // The bits of a resource id that number a resource within its client's
    // range (the rest name the client); 0 when not connected.
    unsigned long getResourceIdMask() const noexcept;

    // Frees a colormap that a destroyed window left behind in the server;
    // harmless when it is gone already.
    void freeColormap (unsigned long colormap);

private:
    struct xcb_connection_t* connection = nullptr;
};

// While one lives, X errors about the resources of one X connection (the
// framework's, named by any resource it made) are dropped, wherever in the
// process they are raised; every other error goes on, unchanged, to the
// handler installed before (the host's). When a host destroys its window
// before closing the editor, the editor's window goes with it, and the
// framework's next requests about it can only fail: a host whose handler
// ends the program on any X error must not die of them.
//
// Filters nest: the first installs the handler, the last one gone restores
// the one before, unless the host has installed another since. On the
// thread that holds the message-thread role.
class ScopedX11ErrorFilter
{
public:
    ScopedX11ErrorFilter (unsigned long resourceOfTheConnection, unsigned long resourceIdMask);
    ~ScopedX11ErrorFilter();

    ScopedX11ErrorFilter (const ScopedX11ErrorFilter&) = delete;
    ScopedX11ErrorFilter& operator= (const ScopedX11ErrorFilter&) = delete;

    // Errors dropped since the first filter was installed.
    static int getNumDroppedErrors() noexcept;
};
