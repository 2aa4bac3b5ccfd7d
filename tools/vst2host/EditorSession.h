#pragma once

// vst2host's editor mode: opens the plug-in's editor in a window of the
// host's on the X display, as a Linux host does (effEditGetRect, then
// effEditOpen with the window's id, effEditIdle every 10 ms, effEditClose),
// optionally automates parameters and clicks into it, and writes a
// screenshot of the window.

#include "Vst2Host.h"

#include <string>
#include <utility>
#include <vector>

struct EditorSessionOptions
{
    double seconds = 1.0;                              // how long each opening lasts
    int reopenings = 0;                                // further close-and-open rounds
    bool idle = true;                                  // false: never call effEditIdle
    std::vector<std::pair<int, float>> parameters;     // set by the host once the editor shows
    std::vector<std::pair<int, int>> clicks;           // pointer clicks, in editor coordinates
    std::string screenshotPath;                        // PNG of the last opening; empty: none
};

// Prints what happened; returns the process exit status (0 when the editor
// opened and closed every time without an X error).
int runEditorSession (Vst2Instance& plugin, const EditorSessionOptions& options);
