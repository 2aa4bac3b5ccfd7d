// The built plug-in library, driven only through its exported AudioUnit
// entries (the factory and the Component Manager entry), as AudioUnit hosts
// drive it; the program is the host and the platform.

#include "AuPluginLibrary.h"
#include "TestSignal.h"
#include "Vst2Host.h"

#include "formats/audiounit/base/CFHolder.h"
#include "formats/audiounit/platform/CoreFoundation.h"
#include "processor/ProductIdentity.h"
#include "processor/QuorlinAudioProcessor.h"
#include "formats/common/PreparedBlock.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/CFText.h"
#include "tests/support/FinishesWithin.h"
#include "tests/support/PresetNameInState.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr UInt32 blockSize = 512;
// The parameters have IDs 0 to 18, matching the 19 names checked in the parameter test.
constexpr int numParameters = 19;

// Fills an AudioData with the named test signal at 48 kHz for the given number of seconds; the
// default is the "mix" signal.
AudioData makeInput (double seconds, const char* signal = "mix")
{
    AudioData input;
    makeTestSignal (signal, sampleRate, seconds, input);
    return input;
}

// Renders the input through the unit in slices of the given length.
AudioData render (AuInstance& unit, const AudioData& input, UInt32 slice = blockSize, int numOutputs = 2)
{
    AudioData output;
    output.sampleRate = input.sampleRate;
    // The output has numOutputs channels, each as long as the input. The unit writes into it slice
    // by slice.
    output.channels.assign ((size_t) numOutputs, std::vector<float> ((size_t) input.getNumSamples()));

    // The last slice may be short. For example, 12000 samples in 512-frame slices make 23 full
    // slices and one of 224 frames.
    for (int start = 0; start < input.getNumSamples(); start += (int) slice)
    {
        const auto n = (UInt32) std::min<int> ((int) slice, input.getNumSamples() - start);
        // The first and last channels are passed, so a mono input hands its one channel twice. The
        // channel counts tell the unit how many pointers to read. With one output, both output
        // pointers name channel 0.
        const float* ins[] = { input.channels[0].data() + start, input.channels.back().data() + start };
        float* outs[] = { output.channels[0].data() + start, output.channels.back().data() + start };
        // The start offset in the message names the slice whose render failed.
        EXPECT_EQ (unit.renderBlock (ins, input.getNumChannels(), outs, numOutputs, n), noErr) << "at " << start;
    }

    return output;
}

// Turns false on the first NaN or infinity in any channel.
bool allFinite (const AudioData& audio)
{
    for (const auto& channel : audio.channels)
        for (float x : channel)
            if (! std::isfinite (x))
                return false;

    return true;
}

using TestSupport::textOf;

// Host-side Core Foundation objects, released with the scope.
using Released = CFHolder<CFTypeRef>;

CFStringRef key (const char* text)
{
    // The string follows the Create rule: the caller owns it, and here it is always wrapped in
    // Released.
    return CFStringCreateWithCString (kCFAllocatorDefault, text, kCFStringEncodingASCII);
}

CFTypeRef valueOf (CFTypeRef dictionary, const char* name)
{
    // The key string is released at return. The value follows the Get rule and is not owned by the
    // caller; it is null when the key is absent.
    const Released k (key (name));
    return CFDictionaryGetValue (static_cast<CFDictionaryRef> (dictionary), k.get());
}

SInt32 numberOf (CFTypeRef dictionary, const char* name)
{
    SInt32 value = -1;
    // The value stays -1 when it cannot be read as a 32-bit integer, and the failing key is named
    // in the message.
    EXPECT_TRUE (CFNumberGetValue (static_cast<CFNumberRef> (valueOf (dictionary, name)), kCFNumberSInt32Type, &value)) << name;
    return value;
}

std::vector<UInt8> bytesOf (CFTypeRef data)
{
    auto d = static_cast<CFDataRef> (data);
    const auto* bytes = CFDataGetBytePtr (d);
    // Copies the bytes out. When CFDataGetBytePtr gives no pointer, an empty vector is returned
    // instead of a range from null.
    return bytes != nullptr ? std::vector<UInt8> (bytes, bytes + CFDataGetLength (d)) : std::vector<UInt8>();
}

void setValue (CFMutableDictionaryRef dictionary, const char* name, CFTypeRef value)
{
    // The holder v takes over the caller's reference to value and releases it at return, after the
    // dictionary has retained its own. Callers must therefore pass a freshly created object.
    const Released k (key (name)), v (value);
    CFDictionarySetValue (dictionary, k.get(), value);
}

CFNumberRef makeNumber (SInt32 value)
{
    // The caller owns the new number (Create rule).
    return CFNumberCreate (kCFAllocatorDefault, kCFNumberSInt32Type, &value);
}

CFDataRef makeData (const std::vector<UInt8>& bytes)
{
    return CFDataCreate (kCFAllocatorDefault, bytes.data(), (CFIndex) bytes.size());
}

// Appends the word big-endian, most significant byte first. For example, 19 becomes the bytes 00
// 00 00 13, as in the header of the saved "data" blob.
void appendWord (std::vector<UInt8>& bytes, UInt32 word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back ((UInt8) (word >> shift));
}

CFPropertyListRef saveClassInfo (AuInstance& unit)
{
    // Returns the unit's class-info property list, which the caller owns, or null if the save
    // failed.
    CFPropertyListRef dictionary = nullptr;
    EXPECT_EQ (unit.saveClassInfo (dictionary), noErr);
    return dictionary;
}

std::vector<float> parametersOf (AuInstance& unit)
{
    std::vector<float> values;

    // Reads IDs 0 to 18 from the global scope, element 0. A value whose read fails stays -1, so it
    // shows up in a comparison.
    for (int i = 0; i < numParameters; ++i)
    {
        Float32 value = -1.0f;
        EXPECT_EQ (unit.getParameter ((AudioUnitParameterID) i, kAudioUnitScope_Global, 0, &value), noErr);
        values.push_back (value);
    }

    return values;
}

void setParameters (AuInstance& unit, const std::vector<std::pair<int, float>>& values)
{
    // An ASSERT inside this void helper returns only from the helper on failure; the calling test
    // goes on.
    for (auto [index, value] : values)
        ASSERT_EQ (unit.setParameter ((AudioUnitParameterID) index, kAudioUnitScope_Global, 0, value), noErr);
}

//==============================================================================
// One set of settings and transport, rendered by every path.
struct Scenario
{
    // Printed with each failure to say which scenario broke.
    const char* name;
    // Pairs of parameter index and normalised value (0 to 1), applied before preparation on every
    // path.
    std::vector<std::pair<int, float>> parameters;
    // The transport the host reports at the start; each path advances it block by block.
    HostTransport transport;
};

std::vector<Scenario> scenarios()
{
    HostTransport stopped;

    HostTransport playing;
    playing.playing = true;
    playing.tempo = 140.0;
    playing.ppqPosition = 3.5;
    // Derived from the position: 3.5 beats at 140 bpm take 1.5 seconds, which at 48 kHz is 72000
    // samples.
    playing.samplePosition = 3.5 * 60.0 / 140.0 * sampleRate;

    // Copies the playing transport and adds a loop from beat 4 to beat 6, so playback from 3.5
    // reaches the loop after half a beat.
    HostTransport looping = playing;
    looping.looping = true;
    looping.loopStart = 4.0;
    looping.loopEnd = 6.0;

    // Three scenarios. Index 1, the synchronised one, is reused by the long-slice test, so the
    // order of this list matters.
    return { { "defaults, stopped", {}, stopped },
             { "32 stages, synchronised rates, playing", { { 0, 0.6f }, { 3, 1.0f }, { 4, 0.8f }, { 7, 1.0f }, { 11, 1.0f },
                                                           { 13, 0.45f }, { 15, 1.0f }, { 17, 0.9f } }, playing },
             { "separate sides, looping", { { 2, 0.3f }, { 5, 0.5f }, { 6, 1.0f }, { 8, 0.9f }, { 12, 0.2f },
                                            { 7, 1.0f } }, looping } };
}

// The processor's own processBlock, with the transport the hosts report.
AudioData renderDirect (const Scenario& scenario, const AudioData& input)
{
    // The in-process processor gives the reference output that every plug-in entry must match bit
    // for bit.
    QuorlinAudioProcessor processor;
    ScriptedPlayHead playHead;
    HostTransport transport = scenario.transport;
    processor.setPlayHead (&playHead);

    for (auto [index, value] : scenario.parameters)
        processor.getParameters()[index]->setValue (value);

    // The rate and buffer size are set, and prepareToPlay called, only after the parameters, in
    // the same order as the other paths.
    processor.setRateAndBufferSizeDetails (sampleRate, (int) blockSize);
    processor.prepareToPlay (sampleRate, (int) blockSize);

    AudioData output = input;
    juce::MidiBuffer midi;
    // Denormals are flushed to zero for the whole render while this guard lives.
    const juce::ScopedNoDenormals noDenormals;

    for (int start = 0; start < input.getNumSamples(); start += (int) blockSize)
    {
        const int n = std::min ((int) blockSize, input.getNumSamples() - start);
        // The play head is refreshed before each block from the transport as advanced so far, so
        // block n sees the position after n earlier blocks.
        playHead.set (transport.playing, transport.ppqPosition, transport.tempo);
        playHead.setLoop (transport.looping, transport.loopStart, transport.loopEnd);

        // Processes in place on a copy of the input, so the input stays untouched for the other
        // paths.
        float* channels[] = { output.channels[0].data() + start, output.channels[1].data() + start };
        juce::AudioBuffer<float> block (channels, 2, n);
        processor.processBlock (block, midi);
        // The transport is advanced after the block, by its actual length, so a short final block
        // moves it only as far as it played.
        transport.advance (n, sampleRate);
    }

    return output;
}

AudioData renderVst2 (const Scenario& scenario, const AudioData& input)
{
    std::string error;
    // The same built library is opened through its VST2 entry. Its output must match the
    // processor's too.
    auto library = Vst2Library::open (QUORLIN_PLUGIN_PATH, error);
    auto plugin = library != nullptr ? Vst2Instance::create (*library, error) : nullptr;
    EXPECT_NE (plugin, nullptr) << error;

    // The transport and parameters are set before start, matching the order renderDirect uses.
    plugin->transport = scenario.transport;

    for (auto [index, value] : scenario.parameters)
        plugin->setParameter (index, value);

    plugin->start (sampleRate, (int) blockSize);

    AudioData output = input;

    for (int start = 0; start < input.getNumSamples(); start += (int) blockSize)
    {
        const int n = std::min ((int) blockSize, input.getNumSamples() - start);
        // processReplacing takes non-const input pointers, hence the const_cast; the inputs are
        // only read.
        float* ins[] = { const_cast<float*> (input.channels[0].data() + start), const_cast<float*> (input.channels[1].data() + start) };
        float* outs[] = { output.channels[0].data() + start, output.channels[1].data() + start };
        plugin->processReplacing (ins, outs, n);
    }

    return output;
}

AudioData renderAudioUnit (AuEntry entry, const Scenario& scenario, const AudioData& input)
{
    auto unit = openUnit (entry);
    // The transport and parameters are set before prepare, so the first block already renders with
    // them.
    unit->transport = scenario.transport;
    setParameters (*unit, scenario.parameters);
    EXPECT_EQ (unit->prepare (sampleRate, blockSize), noErr);
    return render (*unit, input);
}

// A dictionary's copy to change, holding the host's own objects.
CFMutableDictionaryRef mutableCopy (CFPropertyListRef dictionary)
{
    // A capacity of 0 puts no limit on the number of entries. The caller owns the copy, which
    // shares the original's values.
    return CFDictionaryCreateMutableCopy (kCFAllocatorDefault, 0, static_cast<CFDictionaryRef> (dictionary));
}

// Runs each TEST_P below once per entry, through the instantiation at the end of the file.
class AuPluginEntries : public ::testing::TestWithParam<AuEntry> {};
} // namespace

//==============================================================================
TEST (AuPlugin, AudioIsBitIdenticalThroughEveryEntryAndToTheProcessor)
{
    const auto input = makeInput (1.0);

    for (const auto& scenario : scenarios())
    {
        // The reference must be finite and must differ from the input. Otherwise a pass-through
        // could satisfy the equalities below.
        const auto expected = renderDirect (scenario, input);
        const auto vst2 = renderVst2 (scenario, input);
        ASSERT_TRUE (allFinite (expected)) << scenario.name;
        EXPECT_NE (expected.channels, input.channels) << scenario.name;

        EXPECT_EQ (vst2.channels, expected.channels) << scenario.name;

        // Both AudioUnit entries must reproduce the processor's samples exactly, not merely within
        // a tolerance.
        for (auto entry : { AuEntry::factory, AuEntry::component })
            EXPECT_EQ (renderAudioUnit (entry, scenario, input).channels, expected.channels)
                << scenario.name << ", " << nameOf (entry) << " entry";
    }
}

TEST (AuPlugin, FactoryLookupAnswersExactlyTheAudioUnitSelectors)
{
    auto unit = openUnit (AuEntry::factory);
    // The factory's lookup must answer exactly these selectors over the range -6 to 0x110. There
    // is nothing for 8, 12, 13, 0 or any negative selector.
    const std::set<int> listed { 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17, 18 };

    for (int selector = -6; selector <= 0x110; ++selector)
        EXPECT_EQ (unit->lookUp ((SInt16) selector) != nullptr, listed.count (selector) == 1) << selector;

    // Selectors are signed 16-bit values.
    EXPECT_EQ (unit->lookUp ((SInt16) 0x8001), nullptr);
}

TEST (AuPlugin, ComponentEntryAnswersItsProbes)
{
    auto unit = openUnit (AuEntry::component);
    // Only an instance opened through the Component Manager entry has component storage to pass
    // back to the entry.
    ASSERT_NE (unit->getStorage(), nullptr);

    // The version selector answers with the product's AudioUnit version number itself, not a
    // status.
    EXPECT_EQ (unit->callComponent (kComponentVersionSelect, {}), ProductIdentity::audioUnitVersion);
    EXPECT_EQ (ProductIdentity::audioUnitVersion, 0x20000);

    struct CanDo { SInt16 asked; OSStatus answer; };
    // Each answer is 1 for can-do and 0 for not. The first four negative selectors are supported,
    // and -5 is not. Selector 11 is answered by the factory lookup above but reported as not
    // doable here.
    const CanDo canDo[] = { { -1, 1 }, { -2, 1 }, { -3, 1 }, { -4, 1 }, { -5, 0 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 },
                            { 5, 1 }, { 6, 1 }, { 7, 1 }, { 8, 0 }, { 9, 1 }, { 10, 1 }, { 11, 0 }, { 12, 0 }, { 13, 0 },
                            { 14, 1 }, { 15, 1 }, { 16, 1 }, { 17, 1 }, { 18, 1 }, { 19, 0 }, { 0x101, 0 }, { 100, 0 } };

    for (auto c : canDo)
        EXPECT_EQ (unit->callComponent (kComponentCanDoSelect, { makeComponentSlot (c.asked) }), c.answer) << c.asked;

    // Unknown selectors, and the listener-removal selector, both answer badComponentSelector
    // rather than a parameter error.
    EXPECT_EQ (unit->callComponent (100, {}), badComponentSelector);
    EXPECT_EQ (unit->callComponent (kAudioUnitRemovePropertyListenerSelect, {}), badComponentSelector);
    // Calls made with null storage are refused with a parameter error before any selector work. A
    // null call to the entry itself is refused the same way.
    EXPECT_EQ (unit->callComponentWithStorage (kAudioUnitInitializeSelect, {}, nullptr), kAudio_ParamError);
    EXPECT_EQ (unit->callComponentWithStorage (kComponentVersionSelect, {}, nullptr), kAudio_ParamError);
    EXPECT_EQ (getLibrary().getEntry() (nullptr, nullptr), kAudio_ParamError);

    // Closing through the entry must succeed after all the probes above.
    EXPECT_EQ (unit->close(), noErr);
}

TEST_P (AuPluginEntries, MethodEntriesCheckTheirArguments)
{
    auto unit = openUnit (GetParam());

    // Property sizes: with no data the size, with a short buffer what fits.
    UInt32 size = 0;
    // With no data pointer, only the size is reported: 8 bytes, the size of a Float64 latency.
    EXPECT_EQ (unit->getProperty (kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, nullptr, &size), noErr);
    EXPECT_EQ (size, 8u);

    Float64 latency = -1.0;
    size = 4;
    // A 4-byte buffer receives the part that fits, and the size is lowered to what was written.
    EXPECT_EQ (unit->getProperty (kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, &latency, &size), noErr);
    EXPECT_EQ (size, 4u);

    size = 0;
    // A zero size with a buffer, or no size pointer at all, is refused rather than read as "size
    // only".
    EXPECT_EQ (unit->getProperty (kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, &latency, &size), kAudio_ParamError);
    EXPECT_EQ (unit->getProperty (kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, &latency, nullptr), kAudio_ParamError);

    const UInt32 frames = 256;
    // A set needs both data and a nonzero size; either one missing is refused.
    EXPECT_EQ (unit->setProperty (kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames, 0),
               kAudio_ParamError);
    EXPECT_EQ (unit->setProperty (kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, nullptr, 4),
               kAudio_ParamError);

    Float32 value = 0.0f;
    // A get with no place to write the value is refused.
    EXPECT_EQ (unit->getParameter (0, kAudioUnitScope_Global, 0, nullptr), kAudio_ParamError);
    EXPECT_EQ (unit->getParameter (0, kAudioUnitScope_Global, 0, &value), noErr);

    // Render: before initialisation, and without a time stamp or buffer list.
    AudioTimeStamp stamp {};
    std::vector<float> left (blockSize), right (blockSize);
    // The buffer list is built in aligned raw bytes sized for two buffers, because AudioBufferList
    // declares room for only one.
    alignas (16) unsigned char listBytes[getAudioBufferListSize (2)] {};
    auto& list = *reinterpret_cast<AudioBufferList*> (listBytes);
    list.mNumberBuffers = 2;
    // Each buffer holds one channel of 512 frames, which is 2048 bytes.
    getAudioBuffers (list)[0] = { 1, blockSize * 4, left.data() };
    getAudioBuffers (list)[1] = { 1, blockSize * 4, right.data() };

    // Before initialisation a full render is refused as uninitialised. A null stamp or list is a
    // parameter error even then, so the arguments are checked before the state.
    EXPECT_EQ (unit->render (nullptr, &stamp, 0, blockSize, &list), kAudioUnitErr_Uninitialized);
    EXPECT_EQ (unit->render (nullptr, nullptr, 0, blockSize, &list), kAudio_ParamError);
    EXPECT_EQ (unit->render (nullptr, &stamp, 0, blockSize, nullptr), kAudio_ParamError);

    ASSERT_EQ (unit->prepare (sampleRate, blockSize), noErr);
    EXPECT_EQ (unit->render (nullptr, &stamp, 0, blockSize, &list), noErr);
    // One frame past the maximum set by prepare is refused.
    EXPECT_EQ (unit->render (nullptr, &stamp, 0, blockSize + 1, &list), kAudioUnitErr_TooManyFramesToProcess);
    // The maximum frames per slice cannot change once the unit is initialised.
    EXPECT_EQ (unit->setProperty (kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames, 4),
               kAudioUnitErr_Initialized);
}

TEST_P (AuPluginEntries, DescribesAStereoEffectWithoutAView)
{
    auto unit = openUnit (GetParam());

    UInt32 size = 0;
    Boolean writable = true;
    // The size announces three channel configurations, each an AUChannelInfo.
    ASSERT_EQ (unit->getPropertyInfo (kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, &size, &writable), noErr);
    ASSERT_EQ (size, 3 * sizeof (AUChannelInfo));
    AUChannelInfo configurations[3] {};
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, configurations, &size), noErr);
    EXPECT_EQ (configurations[0].inChannels, 1);
    EXPECT_EQ (configurations[0].outChannels, 1);
    EXPECT_EQ (configurations[1].inChannels, 1);
    EXPECT_EQ (configurations[1].outChannels, 2);
    EXPECT_EQ (configurations[2].inChannels, 2);
    // Mono in, mono out; mono in, stereo out; stereo in, stereo out. Stereo to mono is not among
    // them.
    EXPECT_EQ (configurations[2].outChannels, 2);

    // Both latency and tail time are reported as zero seconds.
    for (auto id : { kAudioUnitProperty_Latency, kAudioUnitProperty_TailTime })
    {
        Float64 seconds = -1.0;
        size = sizeof (seconds);
        EXPECT_EQ (unit->getProperty (id, kAudioUnitScope_Global, 0, &seconds, &size), noErr) << id;
        EXPECT_EQ (seconds, 0.0) << id;
    }

    AudioStreamBasicDescription format {};
    size = sizeof (format);
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, &size), noErr);
    EXPECT_EQ (format.mChannelsPerFrame, 2u);
    // The default output format is stereo and non-interleaved, the only kind the format rule
    // accepts for more than one channel.
    EXPECT_EQ (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved, kAudioFormatFlagIsNonInterleaved);

    // The layouts the buses take follow their formats.
    AudioChannelLayoutTag tags[2] {};
    size = sizeof (tags);
    // The input bus offers mono and stereo layout tags, in that order.
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_SupportedChannelLayoutTags, kAudioUnitScope_Input, 0, tags, &size), noErr);
    EXPECT_EQ (tags[0], kAudioChannelLayoutTag_Mono);
    EXPECT_EQ (tags[1], kAudioChannelLayoutTag_Stereo);

    AudioChannelLayout layout {};
    size = sizeof (layout);
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_AudioChannelLayout, kAudioUnitScope_Output, 0, &layout, &size), noErr);
    EXPECT_EQ (layout.mChannelLayoutTag, kAudioChannelLayoutTag_Stereo);
    // Twelve bytes cover the tag, bitmap and count of a layout with no descriptions. A mono layout
    // on the stereo output is refused as an invalid value.
    layout.mChannelLayoutTag = kAudioChannelLayoutTag_Mono;
    EXPECT_EQ (unit->setProperty (kAudioUnitProperty_AudioChannelLayout, kAudioUnitScope_Output, 0, &layout, 12),
               kAudioUnitErr_InvalidPropertyValue);

    // The editor is a Cocoa view, which does not exist here: no view is offered.
    EXPECT_EQ (unit->getPropertyInfo (kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &size, &writable),
               kAudioUnitErr_InvalidProperty);
    // No UI component list and no factory presets are offered either.
    EXPECT_EQ (unit->getPropertyInfo (kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, &size, &writable),
               kAudioUnitErr_InvalidProperty);
    EXPECT_EQ (unit->getPropertyInfo (kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &size, &writable),
               kAudioUnitErr_InvalidProperty);
}

TEST_P (AuPluginEntries, ChannelConfigurationsAndSampleRates)
{
    // Each case opens a fresh unit and says what initialisation must return for that channel
    // pairing.
    struct Case { UInt32 ins, outs; OSStatus initialised; };
    const Case cases[] = { { 1, 1, noErr }, { 1, 2, noErr }, { 2, 2, noErr }, { 2, 1, kAudioUnitErr_FormatNotSupported } };
    const auto input = makeInput (0.25, "sine");

    for (auto c : cases)
    {
        auto unit = openUnit (GetParam());
        // The formats and maximum frames are set before initialize, since they are refused once
        // the unit is initialised.
        ASSERT_EQ (unit->setStreamFormats (sampleRate, c.ins, c.outs), noErr);
        ASSERT_EQ (unit->setMaximumFramesPerSlice (blockSize), noErr);
        ASSERT_EQ (unit->installInputCallback(), noErr);
        EXPECT_EQ (unit->initialize(), c.initialised) << c.ins << " -> " << c.outs;

        if (c.initialised != noErr)
            continue;

        AudioData mono = input;
        // Cutting the input to one channel still works with render, which takes the first and last
        // channel, here the same one.
        mono.channels.resize (c.ins);
        const auto output = render (*unit, mono, blockSize, (int) c.outs);
        EXPECT_TRUE (allFinite (output));

        // A nonzero last sample on every output shows the signal reaches each channel, including
        // the second output of mono to stereo.
        for (const auto& channel : output.channels)
            EXPECT_NE (channel.back(), 0.0f) << c.ins << " -> " << c.outs;
    }

    // Six channels are refused as a format; a rate set on one bus reaches the other.
    auto unit = openUnit (GetParam());
    AudioStreamBasicDescription format {};
    UInt32 size = sizeof (format);
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, &size), noErr);
    // The rest of the format is kept valid, so only the six-channel count can cause the refusal.
    format.mChannelsPerFrame = 6;
    EXPECT_EQ (unit->setProperty (kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, sizeof (format)),
               kAudioUnitErr_FormatNotSupported);

    const Float64 rate = 96000.0;
    // The rate is set on the output bus only, then read back from the input bus.
    ASSERT_EQ (unit->setProperty (kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 0, &rate, sizeof (rate)), noErr);
    Float64 inputRate = 0.0;
    size = sizeof (inputRate);
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_SampleRate, kAudioUnitScope_Input, 0, &inputRate, &size), noErr);
    EXPECT_EQ (inputRate, rate);
}

TEST_P (AuPluginEntries, ParametersByIdWithNamesAndTexts)
{
    auto unit = openUnit (GetParam());

    UInt32 size = 0;
    Boolean writable = true;
    ASSERT_EQ (unit->getPropertyInfo (kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size, &writable), noErr);
    // The list must hold 19 IDs, which is 76 bytes.
    ASSERT_EQ (size, numParameters * sizeof (AudioUnitParameterID));
    std::vector<AudioUnitParameterID> ids (numParameters);
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.data(), &size), noErr);

    const char* names[] = { "Rate L", "Depth L", "Phase L", "Stages L", "Feedback L", "Waveform L", "Invert Phase L",
                            "Sync L", "Rate R", "Depth R", "Phase R", "Stages R", "Feedback R", "Waveform R",
                            "Invert Phase R", "Sync R", "Dry", "Wet", "Bypass" };
    const QuorlinAudioProcessor reference;

    for (int i = 0; i < numParameters; ++i)
    {
        // IDs are the indices 0 to 18 in order, matching the processor's parameter array.
        EXPECT_EQ (ids[(size_t) i], (AudioUnitParameterID) i);

        AudioUnitParameterInfo info {};
        size = sizeof (info);
        ASSERT_EQ (unit->getProperty (kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, (UInt32) i, &info, &size), noErr);
        EXPECT_STREQ (info.name, names[i]);
        // The CF name and the C-string name must agree.
        EXPECT_EQ (textOf (info.cfNameString), names[i]);
        EXPECT_EQ (info.minValue, 0.0f);
        EXPECT_EQ (info.maxValue, 1.0f);
        // Each default must equal the processor's own default, read from a separate reference
        // instance.
        EXPECT_EQ (info.defaultValue, reference.getParameters()[i]->getDefaultValue()) << names[i];
        const auto expectedFlags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable
                                 | kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease
                                 | kAudioUnitParameterFlag_ValuesHaveStrings;
        EXPECT_EQ (info.flags & expectedFlags, expectedFlags) << names[i];
        // The CFNameRelease flag hands the name to the caller, which releases it.
        CFRelease (info.cfNameString);
    }

    // Values, display texts and texts back to values.
    ASSERT_EQ (unit->setParameter (4, kAudioUnitScope_Global, 0, 0.7f), noErr);
    Float32 value = 0.0f;
    ASSERT_EQ (unit->getParameter (4, kAudioUnitScope_Global, 0, &value), noErr);
    // The value read back must be exactly 0.7, with no quantisation on the way.
    EXPECT_EQ (value, 0.7f);

    // A null inValue asks for the text of the current value, here the 0.7 set above.
    AudioUnitParameterStringFromValue display { 4, nullptr, nullptr };
    size = sizeof (display);
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &display, &size), noErr);
    EXPECT_EQ (textOf (display.outString), "+39%");
    CFRelease (display.outString);

    const Float32 half = 0.5f;
    // Parameter 3 at 0.5 displays as "16".
    display = { 3, &half, nullptr };
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &display, &size), noErr);
    EXPECT_EQ (textOf (display.outString), "16");
    CFRelease (display.outString);

    const Released eight (CFStringCreateWithCString (kCFAllocatorDefault, "8", kCFStringEncodingUTF8));
    // The text "8" is parsed, set, and displayed again. The round trip must give "8" back.
    AudioUnitParameterValueFromString parsed { 3, static_cast<CFStringRef> (eight.get()), -1.0f };
    size = sizeof (parsed);
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_ParameterValueFromString, kAudioUnitScope_Global, 0, &parsed, &size), noErr);
    ASSERT_EQ (unit->setParameter (3, kAudioUnitScope_Global, 0, parsed.outValue), noErr);
    display = { 3, nullptr, nullptr };
    size = sizeof (display);
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &display, &size), noErr);
    EXPECT_EQ (textOf (display.outString), "8");
    CFRelease (display.outString);

    // Wrong IDs, elements and scopes. The processor's parameters are global;
    // the base keeps what a host sets elsewhere before initialisation.
    struct Wrong { AudioUnitParameterID id; AudioUnitScope scope; AudioUnitElement element; OSStatus get, set; };
    // An ID past 18, including 0xFFFFFFFF, a second element, or an unknown scope 9 is refused on
    // both get and set. On the input scope only the get is refused.
    const Wrong wrong[] = { { 19, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidParameter, kAudioUnitErr_InvalidParameter },
                            { 0xFFFFFFFF, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidParameter, kAudioUnitErr_InvalidParameter },
                            { 0, kAudioUnitScope_Global, 1, kAudioUnitErr_InvalidElement, kAudioUnitErr_InvalidElement },
                            { 0, 9, 0, kAudioUnitErr_InvalidScope, kAudioUnitErr_InvalidScope },
                            { 0, kAudioUnitScope_Input, 0, kAudioUnitErr_InvalidParameter, noErr } };

    for (auto w : wrong)
    {
        EXPECT_EQ (unit->getParameter (w.id, w.scope, w.element, &value), w.get) << w.id << " " << w.scope << " " << w.element;
        EXPECT_EQ (unit->setParameter (w.id, w.scope, w.element, 0.5f), w.set) << w.id << " " << w.scope << " " << w.element;
    }

    // The 0.5 set on the input scope must not reach global parameter 0, which keeps its default.
    EXPECT_EQ (parametersOf (*unit)[0], reference.getParameters()[0]->getDefaultValue());

    AudioUnitParameterInfo info {};
    size = sizeof (info);
    // Parameter info and display text are refused for ID 19, one past the last parameter.
    EXPECT_EQ (unit->getProperty (kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 19, &info, &size),
               kAudioUnitErr_InvalidParameter);
    display = { 19, nullptr, nullptr };
    size = sizeof (display);
    EXPECT_EQ (unit->getProperty (kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &display, &size),
               kAudioUnitErr_InvalidParameter);
}

TEST_P (AuPluginEntries, ChangesMadeInsideThePluginReachTheHostsListeners)
{
    auto unit = openUnit (GetParam());

    // Switching sync off re-applies the rate, and the host hears of it.
    ASSERT_EQ (unit->setParameter (7, kAudioUnitScope_Global, 0, 1.0f), noErr);
    // The events from switching sync on are cleared, so only the effects of switching it off are
    // counted.
    unit->clearEvents();
    ASSERT_EQ (unit->setParameter (7, kAudioUnitScope_Global, 0, 0.0f), noErr);
    std::vector<AudioUnitEvent> valueChanges;
    for (const auto& event : unit->getEvents())
        if (event.mEventType == kAudioUnitEvent_ParameterValueChange)
            valueChanges.push_back (event);

    // Exactly one value change is seen, and it is for parameter 0, re-applied by the plug-in. The
    // host's own set of parameter 7 is not echoed back.
    ASSERT_EQ (valueChanges.size(), 1u);
    EXPECT_EQ (valueChanges[0].mArgument.mParameter.mParameterID, 0u);
    // The event names this unit's handle and the global scope, so a host listener can match it.
    EXPECT_EQ (valueChanges[0].mArgument.mParameter.mAudioUnit, unit->getHandle());
    EXPECT_EQ (valueChanges[0].mArgument.mParameter.mScope, kAudioUnitScope_Global);

    // A restored state reports every parameter inside a gesture.
    const Released saved (saveClassInfo (*unit));
    unit->clearEvents();
    ASSERT_EQ (unit->restoreClassInfo (saved.get()), noErr);

    int begins = 0, changes = 0, ends = 0;
    for (const auto& event : unit->getEvents())
    {
        begins += event.mEventType == kAudioUnitEvent_BeginParameterChangeGesture ? 1 : 0;
        changes += event.mEventType == kAudioUnitEvent_ParameterValueChange ? 1 : 0;
        ends += event.mEventType == kAudioUnitEvent_EndParameterChangeGesture ? 1 : 0;
    }

    // Each of the 19 parameters is wrapped in one begin and one end gesture. Value changes must be
    // at least one per parameter.
    EXPECT_EQ (begins, numParameters);
    EXPECT_GE (changes, numParameters);
    EXPECT_EQ (ends, numParameters);
}

TEST_P (AuPluginEntries, ClassInfoCarriesTheStateToAnotherInstance)
{
    const std::vector<std::pair<int, float>> values { { 0, 0.4f }, { 1, 0.9f }, { 3, 0.75f }, { 4, 0.3f }, { 6, 1.0f },
                                                      { 9, 0.1f }, { 13, 0.65f }, { 17, 0.9f } };
    auto source = openUnit (GetParam());
    setParameters (*source, values);
    const auto sourceValues = parametersOf (*source);

    const Released saved (saveClassInfo (*source));
    ASSERT_NE (saved.get(), nullptr);
    ASSERT_EQ (CFGetTypeID (saved.get()), CFDictionaryGetTypeID());

    // The keys and values as an AudioUnit writes them, and the processor's blob.
    EXPECT_EQ (CFDictionaryGetCount (static_cast<CFDictionaryRef> (saved.get())), 7);
    EXPECT_EQ (numberOf (saved.get(), "version"), 0);
    EXPECT_EQ (numberOf (saved.get(), "type"), (SInt32) kAudioUnitType_Effect);
    EXPECT_EQ (numberOf (saved.get(), "subtype"), ProductIdentity::audioUnitSubtype);
    EXPECT_EQ (numberOf (saved.get(), "manufacturer"), ProductIdentity::audioUnitManufacturer);
    EXPECT_EQ (textOf (static_cast<CFStringRef> (valueOf (saved.get(), "name"))), "Untitled");
    EXPECT_EQ (valueOf (saved.get(), "render-quality"), nullptr);
    EXPECT_EQ (valueOf (saved.get(), "element-name"), nullptr);

    // The "data" blob is one big-endian record: scope, element 0, a count of 19, then an ID and
    // float-bit pair per parameter. That makes 12 + 19 × 8 = 164 bytes.
    std::vector<UInt8> expectedData;
    appendWord (expectedData, kAudioUnitScope_Global);
    appendWord (expectedData, 0);
    appendWord (expectedData, numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        UInt32 bits;
        // The float's bit pattern is copied with memcpy, so the comparison is exact to the bit.
        std::memcpy (&bits, &sourceValues[(size_t) i], sizeof (bits));
        appendWord (expectedData, (UInt32) i);
        appendWord (expectedData, bits);
    }

    EXPECT_EQ (bytesOf (valueOf (saved.get(), "data")), expectedData);
    const auto state = bytesOf (valueOf (saved.get(), "jucePluginState"));
    // The processor's blob begins with "VC2!" followed by more data. The blob built in the hang
    // test uses the same start.
    ASSERT_GT (state.size(), 8u);
    EXPECT_EQ (std::memcmp (state.data(), "VC2!", 4), 0);

    // Restored into instances opened through either entry.
    for (auto entry : { AuEntry::factory, AuEntry::component })
    {
        auto target = openUnit (entry);
        ASSERT_EQ (target->restoreClassInfo (saved.get()), noErr) << nameOf (entry);
        EXPECT_EQ (parametersOf (*target), sourceValues) << nameOf (entry);

        const Released again (saveClassInfo (*target));
        // Saving again from the restored instance must give a dictionary equal to the saved one,
        // whichever entry opened it.
        EXPECT_TRUE (CFEqual (again.get(), saved.get())) << nameOf (entry);
    }
}

TEST_P (AuPluginEntries, PluginStateRestoresPageLimiterAndPresetName)
{
    // A state as the processor writes it after the editor changed what only
    // the state carries.
    QuorlinAudioProcessor author;
    // The page, the limiter and the preset name travel only inside the processor's state blob, not
    // as parameters.
    author.editorState.page = Page::right;
    author.editorState.limiterOn = true;
    author.editorState.presetName.set ("Night Sweep");
    author.getParameters()[12]->setValue (0.85f);
    juce::MemoryBlock blob;
    author.getStateInformation (blob);

    auto unit = openUnit (GetParam());
    const Released saved (saveClassInfo (*unit));
    const Released dictionary (mutableCopy (saved.get()));
    // Only the jucePluginState entry is replaced. The identity keys stay this unit's own, so the
    // dictionary passes the identity check.
    setValue ((CFMutableDictionaryRef) dictionary.get(), "jucePluginState",
              makeData (std::vector<UInt8> (static_cast<const UInt8*> (blob.getData()),
                                            static_cast<const UInt8*> (blob.getData()) + blob.getSize())));

    ASSERT_EQ (unit->restoreClassInfo (dictionary.get()), noErr);

    Float32 feedback = 0.0f;
    // Parameter 12 takes the blob's 0.85, because the parameters are restored from the processor's
    // state.
    unit->getParameter (12, kAudioUnitScope_Global, 0, &feedback);
    EXPECT_EQ (feedback, 0.85f);

    // What the unit saves now carries them back out.
    const Released resaved (saveClassInfo (*unit));
    const auto state = bytesOf (valueOf (resaved.get(), "jucePluginState"));
    QuorlinAudioProcessor reader;
    // A fresh processor reads the blob the unit saved, to show the editor-only state survived
    // restore and save.
    reader.setStateInformation (state.data(), (int) state.size());
    EXPECT_EQ (reader.editorState.page.load(), Page::right);
    EXPECT_TRUE (reader.editorState.limiterOn.load());
    EXPECT_EQ (reader.editorState.presetName.get(), "Night Sweep");
    EXPECT_EQ (reader.getParameters()[12]->getValue(), 0.85f);
}

// A preset name that is not valid Unicode (a preset file's name of other
// bytes) was stored as a reference to a surrogate or a code point past
// U+10FFFF, and the restore then answered -10851 and restored nothing.
TEST_P (AuPluginEntries, AStateWhosePresetNameWasNoValidUnicodeRestoresEveryParameter)
{
    std::vector<std::pair<int, float>> values;

    // The values run (i + 3) / 32, from 0.09375 to 0.65625. Each is exact in a float and each is
    // different.
    for (int i = 0; i < numParameters; ++i)
        values.push_back ({ i, (float) (i + 3) / 32.0f });

    auto source = openUnit (GetParam());
    setParameters (*source, values);
    const auto sourceValues = parametersOf (*source);
    const Released saved (saveClassInfo (*source));
    const auto state = bytesOf (valueOf (saved.get(), "jucePluginState"));

    for (const auto& name : TestSupport::oddPresetNames())
    {
        const auto written = TestSupport::stateWithPresetName (state.data(), state.size(), TestSupport::rawText (name.bytes));
        // This makes sure the altered name is actually in the state before its restore is tested.
        ASSERT_NE (TestSupport::textOfState (written.getData(), written.getSize()).find (name.stored), std::string::npos);

        const Released dictionary (mutableCopy (saved.get()));
        setValue ((CFMutableDictionaryRef) dictionary.get(), "jucePluginState",
                  makeData (std::vector<UInt8> (static_cast<const UInt8*> (written.getData()),
                                                static_cast<const UInt8*> (written.getData()) + written.getSize())));

        auto target = openUnit (GetParam());
        // Every parameter must come back, and the name saved afterwards must be the repaired form.
        EXPECT_EQ (target->restoreClassInfo (dictionary.get()), noErr) << name.what;
        EXPECT_EQ (parametersOf (*target), sourceValues) << name.what;

        const Released resaved (saveClassInfo (*target));
        const auto restored = bytesOf (valueOf (resaved.get(), "jucePluginState"));
        EXPECT_EQ (TestSupport::presetNameOfState (restored.data(), restored.size()), name.repaired) << name.what;
    }
}

TEST_P (AuPluginEntries, ClassInfoOfAnotherComponentOrVersionIsRefused)
{
    auto unit = openUnit (GetParam());
    const Released saved (saveClassInfo (*unit));

    struct Case { const char* name; SInt32 value; OSStatus status; };
    // A version of 1, another manufacturer or another subtype is refused. A different type is
    // still accepted.
    const Case cases[] = { { "version", 1, kAudioUnitErr_InvalidPropertyValue },
                           { "manufacturer", (SInt32) auFourCharCode ('O', 't', 'h', 'r'), kAudioUnitErr_InvalidPropertyValue },
                           { "subtype", (SInt32) auFourCharCode ('Q', 'r', 'l', '3'), kAudioUnitErr_InvalidPropertyValue },
                           { "type", (SInt32) auFourCharCode ('a', 'u', 'm', 'f'), noErr } };

    for (auto c : cases)
    {
        const Released changed (mutableCopy (saved.get()));
        setValue ((CFMutableDictionaryRef) changed.get(), c.name, makeNumber (c.value));
        EXPECT_EQ (unit->restoreClassInfo (changed.get()), c.status) << c.name;
    }

    // An instance registered as another component refuses this one's state.
    AudioComponentDescription other = getRegisteredDescription();
    // The same dictionary is refused by an instance registered under another manufacturer, so the
    // check compares against the instance's own description.
    other.componentManufacturer = auFourCharCode ('O', 't', 'h', 'r');
    auto stranger = openUnit (GetParam(), other);
    EXPECT_EQ (stranger->restoreClassInfo (saved.get()), kAudioUnitErr_InvalidPropertyValue);
}

TEST_P (AuPluginEntries, UntrustedClassInfoChangesNothingUnlessWhollyValid)
{
    // A unit with settings and a preset name of its own...
    auto unit = openUnit (GetParam());
    setParameters (*unit, { { 1, 0.2f }, { 4, 0.9f }, { 16, 0.3f } });
    const Released before (CFStringCreateWithCString (kCFAllocatorDefault, "Before", kCFStringEncodingUTF8));
    const AUPreset preset { -1, static_cast<CFStringRef> (before.get()) };
    // A preset name of the unit's own, so a partial restore would show up as a changed name in the
    // saved class info.
    ASSERT_EQ (unit->setProperty (kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, sizeof (preset)), noErr);
    const Released original (saveClassInfo (*unit));

    // ...and a valid dictionary from another with different ones.
    auto donor = openUnit (GetParam());
    setParameters (*donor, { { 1, 0.7f }, { 4, 0.1f }, { 16, 0.9f }, { 3, 1.0f } });
    const Released donated (saveClassInfo (*donor));
    const auto donatedState = bytesOf (valueOf (donated.get(), "jucePluginState"));

    const auto withData = [] (std::vector<UInt8> bytes) { return makeData (bytes); };
    const auto cut = [] (std::vector<UInt8> bytes, size_t length) { bytes.resize (length); return bytes; };
    // One byte over 1 MiB. The donor's valid state fills the front and zeros follow, so only the
    // size is at fault.
    std::vector<UInt8> oversizedState (((size_t) 1 << 20) + 1, 0);
    std::memcpy (oversizedState.data(), donatedState.data(), donatedState.size());

    struct Case { const char* what; const char* key; CFTypeRef value; OSStatus status; };
    // Each case puts one wrong value into the donor's otherwise valid dictionary.
    const Case cases[] = {
        { "name of another type", "name", makeNumber (3), kAudioUnitErr_InvalidPropertyValue },
        { "render quality of another type", "render-quality", key ("max"), kAudioUnitErr_InvalidPropertyValue },
        { "element names of another type", "element-name", makeNumber (1), kAudioUnitErr_InvalidPropertyValue },
        { "state of another type", "jucePluginState", key ("state"), kAudioUnitErr_InvalidPropertyValue },
        { "state cut short", "jucePluginState", withData (cut (donatedState, donatedState.size() / 2)),
          kAudioUnitErr_InvalidPropertyValue },
        { "state of garbage", "jucePluginState", withData (std::vector<UInt8> (64, 0x41)), kAudioUnitErr_InvalidPropertyValue },
        { "state oversized", "jucePluginState", withData (oversizedState), kAudioUnitErr_InvalidPropertyValue },
    };

    for (const auto& c : cases)
    {
        // Takes over the case's reference, released after the iteration; the dictionary holds its
        // own.
        const Released value (c.value);
        const Released changed (mutableCopy (donated.get()));
        const Released k (key (c.key));
        CFDictionarySetValue ((CFMutableDictionaryRef) changed.get(), k.get(), c.value);

        unit->clearEvents();
        // A refused restore must fire no events and leave the saved class info identical, so
        // nothing was half applied.
        EXPECT_EQ (unit->restoreClassInfo (changed.get()), c.status) << c.what;
        EXPECT_TRUE (unit->getEvents().empty()) << c.what;

        const Released after (saveClassInfo (*unit));
        EXPECT_TRUE (CFEqual (after.get(), original.get())) << c.what;
    }

    // Missing keys: a dictionary without its identity is not this unit's.
    for (const char* missing : { "version", "subtype", "manufacturer" })
    {
        const Released changed (mutableCopy (donated.get()));
        const Released k (key (missing));
        // Any one identity key missing is enough to refuse the dictionary.
        CFDictionaryRemoveValue ((CFMutableDictionaryRef) changed.get(), k.get());
        EXPECT_EQ (unit->restoreClassInfo (changed.get()), kAudioUnitErr_InvalidPropertyValue) << missing;
    }

    // Not a dictionary at all.
    const Released notADictionary (key ("state"));
    EXPECT_EQ (unit->restoreClassInfo (notADictionary.get()), kAudioUnitErr_InvalidPropertyValue);
    // A string in place of a dictionary, and a null pointer, are both refused.
    EXPECT_EQ (unit->restoreClassInfo (nullptr), kAudioUnitErr_InvalidPropertyValue);

    const Released after (saveClassInfo (*unit));
    EXPECT_TRUE (CFEqual (after.get(), original.get()));

    // An empty state blob is no state: the rest applies.
    const Released emptyState (mutableCopy (donated.get()));
    // An empty blob counts as no state, so the restore succeeds. Parameter 4 keeps the unit's 0.9
    // rather than the donor's 0.1, because parameters come only from the processor state.
    setValue ((CFMutableDictionaryRef) emptyState.get(), "jucePluginState", makeData ({}));
    EXPECT_EQ (unit->restoreClassInfo (emptyState.get()), noErr);
    EXPECT_EQ (parametersOf (*unit)[4], 0.9f);

    // The donor's own dictionary applies whole.
    ASSERT_EQ (unit->restoreClassInfo (donated.get()), noErr);
    EXPECT_EQ (parametersOf (*unit), parametersOf (*donor));
}

TEST (AuPlugin, MidiAndMusicDeviceSelectorsAreRoutedAndAnswered)
{
    // The music-device selectors are reached through callComponent, which needs the Component
    // Manager entry.
    auto unit = openUnit (AuEntry::component);
    const auto slot = [] (auto value) { return makeComponentSlot (value); };

    NoteInstanceID note = 0;
    MusicDeviceNoteParams params {};
    params.argCount = 2;
    params.mPitch = 60.0f;
    params.mVelocity = 100.0f;
    const UInt8 sysEx[] = { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 };

    // Each call gives the status expected before initialisation and the status expected after it.
    struct Call { const char* what; SInt16 selector; std::vector<std::intptr_t> arguments; OSStatus before, after; };
    const Call calls[] = {
        { "MIDI note on", kMusicDeviceMIDIEventSelect, { slot (0x90u), slot (60u), slot (100u), slot (0u) },
          kAudioUnitErr_PropertyNotInUse, kAudioUnitErr_PropertyNotInUse },
        { "system exclusive", kMusicDeviceSysExSelect, { slot (sysEx), slot ((UInt32) sizeof (sysEx)) },
          kAudioUnitErr_Uninitialized, kAudioUnitErr_PropertyNotInUse },
        { "prepare instrument", kMusicDevicePrepareInstrumentSelect, { slot (0u) }, kAudio_UnimplementedError, kAudio_UnimplementedError },
        { "release instrument", kMusicDeviceReleaseInstrumentSelect, { slot (0u) }, kAudio_UnimplementedError, kAudio_UnimplementedError },
        { "start note", kMusicDeviceStartNoteSelect, { slot (0xFFFFFFFFu), slot (0u), slot (&note), slot (0u), slot (&params) },
          kAudioUnitErr_Uninitialized, noErr },
        { "start note without a note ID", kMusicDeviceStartNoteSelect,
          { slot (0u), slot (0u), slot (nullptr), slot (0u), slot (&params) }, kAudio_ParamError, kAudio_ParamError },
        { "start note without parameters", kMusicDeviceStartNoteSelect,
          { slot (0u), slot (0u), slot (&note), slot (0u), slot (nullptr) }, kAudio_ParamError, kAudio_ParamError },
        { "stop note", kMusicDeviceStopNoteSelect, { slot (0u), slot (60u), slot (0u) }, noErr, noErr },
        { "an unknown music-device selector", 0x107, {}, badComponentSelector, badComponentSelector },
    };

    for (const auto& c : calls)
        EXPECT_EQ (unit->callComponent (c.selector, c.arguments), c.before) << c.what;

    // After prepare, the same calls are made again and compared with their after statuses.
    ASSERT_EQ (unit->prepare (sampleRate, blockSize), noErr);

    for (const auto& c : calls)
        EXPECT_EQ (unit->callComponent (c.selector, c.arguments), c.after) << c.what << ", initialised";

    // The music-device properties.
    UInt32 count = 99, size = sizeof (count);
    EXPECT_EQ (unit->getProperty (kMusicDeviceProperty_InstrumentCount, kAudioUnitScope_Global, 0, &count, &size), noErr);
    EXPECT_EQ (count, 0u);
    // The instrument count is 0 on the global scope; on the input scope the scope itself is
    // refused.
    EXPECT_EQ (unit->getProperty (kMusicDeviceProperty_InstrumentCount, kAudioUnitScope_Input, 0, &count, &size),
               kAudioUnitErr_InvalidScope);

    Boolean writable = false;
    EXPECT_EQ (unit->getPropertyInfo (kMusicDeviceProperty_MIDIXMLNames, kAudioUnitScope_Global, 0, &size, &writable),
               kAudioUnitErr_InvalidProperty);
    // On element 1 the element is refused, so the element is checked before the property is found
    // missing.
    EXPECT_EQ (unit->getPropertyInfo (kMusicDeviceProperty_MIDIXMLNames, kAudioUnitScope_Global, 1, &size, &writable),
               kAudioUnitErr_InvalidElement);

    // The fast entries a Component Manager host asks for reach the same operations.
    MusicDeviceMIDIEventProc midiEvent = nullptr;
    size = sizeof (midiEvent);
    // For FastDispatch the element carries the selector whose direct procedure is wanted.
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, kMusicDeviceMIDIEventSelect,
                                  &midiEvent, &size), noErr);
    ASSERT_NE (midiEvent, nullptr);
    EXPECT_EQ (midiEvent (unit->getStorage(), 0xB0, 7, 100, 0), kAudioUnitErr_PropertyNotInUse);
    // The direct procedure gives the same answers as the selector path, and a parameter error for
    // null storage.
    EXPECT_EQ (midiEvent (nullptr, 0xB0, 7, 100, 0), kAudio_ParamError);

    MusicDeviceStartNoteProc startNote = nullptr;
    size = sizeof (startNote);
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, kMusicDeviceStartNoteSelect,
                                  &startNote, &size), noErr);
    EXPECT_EQ (startNote (unit->getStorage(), 0, 0, &note, 0, &params), noErr);
    EXPECT_EQ (startNote (unit->getStorage(), 0, 0, nullptr, 0, &params), kAudio_ParamError);

    AudioUnitRenderProc fastRender = nullptr;
    size = sizeof (fastRender);
    EXPECT_EQ (unit->getProperty (kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, kAudioUnitRenderSelect,
                                  &fastRender, &size), noErr);
    // A selector with no fast procedure is refused as an invalid element.
    EXPECT_EQ (unit->getProperty (kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, 0x107, &fastRender, &size),
               kAudioUnitErr_InvalidElement);

    // Instances opened through the factory offer no fast entries.
    auto factoryUnit = openUnit (AuEntry::factory);
    size = sizeof (midiEvent);
    // The property exists only for instances opened through the Component Manager entry.
    EXPECT_EQ (factoryUnit->getProperty (kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, kMusicDeviceMIDIEventSelect,
                                         &midiEvent, &size), kAudioUnitErr_InvalidProperty);
}

TEST_P (AuPluginEntries, BypassPassesTheInputThrough)
{
    auto unit = openUnit (GetParam());
    ASSERT_EQ (unit->prepare (sampleRate, blockSize), noErr);
    const auto input = makeInput (0.2);

    UInt32 size = 0;
    Boolean writable = false;
    ASSERT_EQ (unit->getPropertyInfo (kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &size, &writable), noErr);
    // The bypass flag is a 4-byte UInt32 the host may write.
    EXPECT_EQ (size, 4u);
    EXPECT_TRUE (writable);

    const UInt32 on = 1;
    ASSERT_EQ (unit->setProperty (kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &on, sizeof (on)), noErr);
    UInt32 state = 0;
    size = sizeof (state);
    ASSERT_EQ (unit->getProperty (kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &state, &size), noErr);
    EXPECT_EQ (state, 1u);
    // Under bypass the output equals the input bit for bit.
    EXPECT_EQ (render (*unit, input).channels, input.channels);

    const UInt32 off = 0;
    ASSERT_EQ (unit->setProperty (kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &off, sizeof (off)), noErr);
    EXPECT_NE (render (*unit, input).channels, input.channels);
}

TEST_P (AuPluginEntries, SurvivesTwoHundredOpenCloseCycles)
{
    // The input is exactly one block long: 512 frames at 48 kHz.
    const auto input = makeInput ((double) blockSize / sampleRate);

    for (int cycle = 0; cycle < 200; ++cycle)
    {
        auto unit = openUnit (GetParam());
        ASSERT_NE (unit, nullptr) << cycle;
        ASSERT_EQ (unit->prepare (sampleRate, blockSize), noErr) << cycle;
        ASSERT_TRUE (allFinite (render (*unit, input))) << cycle;
        // Each cycle uninitialises and closes explicitly, so the entries' teardown is exercised
        // 200 times.
        ASSERT_EQ (unit->uninitialize(), noErr) << cycle;
        ASSERT_EQ (unit->close(), noErr) << cycle;
    }
}

TEST (AuPlugin, TwoInstancesInterleavedDoNotDisturbEachOther)
{
    const auto input = makeInput (0.15);

    // Renders one unit on its own to give the reference for the interleaved run.
    const auto alone = [&] (AuEntry entry, float feedback)
    {
        auto unit = openUnit (entry);
        setParameters (*unit, { { 4, feedback } });
        EXPECT_EQ (unit->prepare (sampleRate, blockSize), noErr);
        return render (*unit, input);
    };

    // The two instances differ in feedback, 0.9 against 0.1, so any state leaking between them
    // would change the samples.
    const auto expectedA = alone (AuEntry::factory, 0.9f), expectedB = alone (AuEntry::component, 0.1f);

    auto a = openUnit (AuEntry::factory), b = openUnit (AuEntry::component);
    setParameters (*a, { { 4, 0.9f } });
    setParameters (*b, { { 4, 0.1f } });
    ASSERT_EQ (a->prepare (sampleRate, blockSize), noErr);
    ASSERT_EQ (b->prepare (sampleRate, blockSize), noErr);

    AudioData outA = input, outB = input;

    // The two units take turns block by block, each fed the same input.
    for (int start = 0; start < input.getNumSamples(); start += (int) blockSize)
    {
        const auto n = (UInt32) std::min<int> ((int) blockSize, input.getNumSamples() - start);
        const float* ins[] = { input.channels[0].data() + start, input.channels[1].data() + start };
        float* outsA[] = { outA.channels[0].data() + start, outA.channels[1].data() + start };
        float* outsB[] = { outB.channels[0].data() + start, outB.channels[1].data() + start };
        ASSERT_EQ (a->renderBlock (ins, 2, outsA, 2, n), noErr);
        ASSERT_EQ (b->renderBlock (ins, 2, outsB, 2, n), noErr);
    }

    EXPECT_EQ (outA.channels, expectedA.channels);
    EXPECT_EQ (outB.channels, expectedB.channels);
    // The outputs must also differ from each other, so the equalities above cannot come from
    // identical settings.
    EXPECT_NE (outA.channels, outB.channels);
}

TEST_P (AuPluginEntries, RenderingAllocatesNothing)
{
    auto unit = openUnit (GetParam());
    unit->transport.playing = true;
    setParameters (*unit, { { 7, 1.0f } });   // tempo sync: the play head is read every block
    ASSERT_EQ (unit->prepare (sampleRate, blockSize), noErr);

    const auto input = makeInput (0.5);
    render (*unit, input);   // first blocks: start-up silence and fade

    std::vector<float> left (blockSize), right (blockSize);
    float* outs[] = { left.data(), right.data() };
    const float* ins[] = { input.channels[0].data(), input.channels[1].data() };

    {
        // Counts allocations for 50 blocks only, after the warm-up render above.
        ScopedAllocationCounter counter;

        for (int i = 0; i < 50; ++i)
            ASSERT_EQ (unit->renderBlock (ins, 2, outs, 2, blockSize), noErr);

        EXPECT_EQ (counter.getAllocations(), 0u);
    }

    // The counter sees allocations made inside the library.
    ScopedAllocationCounter counter;
    const Released saved (saveClassInfo (*unit));
    EXPECT_GT (counter.getAllocations(), 0u);
}

//==============================================================================
namespace
{
// The process's virtual size in kilobytes: what it has reserved, touched or not.
long virtualKilobytes()
{
    // The first field of statm is the total program size in pages. The result is 0 when the file
    // cannot be opened or read.
    long pages = 0;

    if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose (statm);
    }

    // Converts pages to kilobytes assuming 4 KiB pages.
    return pages * 4;
}

UInt32 maximumFramesOf (AuInstance& unit)
{
    // The frames stay 0 if the read fails, which the caller's comparison would show.
    UInt32 frames = 0, size = sizeof (frames);
    EXPECT_EQ (unit.getProperty (kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames, &size), noErr);
    return frames;
}
} // namespace

TEST_P (AuPluginEntries, AnAbsurdMaximumFramesPerSliceIsRefusedBeforeAnythingIsAllocated)
{
    struct Case { UInt32 frames; OSStatus status; };
    // 1u << 20 (1048576 frames) is the largest value accepted; one more frame is refused.
    const Case cases[] = { { 0x1FFFFFFC, kAudioUnitErr_InvalidPropertyValue },   // 2 x 4 GiB of stereo buffers
                           { 0xFFFFFFFF, kAudioUnitErr_InvalidPropertyValue },
                           { (1u << 20) + 1, kAudioUnitErr_InvalidPropertyValue },
                           { 1u << 20, noErr },
                           { 4096, noErr } };

    for (const auto c : cases)
    {
        auto unit = openUnit (GetParam());
        ASSERT_EQ (unit->setStreamFormats (sampleRate), noErr);
        ASSERT_EQ (unit->setMaximumFramesPerSlice (blockSize), noErr);

        EXPECT_EQ (unit->setMaximumFramesPerSlice (c.frames), c.status) << c.frames;
        // A refused value leaves the earlier 512 frames in place.
        const UInt32 expected = c.status == noErr ? c.frames : blockSize;
        EXPECT_EQ (maximumFramesOf (*unit), expected) << c.frames;

        // What initialisation reserves follows the frames the unit kept.
        const long before = virtualKilobytes();
        ASSERT_EQ (unit->installInputCallback(), noErr);
        ASSERT_EQ (unit->initialize(), noErr) << c.frames;
        // Initialisation must reserve less than 256 MiB of virtual memory (256 × 1024 KiB), even
        // with 1048576 frames kept.
        EXPECT_LT (virtualKilobytes() - before, 256 * 1024) << c.frames;

        const auto input = makeInput (0.05);
        // Renders in slices no longer than the frames the unit kept, and never longer than 512.
        EXPECT_TRUE (allFinite (render (*unit, input, std::min<UInt32> (expected, blockSize)))) << c.frames;
    }
}

// An input that reports silence, as a host's silent track does.
struct SilentInput
{
    // Zero-fills every buffer the unit passes, sets its byte size to the frames given, and raises
    // the silence flag.
    static OSStatus render (void*, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, UInt32, UInt32 frames,
                            AudioBufferList* data)
    {
        for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
        {
            auto& buffer = getAudioBuffers (*data)[b];
            std::fill_n (static_cast<float*> (buffer.mData), frames, 0.0f);
            buffer.mDataByteSize = frames * (UInt32) sizeof (float);
        }

        *flags |= kAudioUnitRenderAction_OutputIsSilence;
        return noErr;
    }
};

TEST_P (AuPluginEntries, TheInputsSilenceFlagReachesTheHostOnlyWhenTheOutputIsSilent)
{
    auto unit = openUnit (GetParam());
    setParameters (*unit, { { 4, 0.9f }, { 12, 0.9f } });   // feedback on both sides: a long tail
    ASSERT_EQ (unit->prepare (sampleRate, blockSize), noErr);

    const auto input = makeInput (0.5);
    // Half a second of the mix builds up the feedback tail before the input turns silent.
    render (*unit, input);

    const AURenderCallbackStruct silent { &SilentInput::render, nullptr };
    // From here on the unit pulls its input from SilentInput.
    ASSERT_EQ (unit->setProperty (kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &silent, sizeof (silent)),
               noErr);

    std::vector<float> left (blockSize), right (blockSize);
    alignas (16) unsigned char listBytes[getAudioBufferListSize (2)] {};
    auto& list = *reinterpret_cast<AudioBufferList*> (listBytes);
    AudioTimeStamp stamp {};
    // A flag value of 1 marks the sample time as valid, so the unit can tell one render cycle from
    // the next.
    stamp.mFlags = 1;
    // The stamp continues from the samples already rendered.
    stamp.mSampleTime = (Float64) input.getNumSamples();

    int flaggedWhileAudible = 0, audibleBlocks = 0, silentBlocks = 0, silentUnflagged = 0;
    float loudestFlagged = 0.0f;

    // Stops once four silent blocks are seen, or after 2000 blocks if the tail never dies away.
    for (int block = 0; block < 2000 && silentBlocks < 4; ++block)
    {
        // The list is refilled every block because a render may repoint mData or change byte
        // sizes.
        list.mNumberBuffers = 2;
        getAudioBuffers (list)[0] = { 1, blockSize * 4, left.data() };
        getAudioBuffers (list)[1] = { 1, blockSize * 4, right.data() };
        AudioUnitRenderActionFlags flags = 0;
        ASSERT_EQ (unit->render (&flags, &stamp, 0, blockSize, &list), noErr);
        // Each render gets a new sample time, so no block is treated as a repeat of the one
        // before.
        stamp.mSampleTime += blockSize;

        float peak = 0.0f;
        for (UInt32 i = 0; i < blockSize; ++i)
            peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });

        const bool flagged = (flags & kAudioUnitRenderAction_OutputIsSilence) != 0;
        (peak > 0.0f ? audibleBlocks : silentBlocks)++;

        if (flagged && peak > 0.0f)
        {
            ++flaggedWhileAudible;
            loudestFlagged = std::max (loudestFlagged, peak);
        }

        // A silent block without the flag is counted here; the flag must appear on every fully
        // silent block.
        silentUnflagged += ! flagged && peak == 0.0f ? 1 : 0;
    }

    EXPECT_GT (audibleBlocks, 0);   // the tail rang on over a silent input
    EXPECT_EQ (flaggedWhileAudible, 0) << "peak " << loudestFlagged << " under the silence flag";
    EXPECT_GT (silentBlocks, 0);
    EXPECT_EQ (silentUnflagged, 0);
}

TEST_P (AuPluginEntries, EveryExternalBufferTheUnitAcceptsRenders)
{
    // The default 1156 frames of stereo take 2 x 4624 = 9248 bytes; the
    // renders are of 512 frames.
    struct Case { const char* what; AudioUnitScope scope; size_t bytes; size_t offset; OSStatus status; };
    // Below 9248 bytes, or with a 4-byte offset from 16-byte alignment, the buffer is refused. Any
    // larger aligned size is accepted on either scope.
    const Case cases[] = {
        { "output, exactly the allocated size", kAudioUnitScope_Output, 9248, 0, noErr },
        { "output, 16 bytes more", kAudioUnitScope_Output, 9264, 0, noErr },
        { "output, 24 bytes more", kAudioUnitScope_Output, 9272, 0, noErr },
        { "output, much more", kAudioUnitScope_Output, 100000, 0, noErr },
        { "input, 16 bytes more", kAudioUnitScope_Input, 9264, 0, noErr },
        { "input, 48 bytes more", kAudioUnitScope_Input, 9296, 0, noErr },
        { "output, too small", kAudioUnitScope_Output, 9232, 0, kAudio_ParamError },
        { "input, too small", kAudioUnitScope_Input, 4624, 0, kAudio_ParamError },
        { "output, misaligned", kAudioUnitScope_Output, 9264, 4, kAudio_ParamError },
    };

    for (const auto& c : cases)
    {
        for (bool hostBuffers : { true, false })
        {
            // Each case runs with the host's buffers and with null buffers that the unit fills in.
            SCOPED_TRACE (std::string (c.what) + (hostBuffers ? ", host's buffers" : ", unit's buffers"));
            // Lent to the unit: it outlives it.
            std::vector<unsigned char> memory (c.bytes + 32);
            auto unit = openUnit (GetParam());
            // Prepared for 1156 frames, the size the byte counts above are reckoned from.
            ASSERT_EQ (unit->prepare (sampleRate, 1156), noErr);

            // Rounds the address up to a multiple of 16; for example, an address ending in 0x09
            // becomes one ending in 0x10.
            auto* aligned = reinterpret_cast<Byte*> ((reinterpret_cast<std::uintptr_t> (memory.data()) + 15) & ~std::uintptr_t (15));
            const AudioUnitExternalBuffer block { aligned + c.offset, (UInt32) c.bytes };
            EXPECT_EQ (unit->setProperty (kAudioUnitProperty_SetExternalBuffer, c.scope, 0, &block, sizeof (block)), c.status);

            std::vector<float> left (blockSize), right (blockSize);
            alignas (16) unsigned char listBytes[getAudioBufferListSize (2)] {};
            auto& list = *reinterpret_cast<AudioBufferList*> (listBytes);
            AudioTimeStamp stamp {};
            stamp.mFlags = 1;

            for (int n = 0; n < 4; ++n)
            {
                list.mNumberBuffers = 2;
                // A null mData asks the unit to supply its own buffers, which may be the external
                // block lent above.
                getAudioBuffers (list)[0] = { 1, blockSize * 4, hostBuffers ? left.data() : nullptr };
                getAudioBuffers (list)[1] = { 1, blockSize * 4, hostBuffers ? right.data() : nullptr };
                stamp.mSampleTime = n * (Float64) blockSize;
                AudioUnitRenderActionFlags flags = 0;
                ASSERT_EQ (unit->render (&flags, &stamp, 0, blockSize, &list), noErr) << "block " << n;
                // The unit must have pointed every buffer at memory, its own or the host's.
                ASSERT_NE (getAudioBuffers (list)[1].mData, nullptr);
            }

            // The byte size must be exactly 512 frames × 4 bytes, even when the lent block is much
            // larger.
            EXPECT_EQ (getAudioBuffers (list)[0].mDataByteSize, blockSize * 4);
        }
    }
}

TEST_P (AuPluginEntries, AStateFromALaterVersionRestoresWhateverItsParameterBlob)
{
    // The parameters travel in the processor's state: the base's "data" blob
    // is set aside unread, so none it may hold refuses the state.
    auto unit = openUnit (GetParam());
    auto donor = openUnit (GetParam());
    setParameters (*donor, { { 1, 0.7f }, { 4, 0.1f }, { 16, 0.9f }, { 3, 1.0f } });
    const Released donated (saveClassInfo (*donor));
    const auto donatedData = bytesOf (valueOf (donated.get(), "data"));

    const auto withData = [] (std::vector<UInt8> bytes) { return makeData (bytes); };
    const auto cut = [] (std::vector<UInt8> bytes, size_t length) { bytes.resize (length); return bytes; };
    // Builds one big-endian record: scope, element and count, then the pairs. The count may
    // disagree with the pairs given.
    const auto record = [] (UInt32 scope, UInt32 element, std::vector<std::pair<UInt32, UInt32>> pairs, UInt32 count)
    {
        std::vector<UInt8> bytes;
        appendWord (bytes, scope);
        appendWord (bytes, element);
        appendWord (bytes, count);
        for (auto [id, bits] : pairs)
            appendWord (bytes, id), appendWord (bytes, bits);
        return bytes;
    };
    const auto joined = [] (std::vector<UInt8> a, const std::vector<UInt8>& b) { a.insert (a.end(), b.begin(), b.end()); return a; };

    std::vector<UInt8> oversizedData;
    const auto emptyRecord = record (kAudioUnitScope_Input, 5, {}, 0);
    // Repeats 12-byte empty records until the total passes 1 MiB. That takes 87382 records, or
    // 1048584 bytes.
    while (oversizedData.size() <= ((size_t) 1 << 20))
        oversizedData.insert (oversizedData.end(), emptyRecord.begin(), emptyRecord.end());

    struct Case { const char* what; CFTypeRef data; };
    // Each case puts a malformed or oddly typed "data" value into the donor's dictionary, which is
    // otherwise valid.
    const Case cases[] = {
        { "a parameter past the global ones (ID 19)", withData (joined (record (0, 0, { { 1, 0 } }, 1), record (0, 0, { { 19, 0 } }, 1))) },
        { "a record of scope 4", withData (record (4, 0, { { 0, 0x3F000000 } }, 1)) },
        { "a record of a scope the unit lacks", withData (joined (record (0, 0, { { 1, 0 } }, 1), record (7, 0, {}, 0))) },
        { "a record cut inside its pairs", withData (cut (donatedData, donatedData.size() - 3)) },
        { "a record cut inside its header", withData (cut (donatedData, 8)) },
        { "a count of more pairs than it holds", withData (record (0, 0, { { 0, 0 } }, 2)) },
        { "an oversized blob", withData (oversizedData) },
        { "a blob of another type", key ("data") },
    };

    for (const auto& c : cases)
    {
        // Takes over the case's reference, released after the iteration.
        const Released value (c.data);
        const Released changed (mutableCopy (donated.get()));
        const Released k (key ("data"));
        CFDictionarySetValue ((CFMutableDictionaryRef) changed.get(), k.get(), c.data);

        auto target = openUnit (GetParam());
        EXPECT_EQ (target->restoreClassInfo (changed.get()), noErr) << c.what;
        // The restore succeeds and every parameter matches the donor's, whatever "data" held.
        EXPECT_EQ (parametersOf (*target), parametersOf (*donor)) << c.what;

        // Beside a bad processor state it still refuses the whole dictionary.
        const Released bad (mutableCopy (changed.get()));
        // The same "data" value next to a garbage processor state must still refuse the dictionary
        // whole.
        setValue ((CFMutableDictionaryRef) bad.get(), "jucePluginState", makeData (std::vector<UInt8> (64, 0x41)));
        const Released original (saveClassInfo (*unit));
        unit->clearEvents();
        EXPECT_EQ (unit->restoreClassInfo (bad.get()), kAudioUnitErr_InvalidPropertyValue) << c.what;
        // The refusal fires no events and leaves the unit's saved class info unchanged.
        EXPECT_TRUE (unit->getEvents().empty()) << c.what;
        const Released after (saveClassInfo (*unit));
        EXPECT_TRUE (CFEqual (after.get(), original.get())) << c.what;
    }
}

TEST_P (AuPluginEntries, ReadingAnObjectIntoATooSmallBufferIsRefusedAndLeaksNothing)
{
    auto unit = openUnit (GetParam());
    ASSERT_EQ (unit->prepare (sampleRate, blockSize), noErr);

    // Names the unit holds, to count their references.
    const Released name (CFStringCreateWithCString (kCFAllocatorDefault, "Held name", kCFStringEncodingUTF8));
    const AUPreset preset { -1, static_cast<CFStringRef> (name.get()) };
    ASSERT_EQ (unit->setProperty (kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, sizeof (preset)), noErr);
    // The same held string also becomes the context name, the nickname and the input element's
    // name, so every case below involves a reference to it.
    const CFStringRef held = static_cast<CFStringRef> (name.get());
    for (auto id : { kAudioUnitProperty_ContextName, kAudioUnitProperty_NickName })
        ASSERT_EQ (unit->setProperty (id, kAudioUnitScope_Global, 0, &held, sizeof (held)), noErr);
    ASSERT_EQ (unit->setProperty (kAudioUnitProperty_ElementName, kAudioUnitScope_Input, 0, &held, sizeof (held)), noErr);

    struct Case { const char* what; AudioUnitPropertyID id; AudioUnitScope scope; UInt32 capacity; };
    // Each capacity is smaller than the object the property returns: a preset is 16 bytes here,
    // and a string reference 8.
    const Case cases[] = {
        { "present preset, 8 of 16 bytes", kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 8 },
        { "present preset, 15 of 16 bytes", kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 15 },
        { "context name, 4 of 8 bytes", kAudioUnitProperty_ContextName, kAudioUnitScope_Global, 4 },
        { "nick name, 4 of 8 bytes", kAudioUnitProperty_NickName, kAudioUnitScope_Global, 4 },
        { "element name, 4 of 8 bytes", kAudioUnitProperty_ElementName, kAudioUnitScope_Input, 4 },
        { "parameter info, 100 of 104 bytes", kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 100 },
        { "parameter text, 8 bytes", kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 8 },
        { "class info, 4 of 8 bytes", kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 4 },
    };

    // The retain count is taken only after every name is set, as the baseline that no refused read
    // may raise.
    const CFIndex references = CFGetRetainCount (name.get());

    for (const auto& c : cases)
    {
        for (int n = 0; n < 10; ++n)
        {
            std::array<unsigned char, 128> buffer;
            // The 0xEE fill shows whether a refused read wrote anything into the buffer.
            buffer.fill (0xEE);
            UInt32 size = c.capacity;
            EXPECT_EQ (unit->getProperty (c.id, c.scope, 0, buffer.data(), &size), kAudio_ParamError) << c.what;
            EXPECT_TRUE (std::all_of (buffer.begin(), buffer.end(), [] (auto b) { return b == 0xEE; })) << c.what;
        }

        // After ten refused reads per case, the held name's retain count must be back at the
        // baseline.
        EXPECT_EQ (CFGetRetainCount (name.get()), references) << c.what;
    }

    // A property of plain values may still be read in part.
    Float64 latency = -1.0;
    UInt32 size = 4;
    // A sample rate, a plain Float64, can still be read 4 bytes at a time, as the latency was
    // earlier.
    EXPECT_EQ (unit->getProperty (kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 0, &latency, &size), noErr);
    EXPECT_EQ (size, 4u);
}

// A state blob whose settings element the framework's parser used to loop
// on forever, because a '&' in a value ran past the closing quote.
TEST_P (AuPluginEntries, AStateThatHungTheRestoreIsRefusedAtOnce)
{
    // The '&' inside the DepthL value is the content the restore must refuse without hanging.
    const std::string text = "<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"&\"/>;\"><?\?>e</Quorlin2_SETTINGS>";
    std::vector<UInt8> blob { 'V', 'C', '2', '!' };
    // The text length is written as four bytes, least significant byte first, after the "VC2!"
    // mark.
    for (int shift = 0; shift < 32; shift += 8)
        blob.push_back ((UInt8) (text.size() >> shift));
    blob.insert (blob.end(), text.begin(), text.end());
    // The text is followed by a terminating zero byte.
    blob.push_back (0);

    auto unit = openUnit (GetParam());
    setParameters (*unit, { { 1, 0.3f } });
    const Released saved (saveClassInfo (*unit));
    const Released changed (mutableCopy (saved.get()));
    setValue ((CFMutableDictionaryRef) changed.get(), "jucePluginState", makeData (blob));

    // The restore runs under a 20-second limit, so a hang fails the test instead of stalling it.
    TestSupport::expectFinishesWithin (std::chrono::seconds (20), "the class-info restore", [&]
    {
        EXPECT_EQ (unit->restoreClassInfo (changed.get()), kAudioUnitErr_InvalidPropertyValue);
    });

    const Released after (saveClassInfo (*unit));
    // The refused restore leaves the class info exactly as it was saved.
    EXPECT_TRUE (CFEqual (after.get(), saved.get()));
}

// A slice longer than any block the processor is prepared for goes through
// it in pieces, without allocating, exactly as the VST2 entry cuts a long call.
TEST_P (AuPluginEntries, ASliceLongerThanAnyPreparedBlockIsRenderedInPieces)
{
    // A copy of the synchronised, playing scenario, so the position of each piece affects the
    // output.
    const auto scenario = scenarios()[1];   // synchronised rates while playing: the pieces' positions matter
    const auto input = makeInput (3.0);
    const auto frames = (UInt32) input.getNumSamples();
    // Three seconds is 144000 frames, which must be more than two of the longest blocks the
    // processor prepares.
    ASSERT_GT (frames, (UInt32) PreparedBlock::longest * 2);

    auto unit = openUnit (GetParam());
    unit->transport = scenario.transport;
    setParameters (*unit, scenario.parameters);
    // The maximum slice is the whole input, so the single render below is allowed.
    ASSERT_EQ (unit->prepare (sampleRate, frames), noErr);
    render (*unit, input, frames);   // start-up silence and fade

    // The transport is reset so the measured render starts from the same position as the VST2
    // instance's second call.
    unit->transport = scenario.transport;
    AudioData output = input;
    {
        const float* ins[] = { input.channels[0].data(), input.channels[1].data() };
        float* outs[] = { output.channels[0].data(), output.channels[1].data() };
        ScopedAllocationCounter counter;
        EXPECT_EQ (unit->renderBlock (ins, 2, outs, 2, frames), noErr);
        // Counts bytes allocated rather than calls, and expects none while the long slice is cut
        // into pieces.
        EXPECT_EQ (counter.getBytes(), 0u);
    }

    std::string error;
    auto library = Vst2Library::open (QUORLIN_PLUGIN_PATH, error);
    auto plugin = library != nullptr ? Vst2Instance::create (*library, error) : nullptr;
    ASSERT_NE (plugin, nullptr) << error;
    plugin->transport = scenario.transport;
    for (auto [index, value] : scenario.parameters)
        plugin->setParameter (index, value);
    // Started with the whole length as its block size. It then processes the input twice, the
    // second time from a reset transport, the same as the AudioUnit's warm-up render followed by
    // its measured one.
    plugin->start (sampleRate, (int) frames);

    AudioData expected = input;
    float* ins[] = { const_cast<float*> (input.channels[0].data()), const_cast<float*> (input.channels[1].data()) };
    float* outs[] = { expected.channels[0].data(), expected.channels[1].data() };
    plugin->processReplacing (ins, outs, (int) frames);
    plugin->transport = scenario.transport;
    plugin->processReplacing (ins, outs, (int) frames);

    EXPECT_TRUE (allFinite (output));
    EXPECT_EQ (output.channels, expected.channels);
}

//==============================================================================
namespace
{
// The host's input: a steady tone, or an error while told to fail.
struct ToneInput
{
    // While set, each pull fails with kAudioUnitErr_NoConnection and writes nothing.
    std::atomic<bool> failing { false };
    // Counts every pull, failed ones included, so a test can see whether a render pulled its input
    // at all.
    std::atomic<int> pulls { 0 };

    static OSStatus render (void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp* stamp, UInt32, UInt32 frames,
                            AudioBufferList* data)
    {
        auto& input = *static_cast<ToneInput*> (refCon);
        // The pull is counted before the failure check.
        input.pulls.fetch_add (1);

        if (input.failing.load())
            return kAudioUnitErr_NoConnection;

        for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
        {
            auto& buffer = getAudioBuffers (*data)[b];
            auto* samples = static_cast<float*> (buffer.mData);

            for (UInt32 i = 0; i < frames; ++i)
                samples[i] = 0.5f * std::sin (0.01f * (float) (stamp->mSampleTime + i));

            buffer.mDataByteSize = frames * (UInt32) sizeof (float);
        }

        return noErr;
    }
};

// A host's stereo output buffers, filled with a value no render writes.
struct MarkedOutput
{
    // A value no render writes, so any frame still holding it was not touched by the unit.
    static constexpr float mark = 12345.0f;

    explicit MarkedOutput (UInt32 frames) : left (frames, mark), right (frames, mark)
    {
        list().mNumberBuffers = 2;
        getAudioBuffers (list())[0] = { 1, frames * 4, left.data() };
        getAudioBuffers (list())[1] = { 1, frames * 4, right.data() };
    }

    // Gives the raw bytes as an AudioBufferList with room for two buffers.
    AudioBufferList& list()   { return *reinterpret_cast<AudioBufferList*> (listBytes); }

    // Frames that still hold the mark in both channels.
    int untouchedFrames() const
    {
        int untouched = 0;

        for (size_t i = 0; i < left.size(); ++i)
            untouched += left[i] == mark && right[i] == mark ? 1 : 0;

        return untouched;
    }

    std::vector<float> left, right;
    // Aligned storage for the two-buffer list, which AudioBufferList alone has room for only one
    // of.
    alignas (16) unsigned char listBytes[getAudioBufferListSize (2)] {};
};
} // namespace

// A host that renders 0 frames (or has a render fail) and then asks again at
// the same sample time must get the frames it asks for; only a render that
// produced them may stand for a second one at its time stamp.
TEST_P (AuPluginEntries, ARenderAtTheTimeOfAnEmptyOrFailedRenderFillsTheHostsBuffers)
{
    enum class Before { emptyRender, failedRender, wholeRender };
    struct Case { const char* what; Before before; UInt32 frames; bool rendersAgain; };
    // After an empty or failed render the next one must pull and fill every frame, at 512 frames
    // and at 65536. After a whole render at the same time, it must pull nothing.
    const Case cases[] = {
        { "after a render of 0 frames, 512 frames", Before::emptyRender, 512, true },
        { "after a render of 0 frames, 65536 frames", Before::emptyRender, 65536, true },
        { "after a failed render, 512 frames", Before::failedRender, 512, true },
        { "after a failed render, 65536 frames", Before::failedRender, 65536, true },
        // Several calls for one cycle render once: the second is left as the host passed it.
        { "after a whole render of the same frames, 512 frames", Before::wholeRender, 512, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto unit = openUnit (GetParam());
        // Prepared for the case's frame count, so 65536 frames fit in one render.
        ASSERT_EQ (unit->prepare (sampleRate, c.frames), noErr);
        ToneInput input;
        const AURenderCallbackStruct callback { &ToneInput::render, &input };
        ASSERT_EQ (unit->setProperty (kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback, sizeof (callback)),
                   noErr);

        AudioTimeStamp stamp {};
        stamp.mFlags = 1;
        // Both renders use this same sample time, which marks them as one render cycle.
        stamp.mSampleTime = 4096.0;

        {
            MarkedOutput first (c.frames);
            AudioUnitRenderActionFlags flags = 0;
            input.failing.store (c.before == Before::failedRender);
            // The empty case renders 0 frames; the other cases render the whole count.
            const UInt32 frames = c.before == Before::emptyRender ? 0 : c.frames;
            const auto status = unit->render (&flags, &stamp, 0, frames, &first.list());
            // A failing input surfaces as the render's own status.
            EXPECT_EQ (status, c.before == Before::failedRender ? kAudioUnitErr_NoConnection : noErr);
            input.failing.store (false);
        }

        MarkedOutput second (c.frames);
        AudioUnitRenderActionFlags flags = 0;
        // The pulls are counted from here, so only the second render's pulls are compared.
        const int pullsBefore = input.pulls.load();
        EXPECT_EQ (unit->render (&flags, &stamp, 0, c.frames, &second.list()), noErr);

        EXPECT_EQ (input.pulls.load() - pullsBefore, c.rendersAgain ? 1 : 0);
        // A render that pulls must overwrite every marked frame. A repeated cycle leaves all
        // frames as the host passed them.
        EXPECT_EQ (second.untouchedFrames(), c.rendersAgain ? 0 : (int) c.frames) << "of " << c.frames << " frames";
    }
}

// Each test runs once per entry and is named after it, "factory" or "component".
INSTANTIATE_TEST_SUITE_P (BothEntries, AuPluginEntries, ::testing::Values (AuEntry::factory, AuEntry::component),
                          [] (const auto& paramInfo) { return std::string (nameOf (paramInfo.param)); });
