// vst2host: renders audio through a VST2 plug-in the way a host would, and
// says what it did.

#include "EditorSession.h"
#include "FourCharCodeText.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "HostWindow.h"
#include "Vst2Host.h"
#include "WavFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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

    // Installs the resize callback before effEditOpen so that a resize the plug-in requests while
    // opening already reaches the window. The lambda holds the window by reference and answers
    // true to accept each request.
    bool openEditor (HostWindow& window, std::string& error) override
    {
        plugin.onSizeWindow = [&window] (int w, int h)
        {
            window.resize (w, h);
            return true;
        };

        // The window's id is handed over in pointer form, the form effEditOpen takes. The plug-in
        // builds its editor inside that window.
        if (plugin.openEditor (window.getIdAsPointer()))
            return true;

        error = "effEditOpen answered 0";
        return false;
    }

    void closeEditor() override   { plugin.closeEditor(); }
    void idleEditor() override    { plugin.idleEditor(); }

    // Applied in the order given on the command line, so when one index is repeated the last value
    // is the one that stays.
    void setRequestedParameters() override
    {
        for (const auto& [index, value] : parameters)
            plugin.setParameter (index, value);
    }

private:
    // Held by reference, so the Vst2Instance must outlive this object.
    Vst2Instance& plugin;
    std::vector<std::pair<int, float>> parameters;
};

constexpr const char* toolName = "vst2host";

// Sets only the defaults in which this tool differs, before argument parsing can override them.
// The offline flag is the one option the shared HostOptions does not carry.
struct Options : HostOptions
{
    Options()
    {
        outputPath = "quorlin-out.wav";
        takesLoop = true;
        hasEditorMode = true;
    }

    bool offline = false;
};

void printUsage()
{
    constexpr int width = 20;

    std::printf ("usage: vst2host PLUGIN.so [options]\n");
    printInputUsage (width);
    std::printf ("  --block N           block size (default 512)\n"
                 "  --param I=V         set parameter I to the normalised value V (repeatable)\n");
    printTransportUsage (width, true);
    std::printf ("  --offline           report offline processing to the plug-in\n"
                 "  --list              print the plug-in's parameters and exit\n"
                 "  -o, --out FILE.wav  output file (default quorlin-out.wav)\n"
                 "editor mode (needs an X display; renders no audio):\n"
                 "  --editor S          open the editor in a window for S seconds, idling every 10 ms;\n"
                 "                      --param values are set once it shows\n"
                 "  --screenshot F.png  write the window's contents before the editor closes\n"
                 "  --reopen N          close and reopen the editor N more times\n"
                 "  --no-idle           never call idle (the plug-in keeps its editor alive itself)\n"
                 "  --click X,Y         click at X,Y in the editor once it shows (repeatable)\n");
}

// Flags specific to this tool are matched first and everything else goes to readHostArgument. A
// false return makes main print the usage and exit with 2.
bool parseArguments (int argc, char** argv, Options& options)
{
    HostArguments arguments (toolName, argc, argv);

    while (arguments.next())
    {
        const std::string& arg = arguments.current();

        if (arg == "--offline")
        {
            options.offline = true;
        }
        else if (arg == "--no-idle")
        {
            options.editorOptions.idle = false;
        }
        else if (arg == "--click")
        {
            std::string value;

            if (! arguments.takeValue (value))
                return false;

            // "40,25" splits at index 2 into x = 40 and y = 25. A value with no comma, such as
            // "12", or either half failing parseWholeNumber is rejected through badValue.
            const auto comma = value.find (',');
            int x = 0, y = 0;

            if (comma == std::string::npos || ! parseWholeNumber (value.substr (0, comma), x)
                || ! parseWholeNumber (value.substr (comma + 1), y))
                return arguments.badValue (value);

            options.editorOptions.clicks.emplace_back (x, y);
        }
        else if (! readHostArgument (arguments, options))
        {
            return false;
        }
    }

    return checkHostOptions (toolName, options);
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

    // A nonzero status from loading the input becomes the process exit code unchanged.
    if (const int status = loadHostInput (toolName, options, input); status != 0)
        return status;

    // The library is declared before the instance, so C++ destroys the instance first and the
    // library it came from after it.
    auto library = Vst2Library::open (options.pluginPath, error);
    if (library == nullptr)
        return reportError (toolName, error);

    auto plugin = Vst2Instance::create (*library, error);
    if (plugin == nullptr)
        return reportError (toolName, error);

    AEffect* effect = plugin->getEffect();
    // The process level and transport are set before start, so the plug-in already has them when
    // processing begins.
    plugin->processLevel = options.offline ? kVstProcessLevelOffline : kVstProcessLevelRealtime;
    applyTransportOptions (options, plugin->transport);

    plugin->start (input.sampleRate, options.blockSize);

    std::printf ("Plug-in: \"%s\" by \"%s\" (%s), version %d, vendor version 0x%x, unique id '%s'\n",
                 plugin->getText (effGetEffectName, 0, 65).c_str(), plugin->getText (effGetVendorString, 0, 65).c_str(),
                 options.pluginPath.c_str(), effect->version, (unsigned) plugin->dispatch (effGetVendorVersion),
                 fourCharCodeText (effect->uniqueID).c_str());
    std::printf ("  %d in / %d out, %d parameters, %d programs, flags 0x%x, latency %d\n", effect->numInputs,
                 effect->numOutputs, effect->numParams, effect->numPrograms, (unsigned) effect->flags, effect->initialDelay);

    // Every index is checked against numParams even in editor mode. An out-of-range index stops
    // the run with exit code 2 before anything opens or renders.
    for (const auto& [index, value] : options.parameters)
    {
        if (index < 0 || index >= effect->numParams)
        {
            std::fprintf (stderr, "%s: no parameter %d (the plug-in has %d)\n", toolName, index, effect->numParams);
            return 2;
        }

        if (! options.editor)   // the editor mode sets them once the editor shows
            plugin->setParameter (index, value);
    }

    // Outside editor mode this listing follows the --param assignments, so the display strings and
    // values reflect them. It is printed even when --list is not given.
    std::printf ("Parameters:\n");
    for (int i = 0; i < effect->numParams; ++i)
        std::printf ("  %2d %-16s %-10s %s (%.4f)\n", i, plugin->getText (effGetParamName, i, 64).c_str(),
                     plugin->getText (effGetParamDisplay, i, 64).c_str(), plugin->getText (effGetParamLabel, i, 64).c_str(),
                     (double) plugin->getParameter (i));

    if (options.listOnly)
        return 0;

    if (options.editor)
    {
        // The session works on the same instance, and its result becomes the exit code. No audio
        // is rendered on this path.
        Vst2EditorSessionPlugin editor (*plugin, options.parameters);
        options.editorOptions.hostName = toolName;
        return runEditorSession (editor, options.editorOptions);
    }

    // The host's buffers: inputs as the plug-in asks, fed from the file's
    // channels (a mono file feeds every input); outputs as it offers.
    const int numSamples = input.getNumSamples();
    // Negative channel counts from the plug-in are clamped to zero, so the vectors below are never
    // given a negative size.
    const int numIns = std::max (0, effect->numInputs), numOuts = std::max (0, effect->numOutputs);

    // Input buffers hold one block and are refilled each time. The output buffers span the whole
    // file, so the plug-in writes straight into its final position.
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
        // Only the last block can be short: with 1000 samples and a block size of 512, blocks
        // start at 0 and 512, and n is 512, then 488.
        const int n = std::min (options.blockSize, numSamples - start);

        for (int c = 0; c < numIns; ++c)
        {
            // Inputs beyond the file's channel count reuse its last channel. A stereo file feeding
            // four inputs gives inputs 2 and 3 the file's channel 1.
            const auto& source = input.channels[(size_t) std::min (c, input.getNumChannels() - 1)];
            std::copy_n (source.begin() + start, n, inBuffers[(size_t) c].begin());
        }

        // Output pointers are rebuilt for each block to point at the sample offset start inside
        // each full-length channel.
        outPointers.clear();
        for (auto& channel : output.channels)
            outPointers.push_back (channel.data() + start);

        plugin->processReplacing (inPointers.data(), outPointers.data(), n);
    }

    // The timing covers only the processing loop, not loading, stop or writing the file.
    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    plugin->stop();

    printRenderReport (options, input, output, elapsed);

    if (! writeWavFile (options.outputPath, output, error))
        return reportError (toolName, error);

    std::printf ("Wrote %s\n", options.outputPath.c_str());
    return 0;
}
