#pragma once

// The records that travel between a VST2 host and the plug-in besides the
// plug-in record itself. The ones whose bytes the plug-in reads or writes are
// laid out here and pinned at compile time; the rest only pass through as
// pointers and stay opaque.

#include "AEffect.h"

//==============================================================================
// The host's transport and tempo, answered to audioMasterGetTime.
struct VstTimeInfo
{
    double samplePos;           // position of the block's first sample, in samples
    double sampleRate;
    double nanoSeconds;         // system time, valid with kVstNanosValid
    double ppqPos;              // position in quarter notes, valid with kVstPpqPosValid
    double tempo;               // beats per minute, valid with kVstTempoValid
    double barStartPos;         // quarter-note position of the last bar start, valid with kVstBarsValid
    double cycleStartPos;       // loop start in quarter notes, valid with kVstCyclePosValid
    double cycleEndPos;         // loop end in quarter notes, valid with kVstCyclePosValid
    VstInt32 timeSigNumerator;  // valid with kVstTimeSigValid
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;       // valid with kVstSmpteValid
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock; // valid with kVstClockValid
    VstInt32 flags;             // VstTimeInfoFlags
};

static_assert (offsetof (VstTimeInfo, samplePos) == 0);
static_assert (offsetof (VstTimeInfo, sampleRate) == 8);
static_assert (offsetof (VstTimeInfo, nanoSeconds) == 16);
static_assert (offsetof (VstTimeInfo, ppqPos) == 24);
static_assert (offsetof (VstTimeInfo, tempo) == 32);
static_assert (offsetof (VstTimeInfo, barStartPos) == 40);
static_assert (offsetof (VstTimeInfo, cycleStartPos) == 48);
static_assert (offsetof (VstTimeInfo, cycleEndPos) == 56);
static_assert (offsetof (VstTimeInfo, timeSigNumerator) == 64);
static_assert (offsetof (VstTimeInfo, timeSigDenominator) == 68);
static_assert (offsetof (VstTimeInfo, smpteOffset) == 72);
static_assert (offsetof (VstTimeInfo, smpteFrameRate) == 76);
static_assert (offsetof (VstTimeInfo, samplesToNextClock) == 80);
static_assert (offsetof (VstTimeInfo, flags) == 84);
static_assert (sizeof (VstTimeInfo) == 88);

// Bits of VstTimeInfo::flags; the "valid" bits are also the filter argument of getTimeInfo.
enum VstTimeInfoFlags : VstInt32
{
    kVstTransportChanged     = 1 << 0,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

//==============================================================================
// A key event for the editor (effEditKeyDown, effEditKeyUp).
struct VstKeyCode
{
    VstInt32 character;         // the character, or 0
    unsigned char virt;         // virtual key code
    unsigned char modifier;     // modifier key bits
};

static_assert (offsetof (VstKeyCode, virt) == 4 && offsetof (VstKeyCode, modifier) == 5);

// The editor's size and place, in pixels, answered to effEditGetRect.
struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

static_assert (sizeof (ERect) == 8);

//==============================================================================
// One speaker of a speaker arrangement.
struct VstSpeakerProperties
{
    float azimuth;              // placement
    float elevation;
    float radius;
    float reserved;
    char name[64];              // zero-terminated
    VstInt32 type;
    char future[28];
};

static_assert (offsetof (VstSpeakerProperties, name) == 16);
static_assert (offsetof (VstSpeakerProperties, type) == 80);
static_assert (offsetof (VstSpeakerProperties, future) == 84);
static_assert (sizeof (VstSpeakerProperties) == 112);

constexpr int kVstMaxSpeakerNameLength = (int) sizeof (VstSpeakerProperties::name) - 1;   // 63

// The header of a speaker arrangement. numChannels speaker records follow it
// directly, so the record's size depends on its channel count; reach them with
// getSpeaker rather than through a fixed-size array.
struct VstSpeakerArrangement
{
    VstInt32 type;
    VstInt32 numChannels;
};

static_assert (sizeof (VstSpeakerArrangement) == 8);
static_assert (alignof (VstSpeakerProperties) <= alignof (VstSpeakerArrangement));

constexpr std::size_t getSpeakerArrangementSize (VstInt32 numChannels) noexcept
{
    return sizeof (VstSpeakerArrangement) + sizeof (VstSpeakerProperties) * (std::size_t) numChannels;
}

static_assert (getSpeakerArrangementSize (2) == 232);

inline VstSpeakerProperties* getSpeaker (VstSpeakerArrangement* arrangement, VstInt32 channel) noexcept
{
    auto* bytes = reinterpret_cast<unsigned char*> (arrangement) + sizeof (VstSpeakerArrangement);
    return reinterpret_cast<VstSpeakerProperties*> (bytes) + channel;
}

// Arrangement and speaker types of the layouts this plug-in offers.
enum VstSpeakerArrangementType : VstInt32
{
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1
};

enum VstSpeakerType : VstInt32
{
    kSpeakerM = 0,
    kSpeakerL = 1,
    kSpeakerR = 2
};

//==============================================================================
// What the plug-in is, answered to effGetPlugCategory.
enum VstPlugCategory : VstInt32
{
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpatializer,
    kPlugCategRoomFx,
    kPlugCategSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,

    kPlugCategMaxCount
};

// The host's answers to audioMasterGetCurrentProcessLevel.
enum VstProcessLevels : VstInt32
{
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser,           // message thread
    kVstProcessLevelRealtime,       // audio thread
    kVstProcessLevelPrefetch,
    kVstProcessLevelOffline         // rendering faster or slower than real time
};

//==============================================================================
// Records the base passes between host and deriving class without reading them.
struct VstEvents;
struct VstPinProperties;
struct VstParameterProperties;
struct VstPatchChunkInfo;
struct VstVariableIo;
struct VstAudioFile;
struct VstOfflineTask;
struct MidiProgramName;
struct MidiProgramCategory;
struct MidiKeyName;
struct VstFileSelect;
struct VstWindow;
