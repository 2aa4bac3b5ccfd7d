// quorlin_x_probe: what a test script sees of, and does to, the X display
// where a real host runs, as a user at the screen and keyboard would.
//
//   quorlin_x_probe count WIDTH HEIGHT    prints how many viewable windows have that size
//   quorlin_x_probe screenshot FILE.png   writes the whole screen
//   quorlin_x_probe key [ctrl+]KEYSYM     presses and releases a key

#include "HostWindow.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";

    if (command == "count" && argc == 4)
    {
        std::printf ("%d\n", HostWindow::countViewableWindows (std::atoi (argv[2]), std::atoi (argv[3])));
        return 0;
    }

    if (command == "screenshot" && argc == 3)
    {
        const auto screen = HostWindow::captureScreen();
        return screen.isValid() && writePng (screen, argv[2]) ? 0 : 1;
    }

    if (command == "key" && argc == 3)
        return HostWindow::pressKey (argv[2]) ? 0 : 1;

    std::fprintf (stderr, "usage: quorlin_x_probe count W H | screenshot FILE.png | key [ctrl+]KEYSYM\n");
    return 2;
}
