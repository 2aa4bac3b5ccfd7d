// Drives one AudioUnit instance on the base layer with a sequence of host
// calls decoded from the input: property information, get, set and remove
// with any ID, scope, element, size and data, initialisation and clean-up in
// between, scheduled parameters, render notifications and renders of any
// frame count and buffer list. Values that are pointers in the protocol are
// always valid objects or null, as a host's are; everything else is free.

#include "FuzzEntry.h"

#include "formats/audiounit/base/AUBase.h"
#include "formats/audiounit/base/AUEntryStatus.h"
#include "formats/audiounit/platform/CoreFoundation.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{
// Memory a host lends or hands out: large enough for any list the unit can prepare here.
alignas (16) Byte hostArena[1 << 20];

// A unit as a wrapper would make it: it refuses stream formats and bus
// counts it could not process, keeps scheduled events and renders every byte
// its output buffers declare, pulling its input first.
class FuzzUnit : public AUBase
{
public:
    // The global scope starts with values for parameters 0 and 3, so some of the parameter IDs
    // that scheduled events pick (0 to 4) meet entries that already exist, and others do not.
    explicit FuzzUnit (AudioComponentInstance instance) : AUBase (instance, 1, 1, 1)
    {
        Globals().GetElement (0)->SetParameter (0, 0.5f);
        Globals().GetElement (0)->SetParameter (3, 0.25f);
    }

    // Answering true lets ScheduleParameter accept events; they wait in the event list until the
    // next Render consumes them.
    bool CanScheduleParameters() const override                              { return true; }
    // Stream formats can change only while the unit is uninitialised: after DoInitialize a
    // StreamFormat set is refused until DoCleanup runs again.
    bool IsStreamFormatWritable (AudioUnitScope, AudioUnitElement) override  { return ! IsInitialized(); }
    // Input and output scopes may change their element counts; the global scope's count stays
    // fixed.
    bool BusCountWritable (AudioUnitScope scope) override                    { return scope != kAudioUnitScope_Global; }

    OSStatus SetBusCount (AudioUnitScope scope, UInt32 count) override
    {
        // Caps each scope at 8 elements: a count of 9 returns the error without reaching the base,
        // while 0 to 8 go on to AUBase.
        return count > 8 ? kAudioUnitErr_InvalidPropertyValue : AUBase::SetBusCount (scope, count);
    }

    bool ValidFormat (AudioUnitScope scope, AudioUnitElement element, const AudioStreamBasicDescription& format) override
    {
        // Refuses more than 64 channels before the base check; streamFormat offers 65, 0x10000000
        // and 0xFFFFFFFF so that this refusal is reached.
        return format.mChannelsPerFrame <= 64 && AUBase::ValidFormat (scope, element, format);
    }

    // Applies this slice's scheduled events, pulls the input when one is connected, folds the
    // input bytes into a gain, then fills every output byte.
    OSStatus Render (AudioUnitRenderActionFlags& flags, const AudioTimeStamp& stamp, UInt32 frames) override
    {
        // A failing scheduled-parameter pass ends the render with its status, before any input is
        // pulled.
        if (const auto result = ProcessScheduledParameters (GetParamEventList(), frames, nullptr); result != noErr)
            return result;

        float gain = 1.0f;

        // Pulls only when input element 0 exists and has a connection or callback; otherwise the
        // gain stays 1.
        if (Inputs().GetNumberOfElements() > 0 && GetInput (0).GetInputKind() != AUInputElement::kNoInput)
        {
            if (const auto result = GetInput (0).PullInput (flags, stamp, 0, frames); result != noErr)
                return result;

            const auto& input = GetInput (0).GetBufferList().GetBufferList();

            // Reads every declared byte of each input buffer that has memory, so a buffer shorter
            // than its size is caught; 4096 bytes of 0xFF add about 0.001 to the gain.
            for (UInt32 b = 0; b < input.mNumberBuffers; ++b)
                if (const auto* data = static_cast<const Byte*> (getAudioBuffers (input)[b].mData))
                    for (UInt32 i = 0; i < getAudioBuffers (input)[b].mDataByteSize; ++i)
                        gain += data[i] * 1e-9f;
        }

        auto& output = GetOutput (0).GetBufferList().GetBufferList();

        // The fill byte depends on the gain, so the input reads count; every declared output byte
        // is written, whatever size the list claims.
        for (UInt32 b = 0; b < output.mNumberBuffers; ++b)
            if (auto* data = getAudioBuffers (output)[b].mData)
                std::memset (data, gain > 2.0f ? 1 : 0, getAudioBuffers (output)[b].mDataByteSize);

        return noErr;
    }
};

// Render callback for the input: the refCon carries a mode from 0 to 3 as an integer, and each
// buffer is filled with that byte value.
OSStatus fuzzInput (void* ref, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList* data)
{
    const auto mode = reinterpret_cast<std::uintptr_t> (ref);

    for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
    {
        auto& buffer = getAudioBuffers (*data)[b];

        // A buffer the unit left without memory borrows hostArena when its size fits, as a host
        // lends memory; a larger one stays null and is skipped.
        if (buffer.mData == nullptr && buffer.mDataByteSize <= sizeof (hostArena))
            buffer.mData = hostArena;

        if (buffer.mData != nullptr)
            std::memset (buffer.mData, (int) mode, buffer.mDataByteSize);
    }

    // Mode 3 fails the pull, and Render returns that status unchanged.
    return mode == 3 ? kAudio_ParamError : noErr;
}

OSStatus fuzzNotification (void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*)
{
    return noErr;
}

// Each out-pointer is checked on its own, since a caller may ask for only the beat or only the
// tempo.
OSStatus fuzzBeatAndTempo (void*, Float64* beat, Float64* tempo)
{
    if (beat != nullptr) *beat = 0;
    if (tempo != nullptr) *tempo = 120;
    return noErr;
}

// Does nothing; registering it makes property changes go through the unit's notification path.
void fuzzListener (void*, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {}

// Half the property calls pick from this list, so most of them reach properties the unit handles;
// the rest use any 32-bit ID.
constexpr AudioUnitPropertyID knownProperties[] = { 0, 1, 2, 3, 4, 5, 8, 11, 12, 13, 14, 15, 16, 18, 19, 20, 22, 23, 24,
                                                    25, 27, 29, 30, 32, 35, 36, 39, 50, 51, 53, 54,
                                                    kAudioUnitProperty_LastRenderSampleTime };

// Objects the run owns, released at its end.
struct Objects
{
    // Each object created during a run is added once and released once by the destructor, after
    // the unit is gone.
    std::vector<CFTypeRef> held;

    // Null results are not kept, so the destructor never releases null.
    CFTypeRef keep (CFTypeRef object)   { if (object != nullptr) held.push_back (object); return object; }

    ~Objects()
    {
        for (auto object : held)
            CFRelease (object);
    }

    // Null half the time; otherwise a string of up to 40 bytes, which CFStringCreateWithCString
    // may refuse for invalid UTF-8, giving null.
    CFStringRef string (FuzzedDataProvider& data)
    {
        if (data.ConsumeBool())
            return nullptr;

        const auto text = data.ConsumeRandomLengthString (40);
        return static_cast<CFStringRef> (keep (CFStringCreateWithCString (kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8)));
    }

    CFTypeRef propertyList (FuzzedDataProvider& data)
    {
        // 0 gives null, 1 a string, 2 a number and 3 a dictionary.
        switch (data.ConsumeIntegralInRange (0, 3))
        {
            case 0: return nullptr;
            case 1: return string (data);
            case 2:
            {
                const auto value = data.ConsumeIntegral<SInt32>();
                return keep (CFNumberCreate (kCFAllocatorDefault, kCFNumberSInt32Type, &value));
            }
            default:
            {
                auto dictionary = CFDictionaryCreateMutable (kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                             &kCFTypeDictionaryValueCallBacks);
                keep (dictionary);

                // Up to six entries. A null key is skipped, and the number is released here
                // because the dictionary's value callbacks retain their own reference.
                for (int i = data.ConsumeIntegralInRange (0, 6); i > 0; --i)
                {
                    auto key = string (data);
                    const auto value = data.ConsumeIntegral<SInt32>();
                    auto number = CFNumberCreate (kCFAllocatorDefault, kCFNumberSInt32Type, &value);

                    if (key != nullptr)
                        CFDictionarySetValue (dictionary, key, number);

                    CFRelease (number);
                }

                return dictionary;
            }
        }
    }
};

// Builds any stream format, valid or not. Interleaved bytes per frame are 4 per channel: 2
// channels give 8, and 0xFFFFFFFF channels wrap in UInt32 to 0xFFFFFFFC.
AudioStreamBasicDescription streamFormat (FuzzedDataProvider& data)
{
    static constexpr UInt32 channelChoices[] = { 0, 1, 2, 3, 8, 64, 65, 0x10000000, 0xFFFFFFFF };
    const auto channels = data.PickValueInArray (channelChoices);
    const bool nonInterleaved = data.ConsumeBool();

    AudioStreamBasicDescription format {};
    format.mSampleRate = data.ConsumeFloatingPoint<double>();
    format.mFormatID = data.ConsumeBool() ? kAudioFormatLinearPCM : data.ConsumeIntegral<UInt32>();
    format.mFormatFlags = kAudioFormatFlagIsFloat | (nonInterleaved ? kAudioFormatFlagIsNonInterleaved : 0);

    // Half the time the flags are replaced by free bits, and the derived byte counts may then
    // disagree with them.
    if (data.ConsumeBool())
        format.mFormatFlags = data.ConsumeIntegral<UInt32>();

    format.mBytesPerFrame = format.mBytesPerPacket = nonInterleaved ? 4 : 4 * channels;
    format.mFramesPerPacket = data.ConsumeBool() ? 1 : data.ConsumeIntegral<UInt32>();
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = data.ConsumeBool() ? 32 : data.ConsumeIntegral<UInt32>();
    format.mReserved = data.ConsumeIntegral<UInt32>();
    return format;
}

template <typename T>
std::vector<char> bytesOf (const T& value)
{
    // Copies the object's bytes as they are, pointers included, into a record a set can pass.
    std::vector<char> bytes (sizeof (T));
    std::memcpy (bytes.data(), &value, sizeof (T));
    return bytes;
}

// The data of a set: a record of the property's own shape where it carries
// pointers or sizes that reach memory, free bytes elsewhere.
std::vector<char> propertyData (AudioUnitPropertyID id, FuzzedDataProvider& data, Objects& objects)
{
    switch (id)
    {
        case kAudioUnitProperty_ClassInfo:
            // The record holds a pointer to a property list, or null; objects owns that list.
            return bytesOf (objects.propertyList (data));

        case kAudioUnitProperty_MakeConnection:
        {
            // No host service to reach an upstream unit here: only the handle's presence matters.
            const AudioUnitConnection connection { data.ConsumeBool() ? nullptr : reinterpret_cast<AudioUnit> (hostArena),
                                                   data.ConsumeIntegral<UInt32>(), data.ConsumeIntegralInRange<UInt32> (0, 2) };
            return bytesOf (connection);
        }

        case kAudioUnitProperty_SampleRate:
            return bytesOf (data.ConsumeFloatingPoint<double>());

        case kAudioUnitProperty_StreamFormat:
            return bytesOf (streamFormat (data));

        case kAudioUnitProperty_MaximumFramesPerSlice:
        {
            // Any value a host might send, and the huge ones that must fail without allocating.
            static constexpr UInt32 huge[] = { 0x40000000, 0x80000000, 0xFFFFFFFF };
            // Half the time the value is 0 to 8192; otherwise it is one of the huge values.
            return bytesOf (data.ConsumeBool() ? data.ConsumeIntegralInRange<UInt32> (0, 8192) : data.PickValueInArray (huge));
        }

        case kAudioUnitProperty_SetExternalBuffer:
        {
            // The offset is 0 to 1024 bytes, multiplied by 16 half the time. The size is bounded
            // so the buffer stays inside hostArena: an offset of 16384 allows at most 1032192
            // bytes.
            const auto offset = data.ConsumeIntegralInRange<UInt32> (0, 1024) * (data.ConsumeBool() ? 16 : 1);
            const auto size = data.ConsumeIntegralInRange<UInt32> (0, sizeof (hostArena) - offset);
            return bytesOf (AudioUnitExternalBuffer { hostArena + offset, size });
        }

        case kAudioUnitProperty_SetRenderCallback:
        {
            const auto mode = data.ConsumeIntegralInRange<std::uintptr_t> (0, 3);
            // The mode rides in the refCon. A null procedure half the time removes the callback.
            return bytesOf (AURenderCallbackStruct { data.ConsumeBool() ? nullptr : fuzzInput, reinterpret_cast<void*> (mode) });
        }

        case kAudioUnitProperty_ContextName:
        case kAudioUnitProperty_ElementName:
        case kAudioUnitProperty_NickName:
            return bytesOf (objects.string (data));

        case kAudioUnitProperty_HostCallbacks:
            // Only the beat-and-tempo callback is ever set, and only half the time; the other
            // callbacks stay null.
            return bytesOf (HostCallbackInfo { hostArena, data.ConsumeBool() ? fuzzBeatAndTempo : nullptr, nullptr, nullptr, nullptr });

        case kAudioUnitProperty_PresentPreset:
            // Preset numbers run from -3 to 3, so negative ones are included, and the name may be
            // null.
            return bytesOf (AUPreset { data.ConsumeIntegralInRange<SInt32> (-3, 3), objects.string (data) });

        case kAudioUnitProperty_AudioChannelLayout:
        {
            // A header and some descriptions, with any count claimed.
            auto bytes = data.ConsumeBytes<char> (data.ConsumeIntegralInRange<size_t> (0, 200));
            return bytes;
        }

        default:
            // Other properties get up to 64 free bytes.
            return data.ConsumeBytes<char> (data.ConsumeIntegralInRange<size_t> (0, 64));
    }
}

// Releases what a get handed over: the retained objects of the properties that give them.
void releaseGiven (AudioUnitPropertyID id, const std::vector<std::uint64_t>& buffer, OSStatus result)
{
    // Only a successful get that produced data is searched for objects to release.
    if (result != noErr || buffer.empty())
        return;

    // Reads a pointer from any byte offset with memcpy, so no alignment is assumed.
    const auto pointerAt = [&] (size_t offset) { CFTypeRef p; std::memcpy (&p, reinterpret_cast<const char*> (buffer.data()) + offset, sizeof (p)); return p; };

    switch (id)
    {
        // These properties return one retained object at the start of the data, and the caller
        // must release it.
        case kAudioUnitProperty_ClassInfo:
        case kAudioUnitProperty_ParameterValueStrings:
        case kAudioUnitProperty_FactoryPresets:
        case kAudioUnitProperty_ContextName:
        case kAudioUnitProperty_ElementName:
        case kAudioUnitProperty_IconLocation:
        case kAudioUnitProperty_NickName:
            CFRelease (pointerAt (0));
            break;

        case kAudioUnitProperty_PresentPreset:
            CFRelease (pointerAt (offsetof (AUPreset, presetName)));
            break;

        case kAudioUnitProperty_ParameterClumpName:
            CFRelease (pointerAt (offsetof (AudioUnitParameterNameInfo, outName)));
            break;

        default:
            break;
    }
}

// Picks an ID, scope and element, each either from a small range or as any value, then performs
// one of three calls: get after size information, set, or remove.
void callProperty (FuzzUnit& unit, FuzzedDataProvider& data, Objects& objects)
{
    const auto id = data.ConsumeBool() ? data.PickValueInArray (knownProperties) : data.ConsumeIntegral<UInt32>();
    const auto scope = data.ConsumeBool() ? data.ConsumeIntegralInRange<UInt32> (0, 5) : data.ConsumeIntegral<UInt32>();
    const auto element = data.ConsumeBool() ? data.ConsumeIntegralInRange<UInt32> (0, 3) : data.ConsumeIntegral<UInt32>();

    switch (data.ConsumeIntegralInRange (0, 2))
    {
        case 0:
        {
            // As a host gets a property: its size first, then a buffer of that size.
            UInt32 size = 0;
            Boolean writable = false;
            const auto info = AUCallReturningStatus ([&] { return unit.DispatchGetPropertyInfo (id, scope, element, size, writable); });

            // Skips failed information calls, zero sizes and sizes above 64 KiB.
            if (info != noErr || size == 0 || size > 65536)
                return;

            // Rounds the size up to 8-byte words with 8-byte alignment: a size of 13 gives two
            // words, 16 bytes.
            std::vector<std::uint64_t> buffer ((size + 7) / 8);

            // The clump name get reads its request from the buffer, so the IDs come from the input
            // and outName starts null.
            if (id == kAudioUnitProperty_ParameterClumpName)
            {
                const AudioUnitParameterNameInfo request { data.ConsumeIntegral<UInt32>(), data.ConsumeIntegral<SInt32>(), nullptr };
                std::memcpy (buffer.data(), &request, sizeof (request));
            }

            const auto result = AUCallReturningStatus ([&] { return unit.DispatchGetProperty (id, scope, element, buffer.data()); });
            releaseGiven (id, buffer, result);
            return;
        }

        case 1:
        {
            auto bytes = propertyData (id, data, objects);

            // Sometimes a size that does not match the record (the data behind it stays valid).
            auto size = (UInt32) bytes.size();

            // Half the time the size is shortened to anything from 0 to the record's length, while
            // the bytes behind it stay valid.
            if (data.ConsumeBool())
                size = data.ConsumeIntegralInRange<UInt32> (0, (UInt32) bytes.size());

            // An empty record still gets a byte, so the pointer passed is never null.
            if (size == 0)
                bytes.push_back (0);

            AUCallReturningStatus ([&] { return unit.DispatchSetProperty (id, scope, element, bytes.data(), size); });
            return;
        }

        default:
            AUCallReturningStatus ([&] { return unit.DispatchRemovePropertyValue (id, scope, element); });
            return;
    }
}

void schedule (FuzzUnit& unit, FuzzedDataProvider& data)
{
    // Makes 0 to 6 events with small scope, element, parameter and type values and free ramp
    // fields; the next Render consumes them.
    std::vector<AudioUnitParameterEvent> events (data.ConsumeIntegralInRange<std::size_t> (0, 6));

    for (auto& event : events)
    {
        event.scope = data.ConsumeIntegralInRange<UInt32> (0, 4);
        event.element = data.ConsumeIntegralInRange<UInt32> (0, 2);
        event.parameter = data.ConsumeIntegralInRange<UInt32> (0, 4);
        event.eventType = data.ConsumeIntegralInRange<UInt32> (0, 3);
        event.eventValues.ramp = { data.ConsumeIntegral<SInt32>(), data.ConsumeIntegral<UInt32>(),
                                   data.ConsumeFloatingPoint<float>(), data.ConsumeFloatingPoint<float>() };
    }

    AUCallReturningStatus ([&] { return unit.ScheduleParameter (events.data(), (UInt32) events.size()); });
}

void render (FuzzUnit& unit, FuzzedDataProvider& data, Float64& sampleTime)
{
    // Half the time the frame count is 0 to 1300; otherwise it is any 32-bit value.
    const auto frames = data.ConsumeBool() ? data.ConsumeIntegralInRange<UInt32> (0, 1300) : data.ConsumeIntegral<UInt32>();
    const auto numberBuffers = data.ConsumeIntegralInRange<UInt32> (0, 4);

    // The list is zeroed, so a buffer that gets no memory keeps null data and the unit must supply
    // its own.
    std::vector<char> listBytes ((size_t) getAudioBufferListSize (numberBuffers));
    auto& list = *reinterpret_cast<AudioBufferList*> (listBytes.data());
    list.mNumberBuffers = numberBuffers;
    std::vector<std::vector<std::uint64_t>> memory (numberBuffers);

    for (UInt32 b = 0; b < numberBuffers; ++b)
    {
        auto& buffer = getAudioBuffers (list)[b];
        buffer.mNumberChannels = 1;
        // Either 4 bytes per frame, which wraps in UInt32 for large counts, or 0 to 8192 bytes
        // regardless of the frame count.
        buffer.mDataByteSize = data.ConsumeBool() ? frames * 4 : data.ConsumeIntegralInRange<UInt32> (0, 8192);

        if (data.ConsumeBool() && buffer.mDataByteSize <= 1 << 16)
        {
            // Rounded up to whole words plus one: 100 bytes give 13 words, 104 bytes.
            memory[b].resize (buffer.mDataByteSize / 8 + 1);
            buffer.mData = memory[b].data();
        }
    }

    // Time advances by the frame count unless this step skips it, so repeated timestamps also
    // reach DoRender.
    if (! data.ConsumeBool())
        sampleTime += frames;

    auto stamp = AudioTimeStamp {};
    stamp.mSampleTime = sampleTime;
    AudioUnitRenderActionFlags flags = data.ConsumeIntegral<UInt32>();
    // Buses 1 and 2 exist only after a bus count set has added elements.
    const auto bus = data.ConsumeIntegralInRange<UInt32> (0, 2);

    unit.DoRender (flags, stamp, bus, frames, list);
}
} // namespace

// Builds a fresh unit for each input, using the address of a local integer as its instance handle,
// and runs PostConstructor before any other call.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data (bytes, size);
    // Declared before the unit, so held objects outlive it and are released only after the unit is
    // destroyed.
    Objects objects;
    int handle = 0;

    FuzzUnit unit (reinterpret_cast<AudioComponentInstance> (&handle));
    unit.PostConstructor();
    unit.AddPropertyListener (kAudioUnitProperty_StreamFormat, fuzzListener, nullptr);
    unit.AddPropertyListener (kAudioUnitProperty_LastRenderError, fuzzListener, nullptr);

    // Half the time the unit is initialised before the first step, so sets meet both states from
    // the start.
    if (data.ConsumeBool())
        AUCallReturningStatus ([&] { return unit.DoInitialize(); });

    Float64 sampleTime = 0;

    while (data.remaining_bytes() > 0)
    {
        // Render is picked with weight 2 out of 10, property calls with weight 4; the loop ends
        // once the provider has no bytes left.
        switch (data.ConsumeIntegralInRange (0, 9))
        {
            case 0:
                AUCallReturningStatus ([&] { return unit.DoInitialize(); });
                break;

            case 1:
                unit.DoCleanup();
                break;

            case 2:
                schedule (unit, data);
                break;

            case 3:
                // RefCons 0 to 2 make the same procedure count as different registrations, and
                // removals may name ones that were never added.
                if (data.ConsumeBool())
                    unit.AddRenderNotification (fuzzNotification, reinterpret_cast<void*> (data.ConsumeIntegralInRange (0, 2)));
                else
                    unit.RemoveRenderNotification (fuzzNotification, reinterpret_cast<void*> (data.ConsumeIntegralInRange (0, 2)));
                break;

            case 4:
            case 5:
                render (unit, data, sampleTime);
                break;

            default:
                callProperty (unit, data, objects);
                break;
        }
    }

    // Runs while the unit still exists, before its destructor.
    unit.PreDestructor();
    return 0;
}
