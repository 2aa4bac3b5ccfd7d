/*
 * Reads the command-line options the hosts share, one argument at a time through HostArguments,
 * which keeps the position and the option in hand so that value errors can name it.
 * readHostArgument puts the plug-in path, the flags and the value options into HostOptions;
 * checkHostOptions then checks presence and ranges once all is read. The usage printers and
 * reportError write the shared help lines and failures.
 */
#include "HostOptions.h"

#include "TestSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

HostArguments::HostArguments (const char* name, int count, char** values)
    : toolName (name), argc (count), argv (values)
{
}

bool HostArguments::next()
{
    // index starts at 0, the program's name, so the first call yields argv[1]; past the last
    // argument nothing changes.
    if (index + 1 >= argc)
        return false;

    argument = argv[++index];
    return true;
}

bool HostArguments::takeValue (std::string& value)
{
    // The following argument is taken whatever it looks like, so --out -x sets the path to -x.
    if (index + 1 >= argc)
    {
        std::fprintf (stderr, "%s: %s needs a value\n", toolName, argument.c_str());
        return false;
    }

    value = argv[++index];
    return true;
}

bool HostArguments::badValue (const std::string& value) const
{
    std::fprintf (stderr, "%s: bad value for %s: %s\n", toolName, argument.c_str(), value.c_str());
    // Always false, so a caller can return it directly, as readHostArgument does after a failed
    // parse.
    return false;
}

bool HostArguments::unknown() const
{
    std::fprintf (stderr, "%s: unknown argument %s\n", toolName, argument.c_str());
    return false;
}

bool parseNumber (const std::string& text, double& number)
{
    char* end = nullptr;
    number = std::strtod (text.c_str(), &end);
    // The whole text must be consumed: "12" passes, while "12x" fails because end stops at the x,
    // and "" fails because end never moves.
    return end != text.c_str() && *end == '\0';
}

bool parseWholeNumber (const std::string& text, int& number)
{
    double x = 0.0;

    // NaN fails here because it differs from its own floor, and 2.5 fails as not whole.
    if (! parseNumber (text, x) || x != std::floor (x))
        return false;

    number = (int) std::clamp (x, -1.0e9, 1.0e9);
    return true;
}

bool parseNumberPair (const std::string& text, char separator, double& first, double& second)
{
    // Split at the first separator only, so 1:2:3 gives 1 and the text 2:3, which fails
    // parseNumber.
    const auto split = text.find (separator);

    return split != std::string::npos && parseNumber (text.substr (0, split), first)
        && parseNumber (text.substr (split + 1), second);
}

namespace
{
bool isSharedValueOption (const HostOptions& options, const std::string& option)
{
    // Options that take a value; --list and --play are flags handled before this check.
    for (const char* name : { "--in", "--signal", "--seconds", "--rate", "--block", "--param", "--tempo", "-o", "--out" })
        if (option == name)
            return true;

    if (options.takesLoop && option == "--loop")
        return true;

    // Editor options count only for tools with an editor mode, so elsewhere --editor is reported
    // as unknown.
    return options.hasEditorMode && (option == "--editor" || option == "--screenshot" || option == "--reopen");
}

void printUsageLine (int width, const char* option, const char* text)
{
    std::printf ("  %-*s%s\n", width, option, text);
}
} // namespace

bool readHostArgument (HostArguments& arguments, HostOptions& options)
{
    const std::string& arg = arguments.current();

    // Help ends the reading like an error, but prints nothing here.
    if (arg == "-h" || arg == "--help")
        return false;

    // Anything not starting with a dash is the plug-in's path, and a second one ends the reading.
    if (arg[0] != '-')
    {
        if (! options.pluginPath.empty())
        {
            std::fprintf (stderr, "%s: more than one plug-in given\n", arguments.toolName);
            return false;
        }

        options.pluginPath = arg;
        return true;
    }

    if (arg == "--list")  { options.listOnly = true; return true; }
    if (arg == "--play")  { options.play = true; return true; }

    if (! isSharedValueOption (options, arg))
        return arguments.unknown();

    std::string value;

    if (! arguments.takeValue (value))
        return false;

    bool good = true;

    if (arg == "--in")                       options.inputPath = value;
    else if (arg == "--signal")              options.signal = value;
    else if (arg == "-o" || arg == "--out")  options.outputPath = value;
    else if (arg == "--screenshot")          options.editorOptions.screenshotPath = value;
    else if (arg == "--seconds")             good = parseNumber (value, options.seconds);
    else if (arg == "--rate")                good = parseNumber (value, options.sampleRate);
    else if (arg == "--tempo")               good = parseNumber (value, options.tempo);
    else if (arg == "--block")               good = parseWholeNumber (value, options.blockSize);
    else if (arg == "--reopen")              good = parseWholeNumber (value, options.editorOptions.reopenings);
    else if (arg == "--loop")                good = parseNumberPair (value, ':', options.loopStart, options.loopEnd);
    else if (arg == "--editor")
    {
        // --editor both turns the mode on and sets how long each opening lasts: --editor 2.5 keeps
        // it open 2.5 s.
        options.editor = true;
        good = parseNumber (value, options.editorOptions.seconds);
    }
    else if (arg == "--param")
    {
        double index = 0.0, parameterValue = 0.0;
        // The index must be whole, from 0 up to below a million, so 3=0.5 adds parameter 3 at 0.5
        // while 3.5=1 and -1=0 fail; the value is narrowed to float.
        good = parseNumberPair (value, '=', index, parameterValue) && index == std::floor (index) && index >= 0.0
            && index < 1.0e6;

        if (good)
            options.parameters.emplace_back ((int) index, (float) parameterValue);
    }

    // On a failed parse badValue names the option and value and yields false.
    return good || arguments.badValue (value);
}

bool checkHostOptions (const char* toolName, const HostOptions& options)
{
    if (options.pluginPath.empty())
    {
        std::fprintf (stderr, "%s: no plug-in given\n", toolName);
        return false;
    }

    // Written so that a NaN fails every check.
    const auto& editor = options.editorOptions;
    // The block size is capped by maxHostBlockSize and the tempo must be above 0. Reopenings are
    // checked even for tools without an editor mode, where --reopen is refused and they stay 0.
    const bool inRange = options.blockSize >= 1 && options.blockSize <= maxHostBlockSize
                      && options.sampleRate >= 1000.0 && options.sampleRate <= 768000.0
                      && options.seconds >= 0.0 && options.seconds <= 3600.0
                      && options.tempo > 0.0 && options.tempo < 1000.0
                      && editor.seconds >= 0.0 && editor.seconds <= 3600.0
                      && editor.reopenings >= 0 && editor.reopenings <= 100000;

    if (inRange)
        return true;

    // The message names reopenings only for tools that take --reopen.
    std::fprintf (stderr, "%s: %s out of range\n", toolName,
                  options.hasEditorMode ? "block size, sample rate, tempo, length or reopenings"
                                        : "block size, sample rate, length or tempo");
    return false;
}

void printInputUsage (int width)
{
    // Built as a std::string first so that the known signal names follow the text.
    const std::string signalText = std::string ("render a built-in signal instead: ") + getTestSignalNames();

    printUsageLine (width, "--in FILE.wav", "render this file (16/24/32-bit PCM or 32-bit float)");
    printUsageLine (width, "--signal NAME", signalText.c_str());
    printUsageLine (width, "--seconds S", "length of the built-in signal (default 5)");
    printUsageLine (width, "--rate HZ", "sample rate of the built-in signal (default 48000)");
}

void printTransportUsage (int width, bool withLoop)
{
    printUsageLine (width, "--tempo BPM", "host tempo (default 120)");
    printUsageLine (width, "--play", "transport playing from position 0");

    if (withLoop)
        printUsageLine (width, "--loop A:B", "loop between quarter notes A and B while playing");
}

int reportError (const char* toolName, const std::string& message)
{
    std::fprintf (stderr, "%s: %s\n", toolName, message.c_str());
    return 1;
}
