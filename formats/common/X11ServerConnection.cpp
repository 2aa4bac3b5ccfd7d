// Kept apart from the framework's headers: Xlib's macros clash with its names.

#include "X11ServerConnection.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

// A null display name makes xcb use DISPLAY; a failed connection is still disconnected, and
// connection stays null so every question answers no.
X11ServerConnection::X11ServerConnection()
{
    auto* c = xcb_connect (nullptr, nullptr);

    if (xcb_connection_has_error (c) != 0)
    {
        xcb_disconnect (c);
        return;
    }

    connection = c;
}

X11ServerConnection::~X11ServerConnection()
{
    if (connection != nullptr)
        xcb_disconnect (connection);
}

bool X11ServerConnection::isOpen() const noexcept
{
    return connection != nullptr;
}

namespace
{
// The window's attributes, or null when it does not exist; free() the result.
xcb_get_window_attributes_reply_t* askAttributes (xcb_connection_t* connection, unsigned long window)
{
    // 0 is no window, and an id above 32 bits cannot name an X resource, so neither is sent to the
    // server.
    if (connection == nullptr || window == 0 || window > 0xffffffffUL)
        return nullptr;

    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_get_window_attributes_reply (connection, xcb_get_window_attributes (connection, (xcb_window_t) window),
                                                   &error);
    // The error is dropped unread: a missing window gives a null reply instead of reaching any
    // handler.
    std::free (error);
    return reply;
}
} // namespace

bool X11ServerConnection::windowExists (unsigned long window)
{
    auto* attributes = askAttributes (connection, window);
    const bool exists = attributes != nullptr;
    std::free (attributes);
    return exists;
}

unsigned long X11ServerConnection::getColormap (unsigned long window)
{
    auto* attributes = askAttributes (connection, window);
    const unsigned long colormap = attributes != nullptr ? attributes->colormap : 0;
    std::free (attributes);
    return colormap;
}

void X11ServerConnection::internAtoms (const char* const* names, int numNames)
{
    if (connection == nullptr)
        return;

    std::vector<xcb_intern_atom_cookie_t> cookies;

    for (int i = 0; i < numNames; ++i)
        cookies.push_back (xcb_intern_atom (connection, 0, (uint16_t) std::strlen (names[i]), names[i]));

    // Every request is sent before the first reply is awaited, so all names cost one round trip;
    // the replies are freed unread.
    for (auto cookie : cookies)
        std::free (xcb_intern_atom_reply (connection, cookie, nullptr));
}

unsigned long X11ServerConnection::getResourceIdMask() const noexcept
{
    return connection != nullptr ? xcb_get_setup (connection)->resource_id_mask : 0;
}

void X11ServerConnection::freeColormap (unsigned long colormap)
{
    if (connection == nullptr || colormap == 0 || colormap > 0xffffffffUL)
        return;

    // Checked: the answer (done, or no such colormap) arrives before returning.
    std::free (xcb_request_check (connection, xcb_free_colormap_checked (connection, (xcb_colormap_t) colormap)));
}

//==============================================================================
namespace
{
std::mutex filterLock;
int liveFilters = 0;
// The filtered client is the bits of a resource id outside the resource-id mask; a client mask of
// 0 turns matching off.
std::atomic<unsigned long> filteredClient { 0 }, filteredClientMask { 0 };
std::atomic<int> droppedErrors { 0 };
XErrorHandler handlerBefore = nullptr;

int dropErrorsAboutTheFilteredClient (Display* display, XErrorEvent* event)
{
    const unsigned long clientMask = filteredClientMask.load();

    // With resource-id mask 0x001fffff the client mask is 0xffe00000; resource 0x04600012 gives
    // client 0x04600000, so an error about 0x04600abc is dropped and one about 0x03a00001 goes on.
    if (event != nullptr && clientMask != 0 && (event->resourceid & clientMask) == filteredClient.load())
    {
        droppedErrors.fetch_add (1);
        return 0;
    }

    // With no earlier handler recorded, the error is ignored.
    return handlerBefore != nullptr ? handlerBefore (display, event) : 0;
}
} // namespace

ScopedX11ErrorFilter::ScopedX11ErrorFilter (unsigned long resource, unsigned long resourceIdMask)
{
    const std::lock_guard<std::mutex> lock (filterLock);

    // Only the first of nested filters sets the client and installs the handler; later ones keep
    // it, whatever resource they name.
    if (liveFilters++ == 0)
    {
        // The complement is cut to 32 bits, as unsigned long may be wider than an X id.
        const unsigned long clientMask = resourceIdMask != 0 ? (~resourceIdMask & 0xffffffffUL) : 0;
        filteredClientMask.store (clientMask);
        filteredClient.store (resource & clientMask);
        handlerBefore = XSetErrorHandler (dropErrorsAboutTheFilteredClient);
    }
}

ScopedX11ErrorFilter::~ScopedX11ErrorFilter()
{
    const std::lock_guard<std::mutex> lock (filterLock);

    if (--liveFilters > 0)
        return;

    // Restoring returns the handler installed now, which shows whether the host replaced ours
    // meanwhile.
    const XErrorHandler current = XSetErrorHandler (handlerBefore);

    // A handler that the host installed after ours stays.
    if (current != dropErrorsAboutTheFilteredClient)
        XSetErrorHandler (current);
    else
        handlerBefore = nullptr;

    // A zero mask makes the function pass every error on, should anything still call it.
    filteredClientMask.store (0);
}

int ScopedX11ErrorFilter::getNumDroppedErrors() noexcept
{
    return droppedErrors.load();
}
