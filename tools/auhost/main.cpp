// auhost: renders audio through an AudioUnit plug-in the way a host would,
// through either of its entries, saves and restores its class-info state,
// and says what it did.

#include "AuHost.h"
#include "FourCharCodeText.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "WavFile.h"

#include "formats/audiounit/platform/CoreFoundation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* toolName = "auhost";

// Extends the shared host options with the choice of entry. The constructor sets this tool's
// defaults before parsing, so command-line values replace them.
struct Options : HostOptions
{
    Options()
    {
        outputPath = "quorlin-au-out.wav";
        takesLoop = true;
    }

    AuEntry entry = AuEntry::factory;
};

void printUsage()
{
    // Passed to the shared usage printers so their option lines can be laid out alongside the ones
    // printed here.
    constexpr int width = 20;

    std::printf ("usage: auhost PLUGIN.so [options]\n"
                 "  --entry KIND        open through the 'factory' (default) or the 'component' entry\n");
    printInputUsage (width);
    std::printf ("  --block N           frames per render, the maximum frames per slice (default 512)\n"
                 "  --param I=V         set parameter I to the value V, 0..1 (repeatable)\n");
    printTransportUsage (width, true);
    std::printf ("  --list              print the plug-in's parameters and exit\n"
                 "  -o, --out FILE.wav  output file (default quorlin-au-out.wav)\n");
}

// Only --entry is handled here; every other argument goes to readHostArgument. A false result from
// either, or from checkHostOptions, makes main print the usage and exit with 2.
bool parseArguments (int argc, char** argv, Options& options)
{
    HostArguments arguments (toolName, argc, argv);

    while (arguments.next())
    {
        if (arguments.current() == "--entry")
        {
            std::string value;

            if (! arguments.takeValue (value))
                return false;

            // The value must be exactly "factory" or "component". Any other spelling goes to
            // badValue, whose result is returned.
            if (value != "factory" && value != "component")
                return arguments.badValue (value);

            options.entry = value == "component" ? AuEntry::component : AuEntry::factory;
        }
        else if (! readHostArgument (arguments, options))
        {
            return false;
        }
    }

    return checkHostOptions (toolName, options);
}

// A null string gives "". So does a failed conversion, such as text needing more than 255 UTF-8
// bytes plus the terminator.
std::string textOf (CFStringRef string)
{
    char text[256] = {};
    return string != nullptr && CFStringGetCString (string, text, sizeof (text), kCFStringEncodingUTF8) ? text : "";
}

std::string entryName (AuEntry entry)
{
    return entry == AuEntry::factory ? "factory" : "component";
}

// Asks for the list's size first, then fetches the list. The element count is the byte size over
// the size of an ID, so 24 bytes give 6 IDs. A failed query, an empty list or a failed fetch all
// give an empty vector.
std::vector<AudioUnitParameterID> getParameterList (AuInstance& unit)
{
    UInt32 size = 0;
    Boolean writable = false;

    if (unit.getPropertyInfo (kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size, &writable) != noErr)
        return {};

    std::vector<AudioUnitParameterID> ids (size / sizeof (AudioUnitParameterID));

    if (! ids.empty() && unit.getProperty (kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.data(), &size) != noErr)
        ids.clear();

    return ids;
}

// The statuses of these queries are ignored. Zero-initialised locals mean a failed query prints an
// empty name or a zero.
void printParameters (AuInstance& unit)
{
    std::printf ("Parameters:\n");

    for (const auto id : getParameterList (unit))
    {
        AudioUnitParameterInfo info {};
        UInt32 size = sizeof (info);
        Float32 value = 0.0f;
        unit.getProperty (kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, &info, &size);
        unit.getParameter (id, kAudioUnitScope_Global, 0, &value);

        // The plug-in formats the value it is pointed at and fills outString.
        AudioUnitParameterStringFromValue text { id, &value, nullptr };
        size = sizeof (text);
        unit.getProperty (kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &text, &size);

        std::printf ("  %2u %-16s %-12s (%.4f, default %.4f)\n", (unsigned) id, info.name, textOf (text.outString).c_str(),
                     (double) value, (double) info.defaultValue);

        // The name string is released only when the flag says the plug-in handed ownership to the
        // host.
        if ((info.flags & kAudioUnitParameterFlag_CFNameRelease) != 0)
            CFRelease (info.cfNameString);

        CFRelease (text.outString);
    }
}

// The dictionary's keys with what each holds.
void printClassInfo (CFPropertyListRef dictionary)
{
    const auto count = CFDictionaryGetCount (static_cast<CFDictionaryRef> (dictionary));
    // A negative count is clamped to zero, which leaves no keys and skips the fetch.
    std::vector<const void*> keys ((std::size_t) std::max<CFIndex> (count, 0)), values (keys.size());

    if (! keys.empty())
        CFDictionaryGetKeysAndValues (static_cast<CFDictionaryRef> (dictionary), keys.data(), values.data());

    std::printf ("Class info (%ld keys):\n", (long) count);

    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        const auto type = CFGetTypeID (values[i]);
        std::string what;
        SInt32 number = 0;

        if (type == CFNumberGetTypeID() && CFNumberGetValue (static_cast<CFNumberRef> (values[i]), kCFNumberSInt32Type, &number))
        {
            // Codes are shown as their characters too.
            const auto code = fourCharCodeText (number);
            // A number is always printed in decimal. When its four-character text contains no '?',
            // it is also printed quoted.
            what = std::to_string (number) + (code.find ('?') == std::string::npos ? " '" + code + "'" : "");
        }
        else if (type == CFDataGetTypeID())
            what = std::to_string (CFDataGetLength (static_cast<CFDataRef> (values[i]))) + " bytes";
        else if (type == CFStringGetTypeID())
            what = "\"" + textOf (static_cast<CFStringRef> (values[i])) + "\"";
        else
            what = "(other)";

        std::printf ("  %-16s %s\n", textOf (static_cast<CFStringRef> (keys[i])).c_str(), what.c_str());
    }
}
} // namespace

// Exit codes: 2 for bad arguments or a refused parameter, 1 for a set-up, render, save or restore
// failure or a parameter mismatch, and 0 otherwise, including --list.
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

    if (const int status = loadHostInput (toolName, options, input); status != 0)
        return status;

    auto library = AuLibrary::open (options.pluginPath, error);
    // The instance is opened only if the library opened. Both calls write their reason into the
    // same error text.
    std::unique_ptr<AuInstance> unit = library != nullptr ? AuInstance::open (*library, options.entry, error) : nullptr;

    if (unit == nullptr)
        return reportError (toolName, error);

    // The printed codes come from the host's registry description, not from the plug-in.
    const auto description = getRegisteredDescription();
    std::printf ("Plug-in: %s, opened through the %s entry as '%s' '%s' '%s'\n", options.pluginPath.c_str(),
                 entryName (options.entry).c_str(), fourCharCodeText ((std::int32_t) description.componentType).c_str(),
                 fourCharCodeText ((std::int32_t) description.componentSubType).c_str(),
                 fourCharCodeText ((std::int32_t) description.componentManufacturer).c_str());

    if (options.entry == AuEntry::component)
        std::printf ("  component version 0x%x\n", (unsigned) unit->callComponent (kComponentVersionSelect, {}));

    // Parameters are set before the listing, so the listing shows the requested values.
    for (const auto& [index, value] : options.parameters)
    {
        if (const auto status = unit->setParameter ((AudioUnitParameterID) index, kAudioUnitScope_Global, 0, value); status != noErr)
        {
            std::fprintf (stderr, "%s: parameter %d refused with status %d\n", toolName, index, (int) status);
            return 2;
        }
    }

    printParameters (*unit);

    if (options.listOnly)
        return 0;

    // The transport is configured before prepare, because the transport callbacks installed there
    // answer from it.
    applyTransportOptions (options, unit->transport);

    // The block size becomes the maximum frames per slice, and no renderBlock call below asks for
    // more.
    if (const auto status = unit->prepare (input.sampleRate, (UInt32) options.blockSize); status != noErr)
    {
        std::fprintf (stderr, "%s: the unit could not be set up and initialised: status %d\n", toolName, (int) status);
        return 1;
    }

    std::printf ("Initialised: stereo non-interleaved float at %.0f Hz, %d frames per slice, input callback and "
                 "transport callbacks installed\n", input.sampleRate, options.blockSize);

    const int numSamples = input.getNumSamples();
    AudioData output;
    output.sampleRate = input.sampleRate;
    output.channels.assign (2, std::vector<float> ((size_t) numSamples));

    const auto started = std::chrono::steady_clock::now();

    // The last block may be shorter. For example, 1000 samples with blocks of 512 render as 512
    // then 488 frames.
    for (int start = 0; start < numSamples; start += options.blockSize)
    {
        const int n = std::min (options.blockSize, numSamples - start);
        // For mono input, min(1, 1 - 1) is 0, so channel 0 feeds both inputs.
        const float* ins[2] = { input.channels[0].data() + start,
                                input.channels[(size_t) std::min (1, input.getNumChannels() - 1)].data() + start };
        float* outs[2] = { output.channels[0].data() + start, output.channels[1].data() + start };

        if (const auto status = unit->renderBlock (ins, 2, outs, 2, (UInt32) n); status != noErr)
        {
            std::fprintf (stderr, "%s: render failed at frame %d with status %d\n", toolName, start, (int) status);
            return 1;
        }
    }

    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    printRenderReport (options, input, output, elapsed);

    // The state a host stores with its project, given to a second instance.
    CFPropertyListRef classInfo = nullptr;

    // On success the dictionary belongs to this code and is released after the restore.
    if (const auto status = unit->saveClassInfo (classInfo); status != noErr)
    {
        std::fprintf (stderr, "%s: saving the class info failed with status %d\n", toolName, (int) status);
        return 1;
    }

    printClassInfo (classInfo);

    // The second instance is opened through the same entry but never prepared; only the restore is
    // applied to it.
    auto copy = AuInstance::open (*library, options.entry, error);
    // If the open failed, the status is kAudio_ParamError and the error text holds the reason. If
    // the restore itself failed, that text may be empty.
    const OSStatus restored = copy != nullptr ? copy->restoreClassInfo (classInfo) : kAudio_ParamError;
    CFRelease (classInfo);

    if (restored != noErr)
    {
        std::fprintf (stderr, "%s: restoring the class info into a second instance failed: %s (status %d)\n", toolName,
                      error.c_str(), (int) restored);
        return 1;
    }

    int matching = 0;
    const auto ids = getParameterList (*unit);

    for (const auto id : ids)
    {
        // The two starting values differ, so a parameter is counted only if both reads set the
        // values and they are exactly equal.
        Float32 a = -1.0f, b = -2.0f;
        unit->getParameter (id, kAudioUnitScope_Global, 0, &a);
        copy->getParameter (id, kAudioUnitScope_Global, 0, &b);
        matching += a == b ? 1 : 0;
    }

    std::printf ("Restored the class info into a second instance: %d of %zu parameters match\n", matching, ids.size());

    // The copy is closed first. The original is then uninitialised and closed before the WAV file
    // is written.
    copy->close();
    unit->uninitialize();
    unit->close();

    if (! writeWavFile (options.outputPath, output, error))
        return reportError (toolName, error);

    std::printf ("Wrote %s\n", options.outputPath.c_str());
    // The WAV file is still written when parameters differ; only the exit status reports the
    // mismatch.
    return matching == (int) ids.size() ? 0 : 1;
}
