#pragma once

// The AudioUnit platform records as this Linux build lays them out: every
// choice of layout and calling convention of the AudioUnit layer is written
// down here, and every record's size and field offsets are pinned at compile
// time, so that a host compiled elsewhere and the plug-in agree.
//
// Layout and ABI choices
// ----------------------
//  1. Records follow the platform's C layout: natural alignment, no packing,
//     the scalar widths below (UInt32 is 32 bits, Float64 a double, Boolean
//     one unsigned byte, OSStatus a signed 32-bit integer). Sizes are pinned
//     for the 64-bit build and, where a record holds pointers, the 32-bit one.
//  2. Handles (AudioUnit, AudioComponentInstance, ComponentInstance,
//     AudioComponent, Component) are opaque pointers to incomplete types. The
//     plug-in never looks behind them: it only hands them back to the host's
//     services (AudioUnitGetProperty, AudioUnitRender and the component
//     functions of choice 6).
//  3. The Component Manager parameter block: flags u8, parameter size u8,
//     selector i16, 4 bytes of padding in the 64-bit build, then pointer-size
//     slots. Slot 0 holds the component instance and the call's arguments
//     follow from slot 1 on, in argument order, each widened to a slot:
//     integers converted to the slot's width (sign-extended when signed),
//     pointers as their address, a Float32 as its 32 bits in the low half of
//     the slot (makeComponentSlot, getComponentArgument).
//  4. Variable-length records (AudioBufferList, AudioChannelLayout) are a
//     header plus a trailing array declared with one entry; their true size
//     comes from the count in the header (getAudioBufferListSize,
//     getAudioChannelLayoutSize), computed in 64 bits.
//  5. The Core Foundation subset (CoreFoundation.h) is plain memory with the
//     layout of CFObjectHeader and the object records at the end of this
//     file, allocated from the C library's heap, holding no code pointers and
//     with fixed type IDs. Every copy of the subset (the plug-in's, a host's)
//     reads, retains, releases and frees every object, whoever made it, and
//     an object outlives the library that made it. So a host reaches the CF
//     functions by linking its own copy (the quorlin_au_platform library);
//     the plug-in exports no CF names. Strings hold UTF-8; reference counts
//     are 32-bit atomics.
//  6. The platform functions the layer looks up at run time (the component
//     functions of the AudioUnit and CoreServices frameworks) are first
//     looked for in the framework's file (absent on Linux), then by the same
//     name in the whole process (dlsym with RTLD_DEFAULT), so a host that
//     exports them supplies them. Without them a component description is
//     all zero and the instance storage is null, which the layer accepts.
//  7. AudioUnitGetProperty and AudioUnitRender of another unit (an upstream
//     connection), and AUEventListenerNotify (a unit telling the host's event
//     listeners about a change made inside it), are found the same way, by
//     name in the process, once; a process without them answers
//     kAudio_UnimplementedError.
//  8. The fast-dispatch entries of an instance opened through the Component
//     Manager take the AUBase object itself as their storage argument.
//  9. Darwin services: dispatch_once_f runs on std::call_once; pthread_once,
//     syslog and time() are the C library's; sysctlbyname finds no key (the
//     vector-unit probe answers 0); flush-to-zero and denormals-are-zero are
//     bits 0x8000 and 0x40 of the x86-64 MXCSR register, and a no-op on other
//     processors.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

//==============================================================================
// Scalars
using UInt8 = std::uint8_t;
using SInt8 = std::int8_t;
using UInt16 = std::uint16_t;
using SInt16 = std::int16_t;
using UInt32 = std::uint32_t;
using SInt32 = std::int32_t;
using UInt64 = std::uint64_t;
using SInt64 = std::int64_t;
using Float32 = float;
using Float64 = double;
using Boolean = unsigned char;
using Byte = UInt8;
using OSStatus = SInt32;
using OSErr = SInt16;
using OSType = UInt32;
using ComponentResult = SInt32;

static_assert (sizeof (Float32) == 4 && sizeof (Float64) == 8);

using AudioUnitPropertyID = UInt32;
using AudioUnitScope = UInt32;
using AudioUnitElement = UInt32;
using AudioUnitParameterID = UInt32;
using AudioUnitParameterValue = Float32;
using AudioUnitRenderActionFlags = UInt32;
using AudioFormatID = UInt32;
using AudioFormatFlags = UInt32;
using AudioChannelLayoutTag = UInt32;
using AudioChannelLabel = UInt32;
using AudioChannelBitmap = UInt32;
using AudioChannelFlags = UInt32;
using AudioUnitParameterUnit = UInt32;
using AudioUnitParameterOptions = UInt32;
using AUParameterEventType = UInt32;
using MusicDeviceInstrumentID = UInt32;
using MusicDeviceGroupID = UInt32;
using NoteInstanceID = UInt32;
using AudioUnitEventType = UInt32;

//==============================================================================
// Handles (choice 2)
struct ComponentInstanceRecord;
struct ComponentRecord;
struct OpaqueAudioComponent;
struct OpaqueAUListener;

using ComponentInstance = ComponentInstanceRecord*;
using AudioComponentInstance = ComponentInstanceRecord*;
using AudioUnit = AudioComponentInstance;
using Component = ComponentRecord*;
using AudioComponent = OpaqueAudioComponent*;
using Handle = char**;
using AUEventListenerRef = OpaqueAUListener*;

// Core Foundation references (choice 5; the objects are at the end of this file).
using CFTypeRef = const void*;
using CFPropertyListRef = CFTypeRef;
using CFStringRef = const struct CFStringObject*;
using CFNumberRef = const struct CFNumberObject*;
using CFDataRef = const struct CFDataObject*;
using CFMutableDataRef = struct CFDataObject*;
using CFDictionaryRef = const struct CFDictionaryObject*;
using CFMutableDictionaryRef = struct CFDictionaryObject*;
using CFArrayRef = const struct CFArrayObject*;   // passed through, never made here
using CFURLRef = const struct CFURLObject*;       // passed through, never made here
using CFAllocatorRef = const struct CFAllocatorObject*;
using CFIndex = long;
using CFTypeID = unsigned long;
using CFStringEncoding = UInt32;
using CFNumberType = long;

//==============================================================================
// Stream description: 40 bytes.
struct AudioStreamBasicDescription
{
    Float64 mSampleRate;
    AudioFormatID mFormatID;
    AudioFormatFlags mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};

static_assert (sizeof (AudioStreamBasicDescription) == 40);
static_assert (offsetof (AudioStreamBasicDescription, mFormatID) == 8);
static_assert (offsetof (AudioStreamBasicDescription, mChannelsPerFrame) == 28);
static_assert (offsetof (AudioStreamBasicDescription, mReserved) == 36);

//==============================================================================
// Buffer lists: a count, then that many buffers (choice 4).
struct AudioBuffer
{
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
};

struct AudioBufferList
{
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};

// Bytes a list of numberBuffers buffers occupies: 8 + 16 n in the 64-bit build.
constexpr std::uint64_t getAudioBufferListSize (std::uint64_t numberBuffers) noexcept
{
    return offsetof (AudioBufferList, mBuffers) + sizeof (AudioBuffer) * numberBuffers;
}

// The buffers of a list, reached without indexing past the declared array.
inline AudioBuffer* getAudioBuffers (AudioBufferList& list) noexcept
{
    return reinterpret_cast<AudioBuffer*> (reinterpret_cast<char*> (&list) + offsetof (AudioBufferList, mBuffers));
}

inline const AudioBuffer* getAudioBuffers (const AudioBufferList& list) noexcept
{
    return reinterpret_cast<const AudioBuffer*> (reinterpret_cast<const char*> (&list) + offsetof (AudioBufferList, mBuffers));
}

#if INTPTR_MAX == INT64_MAX
static_assert (sizeof (AudioBuffer) == 16);
static_assert (offsetof (AudioBufferList, mBuffers) == 8);
static_assert (getAudioBufferListSize (2) == 40);
#else
static_assert (sizeof (AudioBuffer) == 12);
static_assert (offsetof (AudioBufferList, mBuffers) == 4);
#endif

//==============================================================================
// Time stamps: 64 bytes, sample time first.
struct SMPTETime
{
    SInt16 mSubframes;
    SInt16 mSubframeDivisor;
    UInt32 mCounter;
    UInt32 mType;
    UInt32 mFlags;
    SInt16 mHours;
    SInt16 mMinutes;
    SInt16 mSeconds;
    SInt16 mFrames;
};

struct AudioTimeStamp
{
    Float64 mSampleTime;
    UInt64 mHostTime;
    Float64 mRateScalar;
    UInt64 mWordClockTime;
    SMPTETime mSMPTETime;
    UInt32 mFlags;
    UInt32 mReserved;
};

static_assert (sizeof (SMPTETime) == 24);
static_assert (sizeof (AudioTimeStamp) == 64);
static_assert (offsetof (AudioTimeStamp, mSampleTime) == 0);
static_assert (offsetof (AudioTimeStamp, mSMPTETime) == 32);
static_assert (offsetof (AudioTimeStamp, mFlags) == 56);

//==============================================================================
// Component descriptions (the AudioComponent and the Component Manager ones
// share this layout): 20 bytes.
struct AudioComponentDescription
{
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

using ComponentDescription = AudioComponentDescription;

static_assert (sizeof (AudioComponentDescription) == 20);

//==============================================================================
// Scheduled parameter events: 32 bytes; the sort key is the i32 at the start of the union.
struct AudioUnitParameterEvent
{
    AudioUnitScope scope;
    AudioUnitElement element;
    AudioUnitParameterID parameter;
    AUParameterEventType eventType;

    union
    {
        struct
        {
            SInt32 startBufferOffset;
            UInt32 durationInFrames;
            AudioUnitParameterValue startValue;
            AudioUnitParameterValue endValue;
        } ramp;

        struct
        {
            UInt32 bufferOffset;
            AudioUnitParameterValue value;
        } immediate;
    } eventValues;
};

static_assert (sizeof (AudioUnitParameterEvent) == 32);
static_assert (offsetof (AudioUnitParameterEvent, eventValues) == 16);

//==============================================================================
// Presets: number and name, 16 bytes.
struct AUPreset
{
    SInt32 presetNumber;
    CFStringRef presetName;
};

//==============================================================================
// Channel layouts: a 12-byte header, then 20 bytes per description (choice 4).
struct AudioChannelDescription
{
    AudioChannelLabel mChannelLabel;
    AudioChannelFlags mChannelFlags;
    Float32 mCoordinates[3];
};

struct AudioChannelLayout
{
    AudioChannelLayoutTag mChannelLayoutTag;
    AudioChannelBitmap mChannelBitmap;
    UInt32 mNumberChannelDescriptions;
    AudioChannelDescription mChannelDescriptions[1];
};

constexpr std::uint64_t getAudioChannelLayoutSize (std::uint64_t numberDescriptions) noexcept
{
    return offsetof (AudioChannelLayout, mChannelDescriptions) + sizeof (AudioChannelDescription) * numberDescriptions;
}

static_assert (sizeof (AudioChannelDescription) == 20);
static_assert (offsetof (AudioChannelLayout, mChannelDescriptions) == 12);
static_assert (sizeof (AudioChannelLayout) == 32);
static_assert (getAudioChannelLayoutSize (6) == 132);

//==============================================================================
// Parameter records.
struct AudioUnitParameterInfo
{
    char name[52];
    CFStringRef unitName;
    UInt32 clumpID;
    CFStringRef cfNameString;
    AudioUnitParameterUnit unit;
    AudioUnitParameterValue minValue;
    AudioUnitParameterValue maxValue;
    AudioUnitParameterValue defaultValue;
    AudioUnitParameterOptions flags;
};

// The display text of a parameter at a value (the current one when inValue is null).
struct AudioUnitParameterStringFromValue
{
    AudioUnitParameterID inParamID;
    const AudioUnitParameterValue* inValue;
    CFStringRef outString;
};

// The value a display text stands for.
struct AudioUnitParameterValueFromString
{
    AudioUnitParameterID inParamID;
    CFStringRef inString;
    AudioUnitParameterValue outValue;
};

// The clump-name request: parameter (clump) ID, desired length, the name returned.
struct AudioUnitParameterNameInfo
{
    AudioUnitParameterID inID;
    SInt32 inDesiredLength;
    CFStringRef outName;
};

//==============================================================================
// Connections and callbacks.
using AURenderCallback = OSStatus (*) (void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                                       const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber,
                                       UInt32 inNumberFrames, AudioBufferList* ioData);

using AudioUnitPropertyListenerProc = void (*) (void* inRefCon, AudioUnit inUnit, AudioUnitPropertyID inID,
                                                AudioUnitScope inScope, AudioUnitElement inElement);

// The fast entries that the fast-dispatch property hands out (choice 8 for their storage).
using AudioUnitGetParameterProc = OSStatus (*) (void* inComponentStorage, AudioUnitParameterID inID,
                                                AudioUnitScope inScope, AudioUnitElement inElement,
                                                AudioUnitParameterValue* outValue);
using AudioUnitSetParameterProc = OSStatus (*) (void* inComponentStorage, AudioUnitParameterID inID,
                                                AudioUnitScope inScope, AudioUnitElement inElement,
                                                AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames);
using AudioUnitRenderProc = OSStatus (*) (void* inComponentStorage, AudioUnitRenderActionFlags* ioActionFlags,
                                          const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                                          UInt32 inNumberFrames, AudioBufferList* ioData);

struct AudioUnitConnection
{
    AudioUnit sourceAudioUnit;
    UInt32 sourceOutputNumber;
    UInt32 destInputNumber;
};

struct AURenderCallbackStruct
{
    AURenderCallback inputProc;
    void* inputProcRefCon;
};

struct AUChannelInfo
{
    SInt16 inChannels;
    SInt16 outChannels;
};

// The external buffer a host lends an element (property SetExternalBuffer).
struct AudioUnitExternalBuffer
{
    Byte* buffer;
    UInt32 size;
};

// The host's transport and tempo callbacks (property HostCallbacks).
using HostCallback_GetBeatAndTempo = OSStatus (*) (void* inHostUserData, Float64* outCurrentBeat,
                                                   Float64* outCurrentTempo);
using HostCallback_GetMusicalTimeLocation = OSStatus (*) (void* inHostUserData, UInt32* outDeltaSampleOffsetToNextBeat,
                                                          Float32* outTimeSigNumerator, UInt32* outTimeSigDenominator,
                                                          Float64* outCurrentMeasureDownBeat);
using HostCallback_GetTransportState = OSStatus (*) (void* inHostUserData, Boolean* outIsPlaying,
                                                     Boolean* outTransportStateChanged,
                                                     Float64* outCurrentSampleInTimeLine, Boolean* outIsCycling,
                                                     Float64* outCycleStartBeat, Float64* outCycleEndBeat);
using HostCallback_GetTransportState2 = OSStatus (*) (void* inHostUserData, Boolean* outIsPlaying,
                                                      Boolean* outIsRecording, Boolean* outTransportStateChanged,
                                                      Float64* outCurrentSampleInTimeLine, Boolean* outIsCycling,
                                                      Float64* outCycleStartBeat, Float64* outCycleEndBeat);

struct HostCallbackInfo
{
    void* hostUserData;
    HostCallback_GetBeatAndTempo beatAndTempoProc;
    HostCallback_GetMusicalTimeLocation musicalTimeLocationProc;
    HostCallback_GetTransportState transportStateProc;
    HostCallback_GetTransportState2 transportStateProc2;
};

// The music-device note request.
struct NoteParamsControlValue
{
    AudioUnitParameterID mID;
    AudioUnitParameterValue mValue;
};

struct MusicDeviceNoteParams
{
    UInt32 argCount;
    Float32 mPitch;
    Float32 mVelocity;
    NoteParamsControlValue mControls[1];
};

// What a unit tells the host's event listeners: a parameter's value or
// gesture, or a property, of one unit.
struct AudioUnitParameter
{
    AudioUnit mAudioUnit;
    AudioUnitParameterID mParameterID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

struct AudioUnitProperty
{
    AudioUnit mAudioUnit;
    AudioUnitPropertyID mPropertyID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

struct AudioUnitEvent
{
    AudioUnitEventType mEventType;
    union
    {
        AudioUnitParameter mParameter;
        AudioUnitProperty mProperty;
    } mArgument;
};

// The music-device fast entries that the fast-dispatch property hands out.
using MusicDeviceMIDIEventProc = OSStatus (*) (void* inComponentStorage, UInt32 inStatus, UInt32 inData1,
                                               UInt32 inData2, UInt32 inOffsetSampleFrame);
using MusicDeviceStartNoteProc = OSStatus (*) (void* inComponentStorage, MusicDeviceInstrumentID inInstrument,
                                               MusicDeviceGroupID inGroupID, NoteInstanceID* outNoteInstanceID,
                                               UInt32 inOffsetSampleFrame, const MusicDeviceNoteParams* inParams);
using MusicDeviceStopNoteProc = OSStatus (*) (void* inComponentStorage, MusicDeviceGroupID inGroupID,
                                              NoteInstanceID inNoteInstanceID, UInt32 inOffsetSampleFrame);

static_assert (sizeof (MusicDeviceNoteParams) == 20);
static_assert (sizeof (AUChannelInfo) == 4);

#if INTPTR_MAX == INT64_MAX
static_assert (sizeof (AUPreset) == 16);
static_assert (offsetof (AUPreset, presetName) == 8);
static_assert (sizeof (AudioUnitParameterInfo) == 104);
static_assert (offsetof (AudioUnitParameterInfo, unitName) == 56);
static_assert (offsetof (AudioUnitParameterInfo, clumpID) == 64);
static_assert (offsetof (AudioUnitParameterInfo, cfNameString) == 72);
static_assert (offsetof (AudioUnitParameterInfo, unit) == 80);
static_assert (offsetof (AudioUnitParameterInfo, flags) == 96);
static_assert (sizeof (AudioUnitParameterNameInfo) == 16);
static_assert (sizeof (AudioUnitConnection) == 16);
static_assert (offsetof (AudioUnitConnection, destInputNumber) == 12);
static_assert (sizeof (AURenderCallbackStruct) == 16);
static_assert (sizeof (AudioUnitExternalBuffer) == 16);
static_assert (sizeof (HostCallbackInfo) == 40);
static_assert (sizeof (AudioUnitParameterStringFromValue) == 24);
static_assert (offsetof (AudioUnitParameterStringFromValue, outString) == 16);
static_assert (sizeof (AudioUnitParameterValueFromString) == 24);
static_assert (offsetof (AudioUnitParameterValueFromString, outValue) == 16);
static_assert (sizeof (AudioUnitParameter) == 24);
static_assert (sizeof (AudioUnitEvent) == 32);
static_assert (offsetof (AudioUnitEvent, mArgument) == 8);
#else
static_assert (sizeof (AUPreset) == 8);
static_assert (sizeof (AudioUnitParameterInfo) == 84);
static_assert (sizeof (AudioUnitParameterNameInfo) == 12);
static_assert (sizeof (AudioUnitConnection) == 12);
static_assert (sizeof (AURenderCallbackStruct) == 8);
static_assert (sizeof (AudioUnitExternalBuffer) == 8);
static_assert (sizeof (HostCallbackInfo) == 20);
#endif

//==============================================================================
// The Component Manager parameter block (choice 3).
struct ComponentParameters
{
    UInt8 flags;
    UInt8 paramSize;
    SInt16 what;
#if INTPTR_MAX == INT64_MAX
    UInt32 padding;
#endif
    std::intptr_t params[1];
};

// Slot index of the block: 0 is the component instance, 1 the first argument.
inline std::intptr_t getComponentParameter (const ComponentParameters& block, std::size_t slot) noexcept
{
    const auto* slots = reinterpret_cast<const std::intptr_t*> (reinterpret_cast<const char*> (&block)
                                                               + offsetof (ComponentParameters, params));
    return slots[slot];
}

constexpr std::size_t getComponentParametersSize (std::size_t numberOfSlots) noexcept
{
    return offsetof (ComponentParameters, params) + sizeof (std::intptr_t) * numberOfSlots;
}

// One argument as its slot holds it (choice 3).
template <typename T>
std::intptr_t makeComponentSlot (T value) noexcept
{
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
    {
        return reinterpret_cast<std::intptr_t> (value);
    }
    else if constexpr (std::is_same_v<T, Float32>)
    {
        UInt32 bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return (std::intptr_t) bits;
    }
    else
    {
        static_assert (std::is_integral_v<T> && sizeof (T) <= sizeof (std::intptr_t));
        return (std::intptr_t) value;
    }
}

// The argument in a slot, read as the type the selector gives it (choice 3).
template <typename T>
T getComponentArgument (const ComponentParameters& block, std::size_t slot) noexcept
{
    const std::intptr_t word = getComponentParameter (block, slot);

    if constexpr (std::is_pointer_v<T>)
    {
        return reinterpret_cast<T> (word);
    }
    else if constexpr (std::is_same_v<T, Float32>)
    {
        const auto bits = (UInt32) (std::uintptr_t) word;
        Float32 value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }
    else
    {
        static_assert (std::is_integral_v<T> && sizeof (T) <= sizeof (std::intptr_t));
        return (T) word;
    }
}

#if INTPTR_MAX == INT64_MAX
static_assert (offsetof (ComponentParameters, what) == 2);
static_assert (offsetof (ComponentParameters, params) == 8);
static_assert (sizeof (ComponentParameters) == 16);
#else
static_assert (offsetof (ComponentParameters, params) == 4);
#endif

using ComponentRoutineProcPtr = ComponentResult (*) (ComponentParameters* cp, Handle componentStorage);

//==============================================================================
// The AudioComponent plug-in interface: the first four fields of the record a
// factory returns; the host passes the record's address to every call.
using AudioComponentMethod = OSStatus (*) (void* self, ...);

struct AudioComponentPlugInInterface
{
    OSStatus (*Open) (void* self, AudioComponentInstance mInstance);
    OSStatus (*Close) (void* self);
    AudioComponentMethod (*Lookup) (SInt16 selector);
    void* reserved;
};

#if INTPTR_MAX == INT64_MAX
static_assert (sizeof (AudioComponentPlugInInterface) == 32);
#endif

//==============================================================================
// Core Foundation objects (choice 5). Every object starts with this header;
// the bytes after it depend on the type ID. All blocks come from malloc.
struct CFObjectHeader
{
    std::atomic<SInt32> retainCount;   // the object is freed when a release brings it to 0
    UInt32 typeID;                     // one of the kCF...TypeID values below
    UInt32 flags;                      // kCFObjectFlag... bits
    UInt32 reserved;                   // 0
};

static_assert (sizeof (std::atomic<SInt32>) == 4 && std::atomic<SInt32>::is_always_lock_free);
static_assert (sizeof (CFObjectHeader) == 16);

constexpr UInt32 kCFStringObjectTypeID = 1;
constexpr UInt32 kCFNumberObjectTypeID = 2;
constexpr UInt32 kCFDataObjectTypeID = 3;
constexpr UInt32 kCFDictionaryObjectTypeID = 4;

constexpr UInt32 kCFObjectFlagMutable = 1u << 0;        // data and dictionaries that may change
constexpr UInt32 kCFObjectFlagRetainsKeys = 1u << 1;    // dictionaries: keys retained while held
constexpr UInt32 kCFObjectFlagRetainsValues = 1u << 2;  // dictionaries: values retained while held

// One block: the header, the byte length (without the terminating zero),
// then the UTF-8 bytes and a zero byte.
struct CFStringObject
{
    CFObjectHeader header;
    UInt64 length;
    char bytes[1];
};

// The value as it was created: kCFNumberSInt32Type and kCFNumberSInt64Type
// keep an integer, the float types a double.
struct CFNumberObject
{
    CFObjectHeader header;
    SInt64 numberType;
    union
    {
        SInt64 integer;
        Float64 real;
    } value;
};

// The bytes live in a block of their own so that mutable data can grow.
struct CFDataObject
{
    CFObjectHeader header;
    UInt64 length;
    UInt64 capacity;
    UInt8* bytes;
};

// Keys and values in two parallel arrays of capacity entries, count in use.
// Keys are compared with CFEqual.
struct CFDictionaryObject
{
    CFObjectHeader header;
    UInt64 count;
    UInt64 capacity;
    const void** keys;
    const void** values;
};

static_assert (offsetof (CFStringObject, bytes) == 24);
static_assert (sizeof (CFNumberObject) == 32);
#if INTPTR_MAX == INT64_MAX
static_assert (sizeof (CFDataObject) == 40);
static_assert (sizeof (CFDictionaryObject) == 48);
#endif
