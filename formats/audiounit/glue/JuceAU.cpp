/*
 * Wraps a JUCE audio processor as an AudioUnit music device with one input bus and one output bus.
 * The constructor creates or takes the processor, then attaches the play head and registers itself
 * as the processor's listener. Initialize checks the channel pair and sample rate and prepares the
 * processor. Render pulls the input, copies it into the output buffers and runs the processor in
 * place, in pieces, under its callback lock. Parameter, property and state calls expose the
 * processor's parameters by index on the global scope. Listener callbacks turn processor changes
 * back into host events.
 */
#include "JuceAU.h"

#include "formats/audiounit/base/CFHolder.h"
#include "formats/audiounit/base/ClassInfoKeys.h"
#include "formats/audiounit/base/CoreAudioUtilities.h"
#include "formats/audiounit/base/PropertyData.h"
#include "formats/audiounit/platform/AudioUnitServices.h"
#include "formats/audiounit/platform/CoreFoundation.h"
#include "formats/common/PluginCreation.h"
#include "formats/common/PreparedBlock.h"
#include "formats/common/ProcessorPiece.h"
#include "processor/ProductIdentity.h"
#include "processor/PieceOfHostCall.h"
#include "processor/QuorlinAudioProcessor.h"
#include "processor/SettingsDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// The channel configurations the processor takes.
constexpr AUChannelInfo channelConfigurations[] = { { 1, 1 }, { 1, 2 }, { 2, 2 } };

// The class-info key of the processor's state blob.
constexpr const char* pluginStateKey = "jucePluginState";

// Every parameter is reported as readable, writable, high-resolution and having value strings;
// GetParameterInfo adds the CF-name flags per parameter when the name string could be made.
constexpr AudioUnitParameterOptions parameterFlags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable
                                                   | kAudioUnitParameterFlag_IsHighResolution
                                                   | kAudioUnitParameterFlag_ValuesHaveStrings;

// Texts the host hands over are at most this long.
constexpr int longestHostText = 1024;

// Returns a new CFString that the caller owns, or null when creation fails; every caller here
// checks for null.
CFStringRef createString (const juce::String& text)
{
    return CFStringCreateWithCString (kCFAllocatorDefault, text.toRawUTF8(), kCFStringEncodingUTF8);
}

// Applied to every double the host supplies (tempo, beat, downbeat, loop points, sample rates), so
// NaN and infinities are dropped rather than passed on.
bool isFinite (double x) noexcept { return std::isfinite (x); }

// An I/O element whose channel layout is whatever its format says: mono or
// stereo. A host may set either layout when it matches the channel count.
template <class Element>
class FormatLayoutElement : public Element
{
public:
    using Element::Element;

    // A null pointer asks only for the count; otherwise two tags are written, so the caller's
    // array must hold at least two.
    UInt32 GetChannelLayoutTags (AudioChannelLayoutTag* outTags) override
    {
        if (outTags != nullptr)
        {
            outTags[0] = kAudioChannelLayoutTag_Mono;
            outTags[1] = kAudioChannelLayoutTag_Stereo;
        }

        return 2;
    }

    // The layout follows the element's current format: 1 channel gives Mono, 2 give Stereo, and
    // any other count returns size 0 with outWritable untouched. The size returned is that of a
    // layout with no channel descriptions, since the tag alone describes it.
    UInt32 GetAudioChannelLayout (AudioChannelLayout* outLayout, Boolean& outWritable) override
    {
        const auto channels = this->GetStreamFormat().mChannelsPerFrame;

        if (channels != 1 && channels != 2)
            return 0;

        if (outLayout != nullptr)
        {
            outLayout->mChannelLayoutTag = channels == 1 ? kAudioChannelLayoutTag_Mono : kAudioChannelLayoutTag_Stereo;
            outLayout->mChannelBitmap = 0;
            outLayout->mNumberChannelDescriptions = 0;
        }

        outWritable = true;
        return (UInt32) getAudioChannelLayoutSize (0);
    }

    // The base has checked the tag and the channel count: the layout is the format's.
    OSStatus SetAudioChannelLayout (const AudioChannelLayout&) override   { return noErr; }
    // Removing a layout is accepted but changes nothing, because the layout is always derived from
    // the format.
    OSStatus RemoveAudioChannelLayout() override                          { return noErr; }
};
} // namespace

//==============================================================================
// The host's transport as the processor asks for it, once per block, from
// the audio thread: the host callbacks of the unit, and the render's time
// stamp where the host says nothing of the position.
class JuceAU::HostPlayHead : public juce::AudioPlayHead,
                             public PieceOfHostCall
{
public:
    // Keeps only a reference: the unit owns this object through playHead and detaches it from the
    // processor in its destructor.
    explicit HostPlayHead (JuceAU& u) : unit (u) {}

    // Audio thread, before each block.
    void setRenderSampleTime (double sampleTime) noexcept   { renderSampleTime = sampleTime; }

    // Audio thread: the piece being processed starts this many samples into the render.
    void setOffset (int samples) noexcept   { offset = samples; }

    // Read by the processor while a piece runs; Render sets it before each piece.
    int getOffsetInHostCall() const noexcept override { return offset; }

    // Returns an empty Optional when the host registered none of the four callbacks, so the
    // processor can tell no transport from a stopped one. A callback that fails leaves its fields
    // unset rather than zeroed.
    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto host = unit.GetHostCallbackInfo();

        if (host.beatAndTempoProc == nullptr && host.musicalTimeLocationProc == nullptr
            && host.transportStateProc == nullptr && host.transportStateProc2 == nullptr)
            return {};

        PositionInfo info;

        if (host.beatAndTempoProc != nullptr)
        {
            Float64 beat = 0.0, tempo = 0.0;

            if (host.beatAndTempoProc (host.hostUserData, &beat, &tempo) == noErr)
            {
                if (isFinite (tempo) && tempo > 0.0)
                    info.setBpm (tempo);

                if (isFinite (beat))
                {
                    const double rate = unit.sampleRate.load (std::memory_order_relaxed);
                    // The host gives the beat at the render's start, and the piece starts offset
                    // samples later, so the beat advances by offset seconds times beats per
                    // second. Example: offset 512 at 48000 Hz and 120 bpm gives 512 / 48000 * 120
                    // / 60 ≈ 0.0213 beats. Without a valid tempo, no advance is made.
                    const double advance = info.getBpm().hasValue() ? offset / rate * tempo / 60.0 : 0.0;
                    info.setPpqPosition (beat + advance);
                }
            }
        }

        if (host.musicalTimeLocationProc != nullptr)
        {
            UInt32 offsetToNextBeat = 0, denominator = 0;
            Float32 numerator = 0.0f;
            Float64 downBeat = 0.0;

            if (host.musicalTimeLocationProc (host.hostUserData, &offsetToNextBeat, &numerator, &denominator, &downBeat) == noErr)
            {
                // A time signature with either part outside 1..1024 is dropped, which keeps the
                // int conversions in range; a fractional numerator such as 3.5 is truncated to 3.
                if (numerator >= 1.0f && numerator <= 1024.0f && denominator >= 1 && denominator <= 1024)
                    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { (int) numerator, (int) denominator });

                if (isFinite (downBeat))
                    info.setPpqPositionOfLastBarStart (downBeat);
            }
        }

        Boolean playing = 0, recording = 0, changed = 0, cycling = 0;
        Float64 sampleInTimeLine = 0.0, cycleStart = 0.0, cycleEnd = 0.0;
        bool transportKnown = false;

        // The newer callback is preferred because only it reports recording; with the older one,
        // recording stays 0 and the processor is told it is not recording.
        if (host.transportStateProc2 != nullptr)
            transportKnown = host.transportStateProc2 (host.hostUserData, &playing, &recording, &changed, &sampleInTimeLine,
                                                       &cycling, &cycleStart, &cycleEnd) == noErr;
        else if (host.transportStateProc != nullptr)
            transportKnown = host.transportStateProc (host.hostUserData, &playing, &changed, &sampleInTimeLine, &cycling,
                                                      &cycleStart, &cycleEnd) == noErr;

        if (transportKnown)
        {
            info.setIsPlaying (playing != 0);
            info.setIsRecording (recording != 0);
            info.setIsLooping (cycling != 0);

            // Loop points are set only while cycling and only when both ends are finite; the
            // looping flag itself is set either way.
            if (cycling != 0 && isFinite (cycleStart) && isFinite (cycleEnd))
                info.setLoopPoints (juce::AudioPlayHead::LoopPoints { cycleStart, cycleEnd });
        }

        // The host's timeline sample is used when the transport callback succeeded and gave a
        // finite value; otherwise the render time stamp is used. The piece offset is added in both
        // cases. Example: render time 96000 with offset 256 gives 96256.
        const double samples = (transportKnown && isFinite (sampleInTimeLine) ? sampleInTimeLine : renderSampleTime) + offset;

        if (isFinite (samples))
        {
            // Clamped before the cast, because converting a double outside the int64 range is
            // undefined behaviour.
            info.setTimeInSamples ((juce::int64) juce::jlimit (-9.0e18, 9.0e18, samples));
            info.setTimeInSeconds (samples / unit.sampleRate.load (std::memory_order_relaxed));
        }

        return info;
    }

private:
    JuceAU& unit;
    // Written by Render before the pieces of each block run.
    double renderSampleTime = 0.0;
    int offset = 0;
};

//==============================================================================
JuceAU::JuceAU (AudioComponentInstance component)
    : JuceAU (component, std::make_unique<JuceLibraryReference>(), nullptr)
{
}

// For a caller that already has a processor: no library reference is held.
JuceAU::JuceAU (AudioComponentInstance component, std::unique_ptr<juce::AudioProcessor> p)
    : JuceAU (component, nullptr, std::move (p))
{
}

// The constructor every other one delegates to. When the processor argument is null, one is made
// through the plug-in factory for the AudioUnit wrapper type.
JuceAU::JuceAU (AudioComponentInstance component, std::unique_ptr<JuceLibraryReference> reference,
                std::unique_ptr<juce::AudioProcessor> p)
    : MusicDeviceBase (component, 1, 1),
      libraryReference (std::move (reference)),
      processor (p != nullptr ? std::move (p) : createPluginFilterOfType (juce::AudioProcessor::wrapperType_AudioUnit)),
      playHead (std::make_unique<HostPlayHead> (*this))
{
    // Throwing here means no half-built unit exists; the thrown value is the OSStatus itself.
    if (processor == nullptr)
        throw kAUBase_GenericError;

    // Found now, so that notifying the host later never looks anything up.
    Platform::PrepareAudioUnitServices();

    // Parameter IDs are the processor's parameter indices 0..n-1. The base's global element keeps
    // one value slot per index, which SaveState fills.
    Globals().GetElement (0)->UseIndexedParameters ((UInt32) processor->getParameters().size());

    // Attached only after every check that can throw has passed; the destructor undoes these two
    // steps in reverse order.
    processor->setPlayHead (playHead.get());
    processor->addListener (this);
}

// The processor is destroyed here explicitly, before any member is destroyed, and only after it
// can no longer reach this listener or the play head.
JuceAU::~JuceAU()
{
    processor->removeListener (this);
    processor->setPlayHead (nullptr);
    processor.reset();
}

OSStatus JuceAU::Version()
{
    return ProductIdentity::audioUnitVersion;
}

//==============================================================================
OSStatus JuceAU::Initialize()
{
    // The channel counts come from the element formats the host may set only while the unit is
    // uninitialized. The rate is the output's, which ChangeStreamFormat keeps equal to the
    // input's.
    const int ins = (int) GetStreamFormat (kAudioUnitScope_Input, 0).mChannelsPerFrame;
    const int outs = (int) GetStreamFormat (kAudioUnitScope_Output, 0).mChannelsPerFrame;
    const double rate = GetStreamFormat (kAudioUnitScope_Output, 0).mSampleRate;
    // Longer renders go in pieces; a tiny maximum still leaves room for ordinary slices.
    const int maxFrames = PreparedBlock::lengthFor (GetMaxFramesPerSlice());

    // Only the pairs 1→1, 1→2 and 2→2 pass. For example, 2 in and 1 out returns FormatNotSupported
    // before the processor is touched.
    if (std::none_of (std::begin (channelConfigurations), std::end (channelConfigurations),
                      [&] (const AUChannelInfo& c) { return c.inChannels == ins && c.outChannels == outs; }))
        return kAudioUnitErr_FormatNotSupported;

    if (! (rate > 0.0 && isFinite (rate)))
        return kAudioUnitErr_FormatNotSupported;

    // canonicalChannelSet maps 1 to mono and 2 to stereo; a processor that refuses the layout
    // fails initialization.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));

    if (! processor->setBusesLayout (layout))
        return kAudioUnitErr_FormatNotSupported;

    // Stored before preparing the processor; Render, the play head and GetLatency read them later
    // with relaxed loads.
    numInputChannels.store (ins, std::memory_order_relaxed);
    numOutputChannels.store (outs, std::memory_order_relaxed);
    sampleRate.store (rate, std::memory_order_relaxed);

    processor->setRateAndBufferSizeDetails (rate, maxFrames);
    processor->prepareToPlay (rate, maxFrames);

    {
        // Render reads preparedFrames under this same lock to cut blocks into pieces, so a render
        // never sees the size change in the middle of a block.
        const juce::ScopedLock lock (processor->getCallbackLock());
        preparedFrames = maxFrames;
    }

    return MusicDeviceBase::Initialize();
}

// The base cleans up first; then the processor frees what prepareToPlay set up.
void JuceAU::Cleanup()
{
    MusicDeviceBase::Cleanup();
    processor->releaseResources();
}

OSStatus JuceAU::Reset (AudioUnitScope inScope, AudioUnitElement inElement)
{
    // The base result is returned, but the processor is reset regardless. The reset runs under the
    // callback lock, so it never overlaps a render.
    const auto result = MusicDeviceBase::Reset (inScope, inElement);

    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->reset();
    return result;
}

//==============================================================================
OSStatus JuceAU::GetPropertyInfo (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                  UInt32& outDataSize, Boolean& outWritable)
{
    // Three global properties are answered here; every other property, and every other scope, goes
    // to the base. The two conversion properties are read-only because the host passes its request
    // in the buffer and gets the answer back through GetProperty.
    if (inScope == kAudioUnitScope_Global)
    {
        switch (inID)
        {
            case kAudioUnitProperty_ParameterStringFromValue:
                outDataSize = sizeof (AudioUnitParameterStringFromValue);
                outWritable = false;
                return noErr;

            case kAudioUnitProperty_ParameterValueFromString:
                outDataSize = sizeof (AudioUnitParameterValueFromString);
                outWritable = false;
                return noErr;

            case kAudioUnitProperty_BypassEffect:
                outDataSize = sizeof (UInt32);
                outWritable = true;
                return noErr;

            default:
                break;
        }
    }

    return MusicDeviceBase::GetPropertyInfo (inID, inScope, inElement, outDataSize, outWritable);
}

OSStatus JuceAU::GetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement, void* outData)
{
    if (inScope == kAudioUnitScope_Global)
    {
        switch (inID)
        {
            case kAudioUnitProperty_ParameterStringFromValue:
            {
                // The host's request arrives in the output buffer itself. It is copied out, filled
                // in and copied back, because that buffer has no guaranteed alignment.
                auto request = readPropertyValue<AudioUnitParameterStringFromValue> (outData);
                auto* parameter = getParameterObject (kAudioUnitScope_Global, 0, request.inParamID);

                if (parameter == nullptr)
                    return kAudioUnitErr_InvalidParameter;

                // A null inValue asks for the parameter's current value. Values are clamped to the
                // 0..1 range reported by GetParameterInfo, so 1.3 gives the text for 1.0.
                const float value = request.inValue != nullptr ? *request.inValue : parameter->getValue();
                request.outString = createString (parameter->getText (juce::jlimit (0.0f, 1.0f, value), longestHostText));

                // A failed string creation is thrown as out-of-memory rather than handed to the
                // host as a null string.
                if (request.outString == nullptr)
                    throw std::bad_alloc();

                writePropertyValue (outData, request);
                return noErr;
            }

            case kAudioUnitProperty_ParameterValueFromString:
            {
                auto request = readPropertyValue<AudioUnitParameterValueFromString> (outData);
                auto* parameter = getParameterObject (kAudioUnitScope_Global, 0, request.inParamID);

                if (parameter == nullptr)
                    return kAudioUnitErr_InvalidParameter;

                // A host string longer than 1023 UTF-8 bytes does not fit, so CFStringGetCString
                // fails and the call returns InvalidPropertyValue.
                char text[longestHostText];

                if (! CFStringGetCString (request.inString, text, sizeof (text), kCFStringEncodingUTF8))
                    return kAudioUnitErr_InvalidPropertyValue;

                request.outValue = parameter->getValueForText (juce::String::fromUTF8 (text));
                writePropertyValue (outData, request);
                return noErr;
            }

            case kAudioUnitProperty_BypassEffect:
                // Reports 1 or 0, whatever nonzero value the host set.
                writePropertyValue<UInt32> (outData, hostBypassed.load (std::memory_order_relaxed) ? 1 : 0);
                return noErr;

            default:
                break;
        }
    }

    return MusicDeviceBase::GetProperty (inID, inScope, inElement, outData);
}

OSStatus JuceAU::SetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                              const void* inData, UInt32 inDataSize)
{
    if (inScope == kAudioUnitScope_Global && inID == kAudioUnitProperty_BypassEffect)
    {
        // Only a buffer of exactly four bytes is accepted, and any nonzero value means bypass. The
        // flag is atomic because Render reads it on the audio thread.
        if (inDataSize != sizeof (UInt32))
            return kAudioUnitErr_InvalidPropertyValue;

        hostBypassed.store (readPropertyValue<UInt32> (inData) != 0, std::memory_order_relaxed);
        return noErr;
    }

    return MusicDeviceBase::SetProperty (inID, inScope, inElement, inData, inDataSize);
}

//==============================================================================
juce::AudioProcessorParameter* JuceAU::getParameterObject (AudioUnitScope scope, AudioUnitElement element,
                                                           AudioUnitParameterID id) const noexcept
{
    const auto& parameters = processor->getParameters();

    // Only global element 0 has parameters. IDs are indices, so any ID at or past the parameter
    // count gives null; the unsigned comparison makes a negative check unnecessary.
    if (scope != kAudioUnitScope_Global || element != 0 || id >= (AudioUnitParameterID) parameters.size())
        return nullptr;

    return parameters.getUnchecked ((int) id);
}

OSStatus JuceAU::GetParameter (AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                               AudioUnitParameterValue& outValue)
{
    // Values are the processor's normalised 0..1 values.
    if (auto* parameter = getParameterObject (inScope, inElement, inID))
    {
        outValue = parameter->getValue();
        return noErr;
    }

    // Other scopes, elements and IDs: the base's lookups answer what is wrong.
    return MusicDeviceBase::GetParameter (inID, inScope, inElement, outValue);
}

OSStatus JuceAU::SetParameter (AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                               AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames)
{
    if (auto* parameter = getParameterObject (inScope, inElement, inID))
    {
        // The value is applied at once; inBufferOffsetInFrames is not used for the processor's
        // parameters.
        parameter->setValue (inValue);
        return noErr;
    }

    return MusicDeviceBase::SetParameter (inID, inScope, inElement, inValue, inBufferOffsetInFrames);
}

OSStatus JuceAU::GetParameterInfo (AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                   AudioUnitParameterInfo& outParameterInfo)
{
    auto* parameter = getParameterObject (inScope, 0, inParameterID);

    if (parameter == nullptr)
        return kAudioUnitErr_InvalidParameter;

    // Cut to one less than the fixed field's size to leave room for the terminator, while
    // copyToUTF8 is given the full size.
    const auto name = parameter->getName ((int) sizeof (outParameterInfo.name) - 1);

    // Cleared first so that no field the host reads is left over from its own buffer.
    outParameterInfo = {};
    name.copyToUTF8 (outParameterInfo.name, sizeof (outParameterInfo.name));
    outParameterInfo.unit = kAudioUnitParameterUnit_Generic;
    outParameterInfo.minValue = 0.0f;
    outParameterInfo.maxValue = 1.0f;
    outParameterInfo.defaultValue = parameter->getDefaultValue();
    outParameterInfo.flags = parameterFlags;

    // The host releases the name it is given.
    if ((outParameterInfo.cfNameString = createString (parameter->getName (longestHostText))) != nullptr)
        outParameterInfo.flags |= kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease;

    return noErr;
}

//==============================================================================
OSStatus JuceAU::SaveState (CFPropertyListRef* outData)
{
    // The parameter blob of the base carries the values the host sees.
    auto& globals = *Globals().GetElement (0);
    const auto& parameters = processor->getParameters();

    // Copies every processor value into the base's global element, so the base's parameter blob
    // matches what GetParameter reports.
    for (int i = 0; i < parameters.size(); ++i)
        globals.SetParameter ((AudioUnitParameterID) i, parameters.getUnchecked (i)->getValue());

    CFPropertyListRef saved = nullptr;

    // The base builds the class-info dictionary; any failure it reports is returned with nothing
    // else done.
    if (const auto result = MusicDeviceBase::SaveState (&saved); result != noErr)
        return result;

    // Made mutable by the base; handed on only once it is complete.
    CFHolder<CFMutableDictionaryRef> dictionary (const_cast<CFMutableDictionaryRef> (static_cast<CFDictionaryRef> (saved)));

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // An empty processor state adds no key, so a later RestoreState leaves the processor's state
    // as it is.
    if (state.getSize() > 0)
    {
        const auto key = holdCreated (CFStringCreateWithCString (kCFAllocatorDefault, pluginStateKey, kCFStringEncodingASCII));
        const auto data = holdCreated (CFDataCreate (kCFAllocatorDefault, static_cast<const UInt8*> (state.getData()),
                                                     (CFIndex) state.getSize()));
        CFDictionarySetValue (dictionary.get(), key.get(), data.get());

        // CFDictionarySetValue reports no failure, so the value is read back; a missing value is
        // treated as out of memory.
        if (CFDictionaryGetValue (dictionary.get(), key.get()) != data.get())
            throw std::bad_alloc();
    }

    *outData = dictionary.release();
    return noErr;
}

// Any processor other than QuorlinAudioProcessor accepts every blob. For that class, the blob must
// parse as a settings document whose root tag is the processor's settings tag.
bool JuceAU::processorAcceptsState (const void* data, int size) const
{
    // The processor ignores a blob that is not its whole settings element:
    // knowing that first keeps a restore from applying the rest alone.
    if (auto* quorlin = dynamic_cast<QuorlinAudioProcessor*> (processor.get()))
    {
        const auto xml = SettingsDocument::fromBinary (data, size);
        return xml != nullptr && xml->hasTagName (quorlin->getSettingsTag());
    }

    return true;
}

OSStatus JuceAU::RestoreState (CFPropertyListRef inData)
{
    constexpr OSStatus invalid = kAudioUnitErr_InvalidPropertyValue;

    // A null or non-dictionary property list is refused before anything is read.
    if (inData == nullptr || CFGetTypeID (inData) != CFDictionaryGetTypeID())
        return invalid;

    // The parameters come from the processor's state, not from the base's
    // blob: "data" goes before anything is checked, so that a blob written by
    // another version (more parameters, records this one cannot read) costs
    // nothing. Everything else is checked before anything changes.
    const auto dictionary = static_cast<CFDictionaryRef> (inData);
    // The removal works on a copy, so the host's dictionary is untouched; the copy is what the
    // base validates and later restores.
    const auto copy = holdCreated (CFDictionaryCreateMutableCopy (kCFAllocatorDefault, 0, dictionary));
    CFDictionaryRemoveValue (copy.get(), GetClassInfoKeys().data);

    if (const auto result = ValidateState (copy.get()); result != noErr)
        return result;

    const auto key = holdCreated (CFStringCreateWithCString (kCFAllocatorDefault, pluginStateKey, kCFStringEncodingASCII));
    auto state = static_cast<CFDataRef> (CFDictionaryGetValue (dictionary, key.get()));

    const UInt8* stateBytes = nullptr;
    CFIndex stateSize = 0;

    if (state != nullptr)
    {
        // A value of the wrong type under the key refuses the whole restore.
        if (CFGetTypeID (state) != CFDataGetTypeID())
            return invalid;

        stateSize = CFDataGetLength (state);
        stateBytes = CFDataGetBytePtr (state);

        // A blob that is too large, or non-empty and refused by the processor, returns before
        // anything has changed. An empty blob is allowed and simply skipped.
        if (stateSize > kMaxPluginStateBytes || (stateSize > 0 && ! processorAcceptsState (stateBytes, (int) stateSize)))
            return invalid;
    }

    // Only after every check has passed does the base apply its part; the processor's blob is
    // applied after that.
    if (const auto result = MusicDeviceBase::RestoreState (copy.get()); result != noErr)
        return result;

    if (stateSize > 0)
        processor->setStateInformation (stateBytes, (int) stateSize);

    return noErr;
}

//==============================================================================
Float64 JuceAU::GetLatency()
{
    // Converts samples to seconds at the stored rate: 480 samples at 48000 Hz is 0.01 s. Until
    // Initialize stores a positive rate, the latency is 0.
    const double rate = sampleRate.load (std::memory_order_relaxed);
    return rate > 0.0 ? processor->getLatencySamples() / rate : 0.0;
}

Float64 JuceAU::GetTailTime()
{
    return processor->getTailLengthSeconds();
}

bool JuceAU::IsStreamFormatWritable (AudioUnitScope, AudioUnitElement)
{
    // Formats can change only while the unit is uninitialized; Initialize reads them once to
    // prepare the processor.
    return ! IsInitialized();
}

// A null pointer asks only for the count. The array has static storage, so the pointer handed to
// the host stays valid.
UInt32 JuceAU::SupportedNumChannels (const AUChannelInfo** outInfo)
{
    if (outInfo != nullptr)
        *outInfo = channelConfigurations;

    return (UInt32) std::size (channelConfigurations);
}

bool JuceAU::ValidFormat (AudioUnitScope inScope, AudioUnitElement inElement, const AudioStreamBasicDescription& inNewFormat)
{
    // This adds 1 or 2 channels and a positive, finite rate to the base's checks. The in/out
    // pairing is checked only in Initialize, so a host can set 2 in and 1 out here and be refused
    // there.
    return MusicDeviceBase::ValidFormat (inScope, inElement, inNewFormat)
        && (inNewFormat.mChannelsPerFrame == 1 || inNewFormat.mChannelsPerFrame == 2)
        && inNewFormat.mSampleRate > 0.0 && isFinite (inNewFormat.mSampleRate);
}

OSStatus JuceAU::ChangeStreamFormat (AudioUnitScope inScope, AudioUnitElement inElement,
                                     const AudioStreamBasicDescription& inPrevFormat,
                                     const AudioStreamBasicDescription& inNewFormat)
{
    // The requested change goes through the base first; if it fails, nothing else changes.
    if (const auto result = MusicDeviceBase::ChangeStreamFormat (inScope, inElement, inPrevFormat, inNewFormat);
        result != noErr)
        return result;

    // One sample rate for the whole unit: a host may set it on one bus only.
    for (const auto scope : { kAudioUnitScope_Input, kAudioUnitScope_Output })
    {
        auto& element = GetIOElement (scope, 0);
        const auto current = element.GetStreamFormat();

        // Each of bus 0 on input and output takes the new rate with its channel count unchanged;
        // the bus that was just set already matches and is skipped.
        if (current.mSampleRate != inNewFormat.mSampleRate)
        {
            auto changed = current;
            changed.mSampleRate = inNewFormat.mSampleRate;
            MusicDeviceBase::ChangeStreamFormat (scope, 0, current, changed);
        }
    }

    return noErr;
}

AUElement* JuceAU::CreateElement (AudioUnitScope scope, AudioUnitElement element)
{
    switch (scope)
    {
        // Input and output elements get the layout behaviour defined above; global and other
        // scopes get the base's elements.
        case kAudioUnitScope_Input:   return new FormatLayoutElement<AUInputElement> (*this);
        case kAudioUnitScope_Output:  return new FormatLayoutElement<AUOutputElement> (*this);
        default:                      return MusicDeviceBase::CreateElement (scope, element);
    }
}

//==============================================================================
OSStatus JuceAU::Render (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                         UInt32 inNumberFrames)
{
    auto& input = GetInput (0);

    // The source's flags are its own: an input marked silent says nothing of
    // the output, where the tail may still ring.
    AudioUnitRenderActionFlags inputFlags = ioActionFlags & ~kAudioUnitRenderAction_OutputIsSilence;

    // A pull failure ends the render with the source's error, and the output buffers are left
    // untouched.
    if (const auto result = input.PullInput (inputFlags, inTimeStamp, 0, inNumberFrames); result != noErr)
        return result;

    const AudioBufferList& inputList = input.GetBufferList().GetBufferList();
    AudioBufferList& outputList = GetOutput (0).GetBufferList().GetBufferList();
    const AudioBuffer* inputs = getAudioBuffers (inputList);
    AudioBuffer* outputs = getAudioBuffers (outputList);

    // Input counts are capped by the buffers present and by what Initialize stored. Output counts
    // are also capped at two, the size of the pointer arrays below.
    const int numIns = std::min ((int) inputList.mNumberBuffers, numInputChannels.load (std::memory_order_relaxed));
    const int numOuts = std::min ({ (int) outputList.mNumberBuffers, numOutputChannels.load (std::memory_order_relaxed), 2 });
    const int numFrames = (int) inNumberFrames;

    float* channels[2] {};

    for (int c = 0; c < numOuts; ++c)
    {
        channels[c] = static_cast<float*> (outputs[c].mData);

        // The processor writes in place into the host's output memory and has no buffer of its
        // own, so a null output buffer fails the render.
        if (channels[c] == nullptr)
            return kAudio_ParamError;
    }

    // The processor works in place on the output: the input goes there first,
    // as far as the source delivered it, and silence fills the rest.
    for (int c = 0; c < numOuts; ++c)
    {
        const auto* source = c < numIns ? static_cast<const float*> (inputs[c].mData) : nullptr;
        // The frames available come from the input's byte size. For example, with 512 frames asked
        // and a 1024-byte buffer, 256 are copied and 256 are zeroed. memmove is used in case the
        // input and output memory overlap; identical pointers skip the copy entirely.
        const int available = source != nullptr ? std::min (numFrames, (int) (inputs[c].mDataByteSize / sizeof (float))) : 0;

        if (available > 0 && source != channels[c])
            std::memmove (channels[c], source, (size_t) available * sizeof (float));

        if (available < numFrames)
            std::fill (channels[c] + available, channels[c] + numFrames, 0.0f);
    }

    {
        // The lock is held across all the pieces, so Initialize's preparedFrames update and Reset
        // cannot interleave with processing.
        const juce::ScopedLock lock (processor->getCallbackLock());
        playHead->setRenderSampleTime (inTimeStamp.mSampleTime);

        // In pieces no longer than the processor was prepared for, so that it never allocates.
        PreparedBlock::forEachPiece (numFrames, preparedFrames, [&] (int offset, int length)
        {
            float* piece[2] {};

            for (int c = 0; c < numOuts; ++c)
                piece[c] = channels[c] + offset;

            juce::AudioBuffer<float> block (piece, numOuts, length);
            // Set before each piece so that getPosition and getOffsetInHostCall report the piece's
            // own start.
            playHead->setOffset (offset);
            ProcessorPiece::run (*processor, block, midi, hostBypassed.load (std::memory_order_relaxed));
        });
    }

    // Judged over the whole processed output, after all the pieces have run.
    markSilence (ioActionFlags, juce::AudioBuffer<float> (channels, numOuts, numFrames));
    return noErr;
}

// The silence flag is cleared at the first nonzero sample in any channel. It is set only when
// every sample of every channel is exactly zero, so a block with no channels counts as silent.
void JuceAU::markSilence (AudioUnitRenderActionFlags& flags, const juce::AudioBuffer<float>& block) noexcept
{
    for (int c = 0; c < block.getNumChannels(); ++c)
    {
        const float* samples = block.getReadPointer (c);

        if (std::any_of (samples, samples + block.getNumSamples(), [] (float x) { return x != 0.0f; }))
        {
            flags &= ~kAudioUnitRenderAction_OutputIsSilence;
            return;
        }
    }

    flags |= kAudioUnitRenderAction_OutputIsSilence;
}

//==============================================================================
OSStatus JuceAU::HandleMidiEvent (UInt8, UInt8, UInt8, UInt8, UInt32)
{
    // MIDI and SysEx from the host are refused with PropertyNotInUse.
    return kAudioUnitErr_PropertyNotInUse;
}

OSStatus JuceAU::HandleSysEx (const UInt8*, UInt32)
{
    return kAudioUnitErr_PropertyNotInUse;
}

OSStatus JuceAU::StartNote (MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID*, UInt32, const MusicDeviceNoteParams&)
{
    // Note starts and stops succeed without doing anything.
    return noErr;
}

OSStatus JuceAU::StopNote (MusicDeviceGroupID, NoteInstanceID, UInt32)
{
    return noErr;
}

//==============================================================================
void JuceAU::notifyHost (AudioUnitEventType type, int parameterIndex)
{
    // Zero-initialised so unused fields carry nothing stray. The parameter ID is the processor
    // index on global element 0, matching getParameterObject.
    AudioUnitEvent event {};
    event.mEventType = type;
    event.mArgument.mParameter = { GetComponentInstance(), (AudioUnitParameterID) parameterIndex, kAudioUnitScope_Global, 0 };
    Platform::AUEventListenerNotify (nullptr, nullptr, &event);
}

void JuceAU::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    // Runs on whatever thread the processor changes the value on. Only the index is forwarded; a
    // listening host reads the value back through GetParameter.
    notifyHost (kAudioUnitEvent_ParameterValueChange, index);
}

void JuceAU::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // Gesture begin and end are forwarded one to one, so the host can group the changes in
    // between, for example for automation recording.
    notifyHost (kAudioUnitEvent_BeginParameterChangeGesture, index);
}

void JuceAU::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    notifyHost (kAudioUnitEvent_EndParameterChangeGesture, index);
}

void JuceAU::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // Each change flag maps to the host properties it affects: latency; parameter list and info
    // together; and the present preset. Flags not tested here send nothing.
    if (details.latencyChanged)
        PropertyChanged (kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);

    if (details.parameterInfoChanged)
    {
        PropertyChanged (kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0);
        PropertyChanged (kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 0);
    }

    if (details.programChanged)
        PropertyChanged (kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0);
}
