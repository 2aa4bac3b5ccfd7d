/*
 * Gives a command-line host a top-level X window for a plug-in editor, with the means to inspect
 * and drive it: list and capture its children, fake pointer, wheel and key input through XTEST,
 * and compare screenshots. Each HostWindow owns its own Xlib connection and window. The first live
 * window installs an error handler that counts X errors for the whole process, and the last one
 * restores the handler before it. Screen-wide queries and pressKey open connections of their own,
 * and writePng and differenceBetween work on the captured images.
 */
#include "HostWindow.h"

#include <juce_core/juce_core.h>

// After the framework's headers: Xlib's macros clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace
{
// The host's own X error handler, installed while any host window lives.
std::mutex errorLock;
// The number of HostWindows alive, guarded by errorLock together with the handler swap.
int liveWindows = 0;
XErrorHandler handlerBefore = nullptr;
// Atomic so that the count can be read without the lock; lastError needs the lock.
std::atomic<int> numErrors { 0 };
std::string lastError;

// Every window below `top`, `top` included.
std::vector<Window> windowTree (Display* display, Window top)
{
    // Depth-first with an explicit stack: each window popped is recorded and its children pushed,
    // so the order is not by level.
    std::vector<Window> found, pending { top };

    while (! pending.empty())
    {
        const Window current = pending.back();
        pending.pop_back();
        found.push_back (current);

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int numChildren = 0;

        // A window that vanished during the walk is still recorded but adds no children;
        // XQueryTree's list is freed once copied.
        if (XQueryTree (display, current, &root, &parent, &children, &numChildren) != 0 && children != nullptr)
        {
            pending.insert (pending.end(), children, children + numChildren);
            XFree (children);
        }
    }

    return found;
}

// A drawable's pixels as an RGB image; null when the server has none to give.
juce::Image captureDrawable (Display* display, Drawable drawable, int width, int height)
{
    // The whole drawable from its origin, in ZPixmap format; a null image ends the capture with an
    // invalid juce image.
    XImage* image = XGetImage (display, drawable, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image result (juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

    // Scales one colour field to 0..255: the mask's lowest set bit gives the shift, and the
    // field's width gives its maximum. For the red mask 0xf800 of a 16-bit visual the shift is 11
    // and the maximum 31, so a field of 31 becomes 255 and a field of 16 becomes 131.
    auto channel = [] (unsigned long pixel, unsigned long mask) -> juce::uint8
    {
        // A zero mask would never end the shift loop, so it gives 0.
        if (mask == 0)
            return 0;

        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;

        const unsigned long maximum = mask >> shift;
        return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
    };

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel (image, x, y);
            pixels.setPixelColour (x, y, juce::Colour (channel (pixel, image->red_mask), channel (pixel, image->green_mask),
                                                       channel (pixel, image->blue_mask)));
        }

    XDestroyImage (image);
    return result;
}

// A pointer move to a point of the window, queued on the connection.
void fakeMotion (Display* display, Window window, int x, int y)
{
    Window child = 0;
    int rootX = 0, rootY = 0;
    const int screen = DefaultScreen (display);
    // XTEST moves the pointer in root coordinates, so the window-relative point is translated
    // first.
    XTranslateCoordinates (display, window, RootWindow (display, screen), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent (display, screen, rootX, rootY, CurrentTime);
}

int recordError (Display* display, XErrorEvent* event)
{
    // The message is cut to 127 characters plus the terminator.
    char text[128] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));

    // Under the lock, so getLastError never reads a half-written string.
    const std::lock_guard<std::mutex> lock (errorLock);
    lastError = std::string (text) + " (request " + std::to_string ((int) event->request_code) + ", resource 0x"
              + juce::String::toHexString ((juce::int64) event->resourceid).toStdString() + ")";
    numErrors.fetch_add (1);
    std::fprintf (stderr, "host window: X error: %s\n", lastError.c_str());
    // Returning lets the program go on after an X error, where Xlib's default handler would exit.
    return 0;
}
} // namespace

std::unique_ptr<HostWindow> HostWindow::create (int w, int h, std::string& error, int x, int y)
{
    // Each window gets its own connection to the display that DISPLAY names.
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        error = "no X display (set DISPLAY, or run under xvfb-run)";
        return nullptr;
    }

    {
        const std::lock_guard<std::mutex> lock (errorLock);

        // Only the first live window swaps the handler in, keeping the one before; the destructor
        // restores it when the count falls back to 0.
        if (liveWindows++ == 0)
            handlerBefore = XSetErrorHandler (recordError);
    }

    const int screen = DefaultScreen (display);
    XSetWindowAttributes attributes {};
    attributes.background_pixel = BlackPixel (display, screen);
    // StructureNotifyMask selects the window's configure, map and destroy notifications.
    attributes.event_mask = StructureNotifyMask;

    // The depth and the visual are the parent's (CopyFromParent, which as
    // the visual is Xlib's null pointer).
    const Window window = XCreateWindow (display, RootWindow (display, screen), x, y, (unsigned) w, (unsigned) h, 0,
                                         CopyFromParent, InputOutput, nullptr, CWBackPixel | CWEventMask, &attributes);
    XStoreName (display, window, "plug-in host");
    XMapWindow (display, window);
    // Waits until the server has processed the creation and the map, before an editor can be
    // opened into the window.
    XSync (display, False);

    return std::unique_ptr<HostWindow> (new HostWindow (display, window, w, h));
}

HostWindow::HostWindow (Display* d, unsigned long wnd, int w, int h) : display (d), window (wnd), width (w), height (h) {}

HostWindow::~HostWindow()
{
    // Destroying the window also destroys any windows the editor left inside it; the connection is
    // closed after the sync.
    XDestroyWindow (display, window);
    XSync (display, False);
    XCloseDisplay (display);

    const std::lock_guard<std::mutex> lock (errorLock);

    if (--liveWindows == 0)
        XSetErrorHandler (handlerBefore);
}

void* HostWindow::getIdAsPointer() const noexcept
{
    // The id as a pointer-sized value, for interfaces that take a parent window as a pointer.
    return reinterpret_cast<void*> (static_cast<std::uintptr_t> (window));
}

void HostWindow::resize (int w, int h)
{
    // The stored size is what capture() reads, so it follows every resize.
    width = w;
    height = h;
    XResizeWindow (display, window, (unsigned) w, (unsigned) h);
    XSync (display, False);
}

std::vector<HostWindow::Child> HostWindow::getChildren()
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;
    std::vector<Child> result;

    // Direct children only; a failed query gives an empty list, which runEditorSession takes as no
    // editor window left.
    if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return result;

    for (unsigned int i = 0; i < numChildren; ++i)
    {
        XWindowAttributes attributes {};

        // A child that vanished between the query and this call is skipped.
        if (XGetWindowAttributes (display, children[i], &attributes) != 0)
            result.push_back ({ children[i], attributes.x, attributes.y, attributes.width, attributes.height,
                                attributes.map_state != IsUnmapped, attributes.colormap });
    }

    if (children != nullptr)
        XFree (children);

    return result;
}

bool HostWindow::windowExists (unsigned long id)
{
    // Looked for among the root's descendants, so that a missing window raises no error.
    const auto all = windowTree (display, RootWindow (display, DefaultScreen (display)));
    // Walks the whole tree of the display, so the cost grows with every window on it.
    return std::find (all.begin(), all.end(), (Window) id) != all.end();
}

bool HostWindow::colormapExists (unsigned long id)
{
    // Asked through xcb, where a missing colormap is an answer, not an error.
    xcb_connection_t* connection = xcb_connect (nullptr, nullptr);
    bool exists = false;

    if (xcb_connection_has_error (connection) == 0)
    {
        xcb_generic_error_t* error = nullptr;
        // A fresh xcb connection for each call, asking about zero pixels; the reply is null for an
        // unknown colormap, and reply and error are both released with free.
        auto* reply = xcb_query_colors_reply (connection, xcb_query_colors (connection, (xcb_colormap_t) id, 0, nullptr), &error);
        exists = reply != nullptr;
        std::free (reply);
        std::free (error);
    }

    xcb_disconnect (connection);
    return exists;
}

juce::Image HostWindow::capture()
{
    // Uses the size last given to create or resize, not the window's current size on the server.
    return captureDrawable (display, window, width, height);
}

bool HostWindow::hasSyntheticInput()
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Only whether XTEST is there; its version is not checked.
    return XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) != 0;
}

void HostWindow::movePointer (int x, int y)
{
    fakeMotion (display, window, x, y);
    XSync (display, False);
}

void HostWindow::moveAndPress (int x, int y, int button)
{
    // With the server held, other clients' questions are answered only once
    // both have happened, as when they come faster than a client's answers.
    XGrabServer (display);
    fakeMotion (display, window, x, y);
    XTestFakeButtonEvent (display, (unsigned int) button, True, CurrentTime);
    XUngrabServer (display);
    // The sync after the ungrab waits until the server has processed the press.
    XSync (display, False);
}

void HostWindow::pressButton (bool down, int button)
{
    // Press and release are separate calls, so a caller can hold the button across idling, as
    // runEditorSession does.
    XTestFakeButtonEvent (display, (unsigned int) button, down ? True : False, CurrentTime);
    XSync (display, False);
}

bool HostWindow::holdKey (const std::string& keySymbol, bool down)
{
    // The key is given by its X keysym name, such as Return or a; an unknown name returns false
    // and sends nothing.
    const KeySym symbol = XStringToKeysym (keySymbol.c_str());

    if (symbol == NoSymbol)
        return false;

    XTestFakeKeyEvent (display, XKeysymToKeycode (display, symbol), down ? True : False, CurrentTime);
    XSync (display, False);
    return true;
}

void HostWindow::turnWheel (bool up)
{
    // X reports the wheel as buttons 4 (up) and 5 (down).
    const unsigned int button = up ? 4 : 5;
    XTestFakeButtonEvent (display, button, True, CurrentTime);
    XTestFakeButtonEvent (display, button, False, CurrentTime);
    XSync (display, False);
}

bool HostWindow::typeBurst (const std::string& text)
{
    // Only digits, lowercase letters and the listed punctuation are typed; the first other
    // character returns false, with the earlier keys already queued.
    for (const char c : text)
    {
        KeySym symbol = NoSymbol;

        switch (c)
        {
            case ' ':  symbol = XK_space; break;
            case '.':  symbol = XK_period; break;
            case '-':  symbol = XK_minus; break;
            // '+' is sent as the keypad's add key rather than a shifted key.
            case '+':  symbol = XK_KP_Add; break;
            case '/':  symbol = XK_slash; break;
            case '\n': symbol = XK_Return; break;
            default:
                if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
                    symbol = (KeySym) c;
                break;
        }

        const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode (display, symbol) : 0;

        if (code == 0)
            return false;

        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
    }

    // One sync for the whole burst, so the keys arrive as fast as the server takes them.
    XSync (display, False);
    return true;
}

void HostWindow::sync()
{
    XSync (display, False);
}

int HostWindow::getNumErrors()
{
    // Counts the errors since the process began, across all windows, so callers compare two
    // readings.
    return numErrors.load();
}

std::string HostWindow::getLastError()
{
    const std::lock_guard<std::mutex> lock (errorLock);
    return lastError;
}

unsigned long HostWindow::makeUnusedWindowId()
{
    // A window made and destroyed again: its id is free now, and the server
    // hands out ids in order, so none will take it while the test runs.
    const Window scratch = XCreateSimpleWindow (display, window, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow (display, scratch);
    XSync (display, False);
    return scratch;
}

void HostWindow::destroyMissingWindow()
{
    // Destroying an id that no window has makes the server report an error, which recordError
    // counts.
    XDestroyWindow (display, makeUnusedWindowId());
    XSync (display, False);
}

int HostWindow::countViewableWindows (int w, int h)
{
    const auto windows = getViewableWindows();
    // A negative width or height matches any, so (-1, -1) counts every viewable window.
    return (int) std::count_if (windows.begin(), windows.end(), [w, h] (const juce::Rectangle<int>& bounds)
                                { return (w < 0 || bounds.getWidth() == w) && (h < 0 || bounds.getHeight() == h); });
}

std::vector<juce::Rectangle<int>> HostWindow::getViewableWindows()
{
    // A connection of its own, closed before returning, so the window's connection is not used.
    Display* connection = XOpenDisplay (nullptr);

    if (connection == nullptr)
        return {};

    std::vector<juce::Rectangle<int>> windows;

    for (const Window candidate : windowTree (connection, DefaultRootWindow (connection)))
    {
        XWindowAttributes attributes {};

        // IsViewable needs the window and all its ancestors mapped, unlike getChildren's test; the
        // positions are relative to each window's parent, not to the screen.
        if (XGetWindowAttributes (connection, candidate, &attributes) != 0 && attributes.map_state == IsViewable)
            windows.emplace_back (attributes.x, attributes.y, attributes.width, attributes.height);
    }

    XCloseDisplay (connection);
    return windows;
}

juce::Image HostWindow::captureScreen()
{
    Display* connection = XOpenDisplay (nullptr);

    if (connection == nullptr)
        return {};

    const int screen = DefaultScreen (connection);
    // The root window at the display's full size.
    auto image = captureDrawable (connection, RootWindow (connection, screen), DisplayWidth (connection, screen),
                                  DisplayHeight (connection, screen));
    XCloseDisplay (connection);
    return image;
}

bool HostWindow::pressKey (const std::string& keyWithOptionalCtrl)
{
    // A ctrl+ prefix, only at the very start, holds Left Control around the key: ctrl+s presses
    // Control, presses and releases s, then releases Control.
    const bool withControl = keyWithOptionalCtrl.rfind ("ctrl+", 0) == 0;
    const std::string key = withControl ? keyWithOptionalCtrl.substr (5) : keyWithOptionalCtrl;
    const KeySym symbol = XStringToKeysym (key.c_str());
    // An unknown key name returns false before any connection is opened.
    Display* connection = symbol != NoSymbol ? XOpenDisplay (nullptr) : nullptr;

    if (connection == nullptr)
        return false;

    const KeyCode code = XKeysymToKeycode (connection, symbol);
    const KeyCode control = XKeysymToKeycode (connection, XK_Control_L);

    if (withControl)
        XTestFakeKeyEvent (connection, control, True, CurrentTime);

    XTestFakeKeyEvent (connection, code, True, CurrentTime);
    XTestFakeKeyEvent (connection, code, False, CurrentTime);

    if (withControl)
        XTestFakeKeyEvent (connection, control, False, CurrentTime);

    XSync (connection, False);
    XCloseDisplay (connection);
    return true;
}

//==============================================================================
bool writePng (const juce::Image& image, const std::string& path)
{
    const juce::File file (juce::String (path.c_str()));
    // The parent directory is made and an old file removed first, since juce's FileOutputStream
    // appends to a file that exists.
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

double differenceBetween (const juce::Image& a, const juce::Image& b)
{
    // Invalid images or images of different sizes count as entirely different, 1.0.
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return 1.0;

    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    // The share of pixels that differ at all: one changed pixel in a 100 x 100 image gives 0.0001.
    return (double) differing / (double) (a.getWidth() * a.getHeight());
}

double differenceBetween (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region)
{
    // Compares only the region, cut out of both images in the same way.
    return differenceBetween (a.getClippedImage (region), b.getClippedImage (region));
}
