// aaxhost: loads a plug-in library through its AAX exports, prints the
// description it registers, and runs one instance the way an AAX host
// would: parameters through automation, audio through the processing
// procedure, chunks saved and restored, the editor shown in a window of the
// host's, and everything torn down again.

#include "AaxHost.h"
#include "HostString.h"

#include "EditorSession.h"
#include "HostWindow.h"
#include "TestSignal.h"
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr AAX_CTypeID chunkTypes[] = { aaxFourCharCode ('e', 'l', 'c', 'k'), aaxFourCharCode ('j', 'u', 'c', 'e') };
constexpr const char* chunkNames[] = { "elck", "juce" };

struct Options
{
    std::string pluginPath;
    std::string inputPath;
    std::string signal = "mix";
    std::string outputPath = "quorlin-aax-out.wav";
    std::string saveStatePrefix, loadStatePrefix;
    double seconds = 5.0;
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::string stems;
    bool describeOnly = false;
    bool listOnly = false;
    bool bypass = false;
    bool play = false;
    double tempo = 120.0;
    std::vector<std::pair<std::string, double>> parameters;

    bool editor = false;
    EditorSessionOptions editorOptions;
};

// The editor as an AAX host on Linux shows it: the editor object from the
// registered procedure, initialised with the instance's host; its view size;
// the host's view container naming the window; detached, uninitialised and
// released on closing. There is no idle call: the plug-in keeps its editor
// running itself.
class AaxEditorSessionPlugin final : public EditorSessionPlugin
{
public:
    AaxEditorSessionPlugin (AaxInstance& instanceToUse, std::vector<std::pair<std::string, double>> parametersToSet)
        : instance (instanceToUse), parameters (std::move (parametersToSet)) {}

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
    std::printf ("usage: aaxhost PLUGIN.so [options]\n"
                 "  --in FILE.wav         render this file (16/24/32-bit PCM or 32-bit float)\n"
                 "  --signal NAME         render a built-in signal instead: %s\n"
                 "  --seconds S           length of the built-in signal (default 5)\n"
                 "  --rate HZ             sample rate of the built-in signal (default 48000)\n"
                 "  --block N             frames per call of the processing procedure (default 512)\n"
                 "  --stems IN:OUT        mono or stereo each (default: as the input, stereo at most)\n"
                 "  --param ID=V          set parameter ID (its index, or MasterBypassID) to V (repeatable)\n"
                 "  --bypass              master bypass on\n"
                 "  --tempo BPM           host tempo (default 120)\n"
                 "  --play                transport playing from position 0\n"
                 "  --save-state PREFIX   write the chunks to PREFIX.elck and PREFIX.juce after rendering\n"
                 "  --load-state PREFIX   restore the chunks from PREFIX.elck and PREFIX.juce before rendering\n"
                 "  --describe            print the registered description and exit\n"
                 "  --list                print the parameters and exit\n"
                 "  -o, --out FILE.wav    output file (default quorlin-aax-out.wav)\n"
                 "editor mode (needs an X display; renders no audio):\n"
                 "  --editor S            attach the editor to a window of the host's for S seconds;\n"
                 "                        --param values are set once it shows\n"
                 "  --screenshot F.png    write the window's contents before the editor is detached\n"
                 "  --reopen N            detach, release and reattach a new editor object N more times\n",
                 getTestSignalNames());
}

bool parseArguments (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];

        if (arg == "-h" || arg == "--help")
            return false;

        if (arg == "--describe")  { options.describeOnly = true; continue; }
        if (arg == "--list")      { options.listOnly = true; continue; }
        if (arg == "--bypass")    { options.bypass = true; continue; }
        if (arg == "--play")      { options.play = true; continue; }

        if (arg[0] != '-')
        {
            if (! options.pluginPath.empty())
            {
                std::fprintf (stderr, "aaxhost: more than one plug-in given\n");
                return false;
            }

            options.pluginPath = arg;
            continue;
        }

        if (i + 1 >= argc)
        {
            std::fprintf (stderr, "aaxhost: %s needs a value, or is unknown\n", arg.c_str());
            return false;
        }

        const std::string value = argv[++i];
        char* end = nullptr;
        bool numberOk = true;
        auto number = [&] { const double x = std::strtod (value.c_str(), &end); numberOk = *end == '\0'; return x; };

        if (arg == "--in")                       options.inputPath = value;
        else if (arg == "--signal")              options.signal = value;
        else if (arg == "-o" || arg == "--out")  options.outputPath = value;
        else if (arg == "--stems")               options.stems = value;
        else if (arg == "--save-state")          options.saveStatePrefix = value;
        else if (arg == "--load-state")          options.loadStatePrefix = value;
        else if (arg == "--seconds")             options.seconds = number();
        else if (arg == "--rate")                options.sampleRate = number();
        else if (arg == "--tempo")               options.tempo = number();
        else if (arg == "--block")               options.blockSize = (int) number();
        else if (arg == "--screenshot")          options.editorOptions.screenshotPath = value;
        else if (arg == "--reopen")              options.editorOptions.reopenings = (int) number();
        else if (arg == "--editor")
        {
            options.editor = true;
            options.editorOptions.seconds = number();
        }
        else if (arg == "--param")
        {
            const auto equals = value.find ('=');
            const double parameterValue = equals == std::string::npos ? 0.0 : std::strtod (value.c_str() + equals + 1, &end);
            numberOk = equals != std::string::npos && equals > 0 && *end == '\0';
            options.parameters.emplace_back (value.substr (0, equals), parameterValue);
        }
        else
        {
            std::fprintf (stderr, "aaxhost: unknown argument %s\n", arg.c_str());
            return false;
        }

        if (! numberOk)
        {
            std::fprintf (stderr, "aaxhost: bad value for %s: %s\n", arg.c_str(), value.c_str());
            return false;
        }
    }

    if (options.pluginPath.empty())
    {
        std::fprintf (stderr, "aaxhost: no plug-in given\n");
        return false;
    }

    if (options.blockSize < 1 || options.blockSize > AAX_maxBufferLength
        || ! (options.sampleRate >= 1000.0 && options.sampleRate <= 768000.0) || ! (options.seconds >= 0.0 && options.seconds <= 3600.0)
        || ! (options.tempo > 0.0 && options.tempo <= 999.0)
        || ! (options.editorOptions.seconds >= 0.0 && options.editorOptions.seconds <= 3600.0)
        || options.editorOptions.reopenings < 0 || options.editorOptions.reopenings > 100000)
    {
        std::fprintf (stderr, "aaxhost: block size, sample rate, tempo, length or reopenings out of range\n");
        return false;
    }

    return true;
}

bool parseStem (const std::string& text, acfSInt32& stem)
{
    if (text == "mono")   { stem = AAXStemFormat::mono; return true; }
    if (text == "stereo") { stem = AAXStemFormat::stereo; return true; }
    return false;
}

bool readFile (const std::string& path, std::vector<char>& contents)
{
    std::ifstream file (path, std::ios::binary);
    contents.assign (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>());
    return file.good() || file.eof();
}

bool writeFile (const std::string& path, const std::vector<char>& contents)
{
    std::ofstream file (path, std::ios::binary);
    file.write (contents.data(), (std::streamsize) contents.size());
    return file.good();
}

void printParameters (AaxInstance& instance)
{
    acfSInt32 count = 0;
    instance.effect().GetNumberOfParameters (&count);
    std::printf ("Parameters (%d):\n", count);

    for (acfSInt32 index = 0; index < count; ++index)
    {
        HostString id;
        instance.effect().GetParameterIDFromIndex (index, &id);
        std::printf ("  %-15s %-16s %.4f  %s\n", id.Get(), instance.getParameterName (id.Get()).c_str(),
                     instance.getParameter (id.Get()), instance.getParameterText (id.Get()).c_str());
    }
}

double peakOf (const AudioData& audio)
{
    double peak = 0.0;

    for (const auto& channel : audio.channels)
        for (float x : channel)
            peak = std::max (peak, (double) std::abs (x));

    return peak;
}
// Renders the input through the instance's processing procedure, in calls of
// the block size, into the output file; the exit status.
int render (AaxInstance& instance, const AudioData& input, const Options& options)
{
    // The host's channels, as many as the stems say.
    const int frames = input.getNumSamples();
    const int ins = instance.getNumInputs(), outs = instance.getNumOutputs();
    AudioData output;
    output.sampleRate = input.sampleRate;
    output.channels.assign ((std::size_t) outs, std::vector<float> ((std::size_t) frames, 0.0f));
    instance.playing = options.play;
    instance.tempo = options.tempo;
    instance.getHost().log.recording = false;

    for (int start = 0; start < frames; start += options.blockSize)
    {
        const int n = std::min (options.blockSize, frames - start);
        std::vector<const float*> inputs;
        std::vector<float*> outputs;

        for (int c = 0; c < ins; ++c)
            inputs.push_back (input.channels[(std::size_t) std::min (c, input.getNumChannels() - 1)].data() + start);

        for (int c = 0; c < outs; ++c)
            outputs.push_back (output.channels[(std::size_t) c].data() + start);

        instance.generateCoefficients();
        instance.process (inputs.data(), outputs.data(), n);
    }

    std::printf ("Rendered %d frames in calls of %d: peak %.4f in, %.4f out\n", frames, options.blockSize,
                 peakOf (input), peakOf (output));

    std::string error;

    if (! writeWavFile (options.outputPath, output, error))
    {
        std::fprintf (stderr, "aaxhost: %s\n", error.c_str());
        return 1;
    }

    std::printf ("Wrote %s\n", options.outputPath.c_str());
    return 0;
}

// Writes both chunks to PREFIX.elck and PREFIX.juce; false when one failed.
bool saveState (AaxInstance& instance, const std::string& prefix)
{
    bool saved = true;

    for (std::size_t k = 0; k < std::size (chunkTypes); ++k)
    {
        AAX_Result result = 0;
        const auto record = instance.getChunk (chunkTypes[k], &result);
        const auto path = prefix + "." + chunkNames[k];

        if (result != AAXResult::success || ! writeFile (path, record))
        {
            std::fprintf (stderr, "aaxhost: cannot save '%s' (%d) to %s\n", chunkNames[k], (int) result, path.c_str());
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
    {
        std::fprintf (stderr, "aaxhost: %s\n", error.c_str());
        return 1;
    }

    acfUInt64 sdkVersion = 0;
    library->getSDKVersion (&sdkVersion);
    std::printf ("Library: %s, SDK version 0x%016llx, %d objects alive\n", options.pluginPath.c_str(),
                 (unsigned long long) sdkVersion, (int) library->canUnloadNow());

    int status = 0;

    {
        auto plugin = AaxPlugin::registerWith (*library, error);

        if (plugin == nullptr)
        {
            std::fprintf (stderr, "aaxhost: %s\n", error.c_str());
            return 1;
        }

        std::printf ("%s", plugin->describe().c_str());

        if (options.describeOnly)
            return 0;

        AudioData input;

        if (! options.inputPath.empty() ? ! readWavFile (options.inputPath, input, error)
                                        : ! makeTestSignal (options.signal, options.sampleRate, options.seconds, input))
        {
            std::fprintf (stderr, "aaxhost: %s\n", options.inputPath.empty() ? "unknown signal" : error.c_str());
            return 2;
        }

        acfSInt32 inputStem = input.getNumChannels() == 1 ? AAXStemFormat::mono : AAXStemFormat::stereo;
        acfSInt32 outputStem = inputStem;

        if (! options.stems.empty())
        {
            const auto colon = options.stems.find (':');

            if (colon == std::string::npos || ! parseStem (options.stems.substr (0, colon), inputStem)
                || ! parseStem (options.stems.substr (colon + 1), outputStem))
            {
                std::fprintf (stderr, "aaxhost: --stems wants IN:OUT, each mono or stereo\n");
                return 2;
            }
        }

        auto instance = AaxInstance::create (*plugin, inputStem, outputStem, input.sampleRate, error);

        if (instance == nullptr)
        {
            std::fprintf (stderr, "aaxhost: %s\n", error.c_str());
            return 1;
        }

        std::printf ("Instance: stems 0x%08x -> 0x%08x at %.0f Hz, %d objects alive\n", (unsigned) inputStem,
                     (unsigned) outputStem, input.sampleRate, (int) library->canUnloadNow());

        if (options.listOnly)
        {
            printParameters (*instance);
            return 0;
        }

        if (! options.loadStatePrefix.empty())
        {
            for (std::size_t k = 0; k < std::size (chunkTypes); ++k)
            {
                std::vector<char> record;
                const auto path = options.loadStatePrefix + "." + chunkNames[k];

                if (! readFile (path, record))
                {
                    std::fprintf (stderr, "aaxhost: cannot read %s\n", path.c_str());
                    return 1;
                }

                std::printf ("Restored '%s' (%zu bytes): %d\n", chunkNames[k], record.size(),
                             (int) instance->setChunk (chunkTypes[k], record));
            }
        }

        for (const auto& [id, value] : options.parameters)
        {
            double unused = 0.0;

            if (instance->effect().GetParameterNormalizedValue (id.c_str(), &unused) != AAXResult::success)
            {
                std::fprintf (stderr, "aaxhost: no parameter %s\n", id.c_str());
                return 2;
            }

            if (! options.editor)   // the editor mode sets them once the editor shows
                instance->setParameter (id, value);
        }

        if (options.bypass)
            instance->setParameter ("MasterBypassID", 1.0);

        if (options.editor)
        {
            AaxEditorSessionPlugin editor (*instance, options.parameters);
            options.editorOptions.hostName = "aaxhost";
            options.editorOptions.idle = false;
            status = runEditorSession (editor, options.editorOptions);
            printParameters (*instance);
        }
        else
        {
            printParameters (*instance);
            status = render (*instance, input, options);
        }

        if (! options.saveStatePrefix.empty() && ! saveState (*instance, options.saveStatePrefix))
            status = 1;

        instance.reset();
        std::printf ("Instance released: %d objects alive\n", (int) library->canUnloadNow());
    }

    std::printf ("Shut down: %d objects alive\n", (int) library->canUnloadNow());
    return status == 0 && library->canUnloadNow() == 0 ? 0 : 1;
}
