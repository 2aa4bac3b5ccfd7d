#pragma once

// The command-line hosts' editor mode: opens the plug-in's editor in a
// window of the host's on the X display, as a Linux host does, keeps it open
// for a while (idling it, for a protocol whose hosts call an idle entry),
// optionally automates parameters and clicks into it, writes a screenshot of
// the window, and closes it again, as often as asked. Each protocol's host
// says how its editor is sized, opened, idled and closed.

#include <string>
#include <utility>
#include <vector>

class HostWindow;

class EditorSessionPlugin
{
public:
    virtual ~EditorSessionPlugin() = default;

    // The editor's size; false when the plug-in has none.
    virtual bool getEditorSize (int& width, int& height) = 0;

    // Opens the editor into the window; false, saying why, when it did not.
    virtual bool openEditor (HostWindow& window, std::string& error) = 0;
    virtual void closeEditor() = 0;

    // The host's idle call, for protocols that have one.
    virtual void idleEditor() {}

    // Sets the parameters the user asked for, once the editor shows.
    virtual void setRequestedParameters() {}
};

struct EditorSessionOptions
{
    std::string hostName = "host";                     // begins every message
    double seconds = 1.0;                              // how long each opening lasts
    int reopenings = 0;                                // further close-and-open rounds
    bool idle = true;                                  // false: never call the idle entry
    std::vector<std::pair<int, int>> clicks;           // pointer clicks, in editor coordinates
    std::string screenshotPath;                        // PNG of the last opening; empty: none
};

// Prints what happened; returns the process exit status (0 when the editor
// opened and closed every time without an X error).
int runEditorSession (EditorSessionPlugin& plugin, const EditorSessionOptions& options);
