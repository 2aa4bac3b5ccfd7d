/*
 * Runs an editor session against any plug-in behind EditorSessionPlugin: it sizes a host window to
 * the editor, then opens, holds and closes the editor once, and once more per reopening, idling it
 * or only sleeping in between. Only the first opening prints timings, sets parameters and plays
 * clicks, and only the last one writes the screenshot. X errors are counted from the start of the
 * session and any of them fails it, as does an editor that leaves a child window behind.
 */
#include "EditorSession.h"

#include "HostWindow.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// Milliseconds as a fraction, measured on the steady clock so that changes to the wall clock do
// not skew them.
double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// The sleep between idle calls, so a 1 s session makes at most about 100 idle calls, fewer when
// each call takes time.
constexpr int idleIntervalMilliseconds = 10;

// Idles the editor (or only waits, for a host that never idles) for a while.
void runFor (EditorSessionPlugin& plugin, double milliseconds, bool idle, double& idleMilliseconds, int& idleCalls)
{
    const auto start = Clock::now();

    // The deadline is checked before each round, so a round can overrun it by one idle call plus
    // one sleep; a length of 0 runs no round at all.
    while (millisecondsSince (start) < milliseconds)
    {
        if (idle)
        {
            const auto before = Clock::now();
            plugin.idleEditor();
            idleMilliseconds += millisecondsSince (before);
            ++idleCalls;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (idleIntervalMilliseconds));
    }
}
} // namespace

int runEditorSession (EditorSessionPlugin& plugin, const EditorSessionOptions& options)
{
    const char* host = options.hostName.c_str();
    int width = 0, height = 0;

    // A false answer and a zero or negative size both count as no editor.
    if (! plugin.getEditorSize (width, height) || width <= 0 || height <= 0)
    {
        std::fprintf (stderr, "%s: the plug-in has no editor\n", host);
        return 1;
    }

    std::string error;
    auto window = HostWindow::create (width, height, error);

    if (window == nullptr)
    {
        std::fprintf (stderr, "%s: %s\n", host, error.c_str());
        return 1;
    }

    std::printf ("Editor: %d x %d in window 0x%lx\n", width, height, window->getId());

    // Errors are counted as a difference, so those from earlier windows in the same process do not
    // fail this session.
    const int errorsBefore = HostWindow::getNumErrors();
    double idleMilliseconds = 0.0;
    int idleCalls = 0;

    // With reopenings at 2 this runs openings 0, 1 and 2: three opens and three closes, all in the
    // same window.
    for (int opening = 0; opening <= options.reopenings; ++opening)
    {
        const auto opened = Clock::now();

        if (! plugin.openEditor (*window, error))
        {
            std::fprintf (stderr, "%s: the plug-in did not open its editor: %s\n", host, error.c_str());
            return 1;
        }

        const double openMilliseconds = millisecondsSince (opened);
        const auto children = window->getChildren();

        if (opening == 0)
        {
            std::printf ("  opened in %.1f ms: %zu child window(s)", openMilliseconds, children.size());
            for (const auto& child : children)
                std::printf (", %d x %d at %d,%d", child.width, child.height, child.x, child.y);
            std::printf ("\n");

            plugin.setRequestedParameters();

            // Clicks need synthetic input, so the session stops here rather than play none of
            // them.
            if (! options.clicks.empty() && ! window->hasSyntheticInput())
            {
                std::fprintf (stderr, "%s: the X server cannot play clicks (no XTEST extension)\n", host);
                return 1;
            }

            // Each click is a move, a press and a release, with 50 ms of idling after each step so
            // the editor can react; three clicks add about 450 ms.
            for (const auto& [x, y] : options.clicks)
            {
                window->movePointer (x, y);
                runFor (plugin, 50, options.idle, idleMilliseconds, idleCalls);
                window->pressButton (true);
                runFor (plugin, 50, options.idle, idleMilliseconds, idleCalls);
                window->pressButton (false);
                runFor (plugin, 50, options.idle, idleMilliseconds, idleCalls);
            }
        }

        runFor (plugin, options.seconds * 1000.0, options.idle, idleMilliseconds, idleCalls);

        // Captured before closing, while the editor still draws into the window.
        if (opening == options.reopenings && ! options.screenshotPath.empty())
        {
            if (! writePng (window->capture(), options.screenshotPath))
            {
                std::fprintf (stderr, "%s: cannot write %s\n", host, options.screenshotPath.c_str());
                return 1;
            }

            std::printf ("  wrote %s\n", options.screenshotPath.c_str());
        }

        const auto closing = Clock::now();
        plugin.closeEditor();
        const double closeMilliseconds = millisecondsSince (closing);

        // Child windows are read back after closing; any one left over fails the session.
        if (! window->getChildren().empty())
        {
            std::fprintf (stderr, "%s: a window of the editor stayed after it closed\n", host);
            return 1;
        }

        if (opening == 0)
            std::printf ("  closed in %.1f ms\n", closeMilliseconds);
    }

    if (options.reopenings > 0)
        std::printf ("  reopened and closed %d more time(s)\n", options.reopenings);

    if (idleCalls > 0)
        std::printf ("  %d idle calls, %.3f ms each on average\n", idleCalls, idleMilliseconds / idleCalls);

    const int errors = HostWindow::getNumErrors() - errorsBefore;

    if (errors > 0)
    {
        std::fprintf (stderr, "%s: %d X error(s), the last: %s\n", host, errors, HostWindow::getLastError().c_str());
        return 1;
    }

    return 0;
}
