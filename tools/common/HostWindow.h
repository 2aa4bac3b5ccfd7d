#pragma once

// The host's side of a plug-in editor on X11: a top-level window of the
// host's own, on a connection of its own, into which it opens the editor;
// what a host (or a test) sees of it from outside: the child windows, the
// pixels, X errors; and a user's pointer, played through the X server's
// XTEST extension.

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <vector>

class HostWindow
{
public:
    // Opens the display that DISPLAY names and maps a top-level window of the
    // given size at the given place; null, with the reason in `error`,
    // without an X server. Windows whose pixels are read back must not
    // overlap: the server keeps no pixels of a covered window.
    static std::unique_ptr<HostWindow> create (int width, int height, std::string& error, int x = 0, int y = 0);

    // Destroys the window and closes the connection.
    ~HostWindow();

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    // The window's id, as a host hands it to the plug-in's editor.
    unsigned long getId() const noexcept { return window; }
    void* getIdAsPointer() const noexcept;

    void resize (int width, int height);
    int getWidth() const noexcept  { return width; }
    int getHeight() const noexcept { return height; }

    struct Child
    {
        unsigned long id;
        int x, y, width, height;
        bool mapped;
        unsigned long colormap;
    };

    // The window's children, as the server knows them now.
    std::vector<Child> getChildren();

    // True when the server knows a window, or a colormap, with this id.
    bool windowExists (unsigned long id);
    static bool colormapExists (unsigned long id);

    // The window's contents, its children's included, as the server shows them.
    juce::Image capture();

    // Synthetic pointer input in window coordinates; false without XTEST.
    bool hasSyntheticInput();
    void movePointer (int x, int y);
    void pressButton (bool down, int button = 1);   // 1 left, 2 middle, 3 right

    // Moves the pointer and presses a button there in one burst, so that the
    // server has both before anyone reads the move: a quick flick and click.
    void moveAndPress (int x, int y, int button = 1);

    // Holds a key down or lets it go ("Control_L"); false for an unknown key.
    bool holdKey (const std::string& keySymbol, bool down);

    // One notch of the wheel (up or down) where the pointer is.
    void turnWheel (bool up);

    // Types the text as one burst of key events, with no pause between keys,
    // as a fast typist or a stalled server delivers them: digits, letters
    // (lower case), space, '.', '-', '+', '/' and '\n' for Return.
    bool typeBurst (const std::string& text);

    // Waits until the server has handled every request of this connection.
    void sync();

    // X errors raised anywhere in the process while a window lives: the host
    // records them instead of ending the program, so tests can demand none.
    static int getNumErrors();
    static std::string getLastError();

    // An id that names no window on the server now.
    unsigned long makeUnusedWindowId();

    // A request of the host's own that fails (a BadWindow error), as a host's
    // mistakes do: its error must reach the host's handler.
    void destroyMissingWindow();

    // The whole display, seen from a connection of its own, for watching a
    // host nobody here wrote: viewable windows anywhere in the tree (of a
    // size, or of any size when it is negative), the screen's pixels, and a
    // key played as a user would.
    static int countViewableWindows (int width = -1, int height = -1);
    static std::vector<juce::Rectangle<int>> getViewableWindows();   // each within its parent
    static juce::Image captureScreen();
    static bool pressKey (const std::string& keyWithOptionalCtrl);

private:
    HostWindow (struct _XDisplay* display, unsigned long window, int width, int height);

    struct _XDisplay* display;
    unsigned long window;
    int width, height;
};

// Writes an image as PNG; false when the file cannot be written.
bool writePng (const juce::Image& image, const std::string& path);

// The share of pixels that differ between two images of one size (0 to 1);
// 1 when the sizes differ.
double differenceBetween (const juce::Image& a, const juce::Image& b);

// The same within one region of both images.
double differenceBetween (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region);
