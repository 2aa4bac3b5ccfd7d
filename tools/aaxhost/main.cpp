// aaxhost: loads a plug-in library through its AAX exports, prints the
// description it registers, and runs one instance the way an AAX host
// would: parameters through automation, audio through the processing
// procedure, chunks saved and restored, the editor shown in a window of the
// host's, and everything torn down again.

#include "AaxHost.h"
#include "HostString.h"

#include "AudioLevels.h"
#include "EditorSession.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "HostWindow.h"
#include "WavFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Loads a plug-in library through its AAX exports, registers it and prints the description, then
// builds one instance and, depending on the options, lists its parameters, runs its editor in a
// host window, or renders an input file into a WAV file block by block. main sets the order: open
// the library, register, load the input, choose the stems, create the instance, optionally restore
// chunks, set parameters, then run the editor or render, optionally save chunks, and release the
// instance. The library's count of live objects is printed after each stage, and the final exit
// status is 0 only when the work succeeded and that count is back to zero. chunkTypes and
// chunkNames are parallel arrays: index k pairs a chunk type with the file suffix used for both
// saving and loading.
constexpr AAX_CTypeID chunkTypes[] = { aaxFourCharCode ('e', 'l', 'c', 'k'), aaxFourCharCode ('j', 'u', 'c', 'e') };
constexpr const char* chunkNames[] = { "elck", "juce" };

constexpr const char* toolName = "aaxhost";

// The shared range check on --block keeps each call within what the protocol allows.
static_assert (maxHostBlockSize <= AAX_maxBufferLength);

// Adds the AAX-only options to the shared HostOptions; the constructor replaces the default output
// path and turns on hasEditorMode.
struct Options : HostOptions
{
    Options()
    {
        outputPath = "quorlin-aax-out.wav";
        hasEditorMode = true;
    }

    std::string stems;
    std::string saveStatePrefix, loadStatePrefix;
    bool describeOnly = false;
    bool bypass = false;
    std::vector<std::pair<std::string, double>> parametersById;   // --param ID=V
};

// The editor as an AAX host on Linux shows it: the editor object from the
// registered procedure, initialised with the instance's host; its view size;
// the host's view container naming the window; detached, uninitialised and
// released on closing. There is no idle call: the plug-in keeps its editor
// running itself.
class AaxEditorSessionPlugin final : public EditorSessionPlugin
{
public:
    // Holds the instance by reference, so the instance must outlive the session; the --param pairs
    // are copied and kept until the editor shows.
    AaxEditorSessionPlugin (AaxInstance& instanceToUse, std::vector<std::pair<std::string, double>> parametersToSet)
        : instance (instanceToUse), parameters (std::move (parametersToSet)) {}

    // Creates the editor through the instance and asks it for its view size; false if either step
    // fails, and then width and height are left untouched.
    bool getEditorSize (int& width, int& height) override
    {
        std::string error;
        AAX_Point size {};

        if (! instance.createEditor (error) || instance.getEditor()->GetViewSize (&size) != AAXResult::success)
            return false;

        width = (int) size.width;
        height = (int) size.height;
        return true;
    }

    // Attaching is not enough on its own: the host also requires that the window has at least one
    // child afterwards, as proof that the editor actually placed a window inside it.
    bool openEditor (HostWindow& window, std::string& error) override
    {
        if (! instance.openEditor (window.getId(), error))
            return false;

        if (! window.getChildren().empty())
            return true;

        error = "no window of the editor's appeared in the host's";
        return false;
    }

    void closeEditor() override   { instance.closeEditor(); }

    // Applies the --param values in command-line order, so a repeated ID ends at its last value.
    void setRequestedParameters() override
    {
        for (const auto& [id, value] : parameters)
            instance.setParameter (id, value);
    }

private:
    AaxInstance& instance;
    std::vector<std::pair<std::string, double>> parameters;
};

void printUsage()
{
    // Column width shared with the common usage printers so every option text starts in the same
    // column.
    constexpr int width = 22;

    std::printf ("usage: aaxhost PLUGIN.so [options]\n");
    printInputUsage (width);
    std::printf ("  --block N             frames per call of the processing procedure (default 512)\n"
                 "  --stems IN:OUT        mono or stereo each (default: as the input, stereo at most)\n"
                 "  --param ID=V          set parameter ID (its index, or MasterBypassID) to V (repeatable)\n"
                 "  --bypass              master bypass on\n");
    printTransportUsage (width, false);
    std::printf ("  --save-state PREFIX   write the chunks to PREFIX.elck and PREFIX.juce after rendering\n"
                 "  --load-state PREFIX   restore the chunks from PREFIX.elck and PREFIX.juce before rendering\n"
                 "  --describe            print the registered description and exit\n"
                 "  --list                print the parameters and exit\n"
                 "  -o, --out FILE.wav    output file (default quorlin-aax-out.wav)\n"
                 "editor mode (needs an X display; renders no audio):\n"
                 "  --editor S            attach the editor to a window of the host's for S seconds;\n"
                 "                        --param values are set once it shows\n"
                 "  --screenshot F.png    write the window's contents before the editor is detached\n"
                 "  --reopen N            detach, release and reattach a new editor object N more times\n");
}

// Handles the AAX-only options here and passes every other argument to readHostArgument; it stops
// at the first failure, and checkHostOptions then checks the options as a whole.
bool parseArguments (int argc, char** argv, Options& options)
{
    HostArguments arguments (toolName, argc, argv);

    while (arguments.next())
    {
        const std::string& arg = arguments.current();
        std::string value;

        if (arg == "--describe")
        {
            options.describeOnly = true;
        }
        else if (arg == "--bypass")
        {
            options.bypass = true;
        }
        else if (arg == "--stems" || arg == "--save-state" || arg == "--load-state")
        {
            // These three options all need a value, so one takeValue call serves them all before
            // the value is stored by option.
            if (! arguments.takeValue (value))
                return false;

            if (arg == "--stems")
                options.stems = value;
            else if (arg == "--save-state")
                options.saveStatePrefix = value;
            else
                options.loadStatePrefix = value;
        }
        else if (arg == "--param")   // by the parameter's ID, not its index
        {
            if (! arguments.takeValue (value))
                return false;

            // For "3=0.5" the split is at 1, giving ID "3" and value 0.5; "=0.5", a missing '=' or
            // a non-numeric value is rejected. Whether the ID exists is checked only in main, once
            // an instance exists.
            const auto equals = value.find ('=');
            double parameterValue = 0.0;

            if (equals == std::string::npos || equals == 0 || ! parseNumber (value.substr (equals + 1), parameterValue))
                return arguments.badValue (value);

            options.parametersById.emplace_back (value.substr (0, equals), parameterValue);
        }
        else if (! readHostArgument (arguments, options))
        {
            return false;
        }
    }

    return checkHostOptions (toolName, options);
}

// Accepts exactly "mono" or "stereo"; for any other text it returns false and leaves stem
// unchanged.
bool parseStem (const std::string& text, acfSInt32& stem)
{
    if (text == "mono")   { stem = AAXStemFormat::mono; return true; }
    if (text == "stereo") { stem = AAXStemFormat::stereo; return true; }
    return false;
}

bool writeFile (const std::string& path, const std::vector<char>& contents)
{
    std::ofstream file (path, std::ios::binary);
    file.write (contents.data(), (std::streamsize) contents.size());
    // Checked after the write, so a file that could not be opened and a failed write both give
    // false.
    return file.good();
}

void printParameters (AaxInstance& instance)
{
    // If the call fails, count stays 0 and only the heading is printed.
    acfSInt32 count = 0;
    instance.effect().GetNumberOfParameters (&count);
    std::printf ("Parameters (%d):\n", count);

    for (acfSInt32 index = 0; index < count; ++index)
    {
        HostString id;
        // Each row starts from the ID at the index; the name, normalized value and value text are
        // then all looked up by that ID.
        instance.effect().GetParameterIDFromIndex (index, &id);
        std::printf ("  %-15s %-16s %.4f  %s\n", id.Get(), instance.getParameterName (id.Get()).c_str(),
                     instance.getParameter (id.Get()), instance.getParameterText (id.Get()).c_str());
    }
}

// What the editor told the host's view container: its size, and the mouse
// on controls that stand for a parameter.
void printViewContainer (FakeAaxHost& host)
{
    int presses = 0, drags = 0, releases = 0;

    for (const auto& call : host.log.callsTo ("viewContainer"))
    {
        // rfind with position 0 is a prefix test, so each logged call adds to at most one of the
        // three counters.
        presses += call.rfind ("viewContainer.op7(", 0) == 0 ? 1 : 0;
        drags += call.rfind ("viewContainer.op8(", 0) == 0 ? 1 : 0;
        releases += call.rfind ("viewContainer.op9(", 0) == 0 ? 1 : 0;
    }

    const auto& size = host.viewContainer().viewSize;
    std::printf ("View container: told %.0f x %.0f; %d press(es), %d drag(s), %d release(s) on parameter controls\n",
                 (double) size.width, (double) size.height, presses, drags, releases);
}

// Renders the input through the instance's processing procedure, in calls of
// the block size, into the output file; the exit status.
int render (AaxInstance& instance, const AudioData& input, const Options& options)
{
    // The host's channels, as many as the stems say.
    const int frames = input.getNumSamples();
    // Channel counts come from the instance's stems, not from the input file.
    const int ins = instance.getNumInputs(), outs = instance.getNumOutputs();
    AudioData output;
    output.sampleRate = input.sampleRate;
    output.channels.assign ((std::size_t) outs, std::vector<float> ((std::size_t) frames, 0.0f));
    instance.playing = options.play;
    instance.tempo = options.tempo;
    // Logging is turned off for the render, so the per-block calls do not build up in the call
    // log.
    instance.getHost().log.recording = false;

    for (int start = 0; start < frames; start += options.blockSize)
    {
        // The last block is shorter: 1000 frames with --block 512 gives calls of 512 and 488.
        const int n = std::min (options.blockSize, frames - start);
        std::vector<const float*> inputs;
        std::vector<float*> outputs;

        for (int c = 0; c < ins; ++c)
            inputs.push_back (input.channels[(std::size_t) std::min (c, input.getNumChannels() - 1)].data() + start);

        for (int c = 0; c < outs; ++c)
            outputs.push_back (output.channels[(std::size_t) c].data() + start);

        // Coefficients are generated again before every block, ahead of that block's process call.
        instance.generateCoefficients();
        instance.process (inputs.data(), outputs.data(), n);
    }

    std::printf ("Rendered %d frames in calls of %d: peak %.4f in, %.4f out\n", frames, options.blockSize,
                 measureLevels (input).peak, measureLevels (output).peak);

    std::string error;

    // The WAV file is written only after every block has been processed; a write failure becomes
    // the exit status.
    if (! writeWavFile (options.outputPath, output, error))
        return reportError (toolName, error);

    std::printf ("Wrote %s\n", options.outputPath.c_str());
    return 0;
}

// Writes both chunks to PREFIX.elck and PREFIX.juce; false when one failed.
bool saveState (AaxInstance& instance, const std::string& prefix)
{
    bool saved = true;

    // Both chunks are tried even if the first one fails, so one run reports every failure.
    for (std::size_t k = 0; k < std::size (chunkTypes); ++k)
    {
        AAX_Result result = 0;
        // getChunk returns the record and reports its result through the pointer; a failed result
        // skips the write.
        const auto record = instance.getChunk (chunkTypes[k], &result);
        const auto path = prefix + "." + chunkNames[k];

        if (result != AAXResult::success || ! writeFile (path, record))
        {
            std::fprintf (stderr, "%s: cannot save '%s' (%d) to %s\n", toolName, chunkNames[k], (int) result, path.c_str());
            saved = false;
        }
        else
        {
            std::printf ("Saved '%s' (%zu bytes) to %s\n", chunkNames[k], record.size(), path.c_str());
        }
    }

    return saved;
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

    std::string error;
    auto library = AaxLibrary::open (options.pluginPath, error);

    if (library == nullptr)
        return reportError (toolName, error);

    acfUInt64 sdkVersion = 0;
    library->getSDKVersion (&sdkVersion);
    std::printf ("Library: %s, SDK version 0x%016llx, %d objects alive\n", options.pluginPath.c_str(),
                 (unsigned long long) sdkVersion, (int) library->canUnloadNow());

    int status = 0;

    {
        // The inner scope makes the plugin and instance go away before the final count; early
        // returns inside it skip that count.
        auto plugin = AaxPlugin::registerWith (*library, error);

        if (plugin == nullptr)
            return reportError (toolName, error);

        std::printf ("%s", plugin->describe().c_str());

        if (options.describeOnly)
            return 0;

        AudioData input;

        if (const int loaded = loadHostInput (toolName, options, input); loaded != 0)
            return loaded;

        // Default stems follow the input: a one-channel file gives mono, any other channel count
        // gives stereo, for input and output alike.
        acfSInt32 inputStem = input.getNumChannels() == 1 ? AAXStemFormat::mono : AAXStemFormat::stereo;
        acfSInt32 outputStem = inputStem;

        if (! options.stems.empty())
        {
            const auto colon = options.stems.find (':');

            // "mono:stereo" splits at 4 into "mono" and "stereo"; a missing colon or either half
            // that is not mono or stereo ends the run with status 2.
            if (colon == std::string::npos || ! parseStem (options.stems.substr (0, colon), inputStem)
                || ! parseStem (options.stems.substr (colon + 1), outputStem))
            {
                std::fprintf (stderr, "%s: --stems wants IN:OUT, each mono or stereo\n", toolName);
                return 2;
            }
        }

        auto instance = AaxInstance::create (*plugin, inputStem, outputStem, input.sampleRate, error);

        if (instance == nullptr)
            return reportError (toolName, error);

        std::printf ("Instance: stems 0x%08x -> 0x%08x at %.0f Hz, %d objects alive\n", (unsigned) inputStem,
                     (unsigned) outputStem, input.sampleRate, (int) library->canUnloadNow());

        if (options.listOnly)
        {
            printParameters (*instance);
            return 0;
        }

        if (! options.loadStatePrefix.empty())
        {
            // Chunks are restored before any --param is set, so command-line values are applied on
            // top of the restored state.
            for (std::size_t k = 0; k < std::size (chunkTypes); ++k)
            {
                std::vector<char> record;
                const auto path = options.loadStatePrefix + "." + chunkNames[k];

                if (! readChunkFile (path, chunkTypes[k], record, error))
                    return reportError (toolName, error);

                const auto restored = instance->setChunk (chunkTypes[k], record);
                std::printf ("Restored '%s' (%zu bytes): %d\n", chunkNames[k], record.size(), (int) restored);

                if (restored != AAXResult::success)
                    return reportError (toolName, "the plug-in refused '" + std::string (chunkNames[k]) + "' from " + path);
            }
        }

        for (const auto& [id, value] : options.parametersById)
        {
            double unused = 0.0;

            // Reading a value is used only to test that the ID exists; every ID is checked here,
            // in editor mode as well, before anything else is done.
            if (instance->effect().GetParameterNormalizedValue (id.c_str(), &unused) != AAXResult::success)
            {
                std::fprintf (stderr, "%s: no parameter %s\n", toolName, id.c_str());
                return 2;
            }

            if (! options.editor)   // the editor mode sets them once the editor shows
                instance->setParameter (id, value);
        }

        // In render mode this comes after the --param values, so --bypass wins over a
        // MasterBypassID given there.
        if (options.bypass)
            instance->setParameter ("MasterBypassID", 1.0);

        if (options.editor)
        {
            AaxEditorSessionPlugin editor (*instance, options.parametersById);
            options.editorOptions.hostName = toolName;
            // No idle calls are made, in line with the session class, whose editor runs on its
            // own.
            options.editorOptions.idle = false;
            status = runEditorSession (editor, options.editorOptions);
            printViewContainer (instance->getHost());
            printParameters (*instance);
        }
        else
        {
            printParameters (*instance);
            status = render (*instance, input, options);
        }

        // A failed save turns an otherwise successful run into status 1.
        if (! options.saveStatePrefix.empty() && ! saveState (*instance, options.saveStatePrefix))
            status = 1;

        // Released explicitly so the object count printed next reflects the instance being gone.
        instance.reset();
        std::printf ("Instance released: %d objects alive\n", (int) library->canUnloadNow());
    }

    std::printf ("Shut down: %d objects alive\n", (int) library->canUnloadNow());
    // Objects the library still has alive at shutdown make the run fail even when everything else
    // succeeded.
    return status == 0 && library->canUnloadNow() == 0 ? 0 : 1;
}
