#pragma once

// The command line the hosts here share: the plug-in, what to render and
// how, the transport, and the editor mode of the hosts that show an editor.
// Each host reads its own options first and hands every other argument to
// readHostArgument; what is wrong with a command line is said on stderr,
// prefixed by the tool's name.

#include "EditorSession.h"

#include <string>
#include <utility>
#include <vector>

constexpr int maxHostBlockSize = 65536;

struct HostOptions
{
    // Which shared options the tool takes besides those every host does.
    bool takesLoop = false;       // --loop A:B
    bool hasEditorMode = false;   // --editor S, --screenshot F.png, --reopen N

    std::string pluginPath;
    std::string inputPath;
    std::string signal = "mix";
    std::string outputPath;       // each tool has its own default
    double seconds = 5.0;
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool listOnly = false;
    bool play = false;
    double tempo = 120.0;
    double loopStart = 0.0, loopEnd = 0.0;
    std::vector<std::pair<int, float>> parameters;   // --param I=V, unless the tool reads --param itself

    bool editor = false;
    EditorSessionOptions editorOptions;
};

// A command line, walked one argument at a time.
class HostArguments
{
public:
    HostArguments (const char* toolName, int argc, char** argv);

    // Moves on to the next argument; false after the last.
    bool next();
    const std::string& current() const   { return argument; }

    // The value after the option in hand; false, saying so, when there is none.
    bool takeValue (std::string& value);

    // Say what is wrong with the option in hand; false, to end the reading.
    bool badValue (const std::string& value) const;
    bool unknown() const;

    const char* const toolName;

private:
    const int argc;
    char** const argv;
    int index = 0;
    std::string argument;
};

// A number as a command line gives one: the whole text. A whole number is
// held to +-1e9, so that a huge one fails the range checks instead of the cast.
bool parseNumber (const std::string& text, double& number);
bool parseWholeNumber (const std::string& text, int& number);

// Two numbers with a separator between them, as in 1:4 or 3=0.5.
bool parseNumberPair (const std::string& text, char separator, double& first, double& second);

// Takes the argument in hand when it is the plug-in's path or a shared
// option; says what is wrong with anything else. False ends the reading: a
// request for help, or a fault already reported.
bool readHostArgument (HostArguments& arguments, HostOptions& options);

// Once all is read: whether a plug-in was given and the numbers are in range.
bool checkHostOptions (const char* toolName, const HostOptions& options);

// The usage lines of the shared options, with the option column `width`
// wide: what is rendered (--in, --signal, --seconds, --rate), and the
// transport (--tempo, --play, and --loop where the tool takes it).
void printInputUsage (int width);
void printTransportUsage (int width, bool withLoop);

// Says "tool: message" on stderr; the exit status for a failed run (1).
int reportError (const char* toolName, const std::string& message);
