// vst2host: renders audio through a VST2 plug-in the way a host would, and
// says what it did.

#include "EditorSession.h"
#include "FourCharCodeText.h"
#include "HostRun.h"
#include "HostWindow.h"
#include "TestSignal.h"
#include "Vst2Host.h"
#include "WavFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The editor as a Linux VST2 host shows it: effEditGetRect, effEditOpen with
// the window's id, effEditIdle every 10 ms, effEditClose; the plug-in may
// ask the host to resize the window.
class Vst2EditorSessionPlugin final : public EditorSessionPlugin
{
public:
    Vst2EditorSessionPlugin (Vst2Instance& instance, std::vector<std::pair<int, float>> parametersToSet)
        : plugin (instance), parameters (std::move (parametersToSet)) {}

    bool getEditorSize (int& width, int& height) override   { return plugin.getEditorSize (width, height); }

    bool openEditor (HostWindow& window, std::string& error) override
    {
        plugin.onSizeWindow = [&window] (int w, int h)
        {
            window.resize (w, h);
            return true;
        };

        if (plugin.openEditor (window.getIdAsPointer()))
            return true;

        error = "effEditOpen answered 0";
        return false;
    }

    void closeEditor() override   { plugin.closeEditor(); }
    void idleEditor() override    { plugin.idleEditor(); }

    void setRequestedParameters() override
    {
        for (const auto& [index, value] : parameters)
            plugin.setParameter (index, value);
    }

private:
    Vst2Instance& plugin;
    std::vector<std::pair<int, float>> parameters;
};

struct Options
{
    std::string pluginPath;
    std::string inputPath;
    std::string signal = "mix";
    std::string outputPath = "quorlin-out.wav";
    double seconds = 5.0;
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool listOnly = false;
    bool offline = false;
    bool play = false;
    double tempo = 120.0;
    double loopStart = 0.0, loopEnd = 0.0;
    std::vector<std::pair<int, float>> parameters;

    bool editor = false;
    EditorSessionOptions editorOptions;
};

void printUsage()
{
    std::printf ("usage: vst2host PLUGIN.so [options]\n"
                 "  --in FILE.wav       render this file (16/24/32-bit PCM or 32-bit float)\n"
                 "  --signal NAME       render a built-in signal instead: %s\n"
                 "  --seconds S         length of the built-in signal (default 5)\n"
                 "  --rate HZ           sample rate of the built-in signal (default 48000)\n"
                 "  --block N           block size (default 512)\n"
                 "  --param I=V         set parameter I to the normalised value V (repeatable)\n"
                 "  --tempo BPM         host tempo (default 120)\n"
                 "  --play              transport playing from position 0\n"
                 "  --loop A:B          loop between quarter notes A and B while playing\n"
                 "  --offline           report offline processing to the plug-in\n"
                 "  --list              print the plug-in's parameters and exit\n"
                 "  -o, --out FILE.wav  output file (default quorlin-out.wav)\n"
                 "editor mode (needs an X display; renders no audio):\n"
                 "  --editor S          open the editor in a window for S seconds, idling every 10 ms;\n"
                 "                      --param values are set once it shows\n"
                 "  --screenshot F.png  write the window's contents before the editor closes\n"
                 "  --reopen N          close and reopen the editor N more times\n"
                 "  --no-idle           never call idle (the plug-in keeps its editor alive itself)\n"
                 "  --click X,Y         click at X,Y in the editor once it shows (repeatable)\n",
                 getTestSignalNames());
}

bool parseArguments (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        auto next = [&] () -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };

        if (arg == "-h" || arg == "--help")
            return false;

        if (arg == "--list")        { options.listOnly = true; continue; }
        if (arg == "--offline")     { options.offline = true; continue; }
        if (arg == "--play")        { options.play = true; continue; }
        if (arg == "--no-idle")     { options.editorOptions.idle = false; continue; }

        const char* value = nullptr;

        if (arg == "--in" || arg == "--signal" || arg == "--seconds" || arg == "--rate" || arg == "--block"
            || arg == "--param" || arg == "--tempo" || arg == "--loop" || arg == "-o" || arg == "--out"
            || arg == "--editor" || arg == "--screenshot" || arg == "--reopen" || arg == "--click")
        {
            value = next();
            if (value == nullptr)
            {
                std::fprintf (stderr, "vst2host: %s needs a value\n", arg.c_str());
                return false;
            }
        }
        else if (options.pluginPath.empty() && arg[0] != '-')
        {
            options.pluginPath = arg;
            continue;
        }
        else
        {
            std::fprintf (stderr, "vst2host: unknown argument %s\n", arg.c_str());
            return false;
        }

        char* end = nullptr;

        if (arg == "--in")                       options.inputPath = value;
        else if (arg == "--signal")              options.signal = value;
        else if (arg == "-o" || arg == "--out")  options.outputPath = value;
        else if (arg == "--seconds")             options.seconds = std::strtod (value, &end);
        else if (arg == "--rate")                options.sampleRate = std::strtod (value, &end);
        else if (arg == "--tempo")               options.tempo = std::strtod (value, &end);
        else if (arg == "--block")               options.blockSize = (int) std::strtol (value, &end, 10);
        else if (arg == "--screenshot")          options.editorOptions.screenshotPath = value;
        else if (arg == "--reopen")              options.editorOptions.reopenings = (int) std::strtol (value, &end, 10);
        else if (arg == "--editor")
        {
            options.editor = true;
            options.editorOptions.seconds = std::strtod (value, &end);
        }
        else if (arg == "--click")
        {
            const int x = (int) std::strtol (value, &end, 10);
            if (*end != ',')
                end = nullptr;
            else
                options.editorOptions.clicks.emplace_back (x, (int) std::strtol (end + 1, &end, 10));
        }
        else if (arg == "--loop")
        {
            options.loopStart = std::strtod (value, &end);
            if (*end != ':')
                end = nullptr;
            else
                options.loopEnd = std::strtod (end + 1, &end);
        }
        else if (arg == "--param")
        {
            const int index = (int) std::strtol (value, &end, 10);
            if (*end != '=')
                end = nullptr;
            else
                options.parameters.emplace_back (index, std::strtof (end + 1, &end));
        }

        if (end != nullptr && *end != '\0')
            end = nullptr;

        if (end == nullptr && arg != "--in" && arg != "--signal" && arg != "-o" && arg != "--out" && arg != "--screenshot")
        {
            std::fprintf (stderr, "vst2host: bad value for %s: %s\n", arg.c_str(), value);
            return false;
        }
    }

    if (options.pluginPath.empty())
    {
        std::fprintf (stderr, "vst2host: no plug-in given\n");
        return false;
    }

    if (options.blockSize < 1 || options.blockSize > 65536 || ! (options.sampleRate >= 1000.0 && options.sampleRate <= 768000.0)
        || ! (options.seconds >= 0.0 && options.seconds <= 3600.0)
        || ! (options.editorOptions.seconds >= 0.0 && options.editorOptions.seconds <= 3600.0)
        || options.editorOptions.reopenings < 0 || options.editorOptions.reopenings > 100000)
    {
        std::fprintf (stderr, "vst2host: block size, sample rate, length or reopenings out of range\n");
        return false;
    }

    return true;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parseArguments (argc, argv, options))
    {
        printUsage();
        return 2;
    }

    AudioData input;
    std::string error;

    if (const int status = loadHostInput ("vst2host", options.inputPath, options.signal, options.sampleRate,
                                          options.seconds, input);
        status != 0)
        return status;

    auto library = Vst2Library::open (options.pluginPath, error);
    if (library == nullptr)
    {
        std::fprintf (stderr, "vst2host: %s\n", error.c_str());
        return 1;
    }

    auto plugin = Vst2Instance::create (*library, error);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "vst2host: %s\n", error.c_str());
        return 1;
    }

    AEffect* effect = plugin->getEffect();
    plugin->processLevel = options.offline ? kVstProcessLevelOffline : kVstProcessLevelRealtime;
    plugin->transport.playing = options.play;
    plugin->transport.tempo = options.tempo;
    plugin->transport.looping = options.loopEnd > options.loopStart;
    plugin->transport.loopStart = options.loopStart;
    plugin->transport.loopEnd = options.loopEnd;

    plugin->start (input.sampleRate, options.blockSize);

    std::printf ("Plug-in: \"%s\" by \"%s\" (%s), version %d, vendor version 0x%x, unique id '%s'\n",
                 plugin->getText (effGetEffectName, 0, 65).c_str(), plugin->getText (effGetVendorString, 0, 65).c_str(),
                 options.pluginPath.c_str(), effect->version, (unsigned) plugin->dispatch (effGetVendorVersion),
                 fourCharCodeText (effect->uniqueID).c_str());
    std::printf ("  %d in / %d out, %d parameters, %d programs, flags 0x%x, latency %d\n", effect->numInputs,
                 effect->numOutputs, effect->numParams, effect->numPrograms, (unsigned) effect->flags, effect->initialDelay);

    for (const auto& [index, value] : options.parameters)
    {
        if (index < 0 || index >= effect->numParams)
        {
            std::fprintf (stderr, "vst2host: no parameter %d (the plug-in has %d)\n", index, effect->numParams);
            return 2;
        }

        if (! options.editor)   // the editor mode sets them once the editor shows
            plugin->setParameter (index, value);
    }

    std::printf ("Parameters:\n");
    for (int i = 0; i < effect->numParams; ++i)
        std::printf ("  %2d %-16s %-10s %s (%.4f)\n", i, plugin->getText (effGetParamName, i, 64).c_str(),
                     plugin->getText (effGetParamDisplay, i, 64).c_str(), plugin->getText (effGetParamLabel, i, 64).c_str(),
                     (double) plugin->getParameter (i));

    if (options.listOnly)
        return 0;

    if (options.editor)
    {
        Vst2EditorSessionPlugin editor (*plugin, options.parameters);
        options.editorOptions.hostName = "vst2host";
        return runEditorSession (editor, options.editorOptions);
    }

    // The host's buffers: inputs as the plug-in asks, fed from the file's
    // channels (a mono file feeds every input); outputs as it offers.
    const int numSamples = input.getNumSamples();
    const int numIns = std::max (0, effect->numInputs), numOuts = std::max (0, effect->numOutputs);

    std::vector<std::vector<float>> inBuffers ((size_t) numIns, std::vector<float> ((size_t) options.blockSize));
    AudioData output;
    output.sampleRate = input.sampleRate;
    output.channels.assign ((size_t) numOuts, std::vector<float> ((size_t) numSamples));

    std::vector<float*> inPointers, outPointers;
    for (auto& b : inBuffers)
        inPointers.push_back (b.data());

    const auto started = std::chrono::steady_clock::now();

    for (int start = 0; start < numSamples; start += options.blockSize)
    {
        const int n = std::min (options.blockSize, numSamples - start);

        for (int c = 0; c < numIns; ++c)
        {
            const auto& source = input.channels[(size_t) std::min (c, input.getNumChannels() - 1)];
            std::copy_n (source.begin() + start, n, inBuffers[(size_t) c].begin());
        }

        outPointers.clear();
        for (auto& channel : output.channels)
            outPointers.push_back (channel.data() + start);

        plugin->processReplacing (inPointers.data(), outPointers.data(), n);
    }

    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    plugin->stop();

    printRenderReport (options.inputPath, options.signal, input, output, options.blockSize, elapsed);

    if (! writeWavFile (options.outputPath, output, error))
    {
        std::fprintf (stderr, "vst2host: %s\n", error.c_str());
        return 1;
    }

    std::printf ("Wrote %s\n", options.outputPath.c_str());
    return 0;
}
