/*
 * Declares the binary record a VST2 plug-in hands to its host, the function-pointer types stored
 * in it, and the opcode numbers both sides exchange. The host reaches the plug-in only through the
 * record's callbacks. The plug-in reaches the host only through audioMasterCallback. The record's
 * object field leads back to the AudioEffect instance. Because the record crosses a compiled
 * boundary, its field order and padding must not change; the offset assertions turn any change
 * into a build failure. The opcode enums count up by position, and scattered assertions pin sample
 * values so an inserted or removed entry is caught.
 */
#pragma once

// The VST2 plug-in record, the host callback and the protocol's numbers.
// The record's layout is shared with hosts compiled elsewhere, so every field
// offset is pinned at compile time for both the 64-bit and the 32-bit build.

#include <cstddef>
#include <cstdint>

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;   // pointer-size signed integer of the protocol

// Declared ahead because the callback types below take an AEffect* before the struct itself is
// defined.
struct AEffect;

// The host's one entry for everything the plug-in asks of it (host opcodes
// below); always called with the instance's record, never with its object.
using audioMasterCallback = VstIntPtr (*) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                           VstIntPtr value, void* ptr, float opt);

// The plain functions that the record hands to the host.
using AEffectDispatcherProc = VstIntPtr (*) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                             VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*) (AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*) (AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*) (AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*) (AEffect* effect, VstInt32 index);

// Builds a four-character code as a big-endian 32-bit number ('VstP' and the like).
constexpr VstInt32 vstFourCharCode (char a, char b, char c, char d) noexcept
{
    // Each char goes through unsigned char first, so a byte with its top bit set is not
    // sign-extended into the higher bytes. The shifts are done on uint32 so that 'V' << 24 cannot
    // overflow a signed int. Example: 'V','s','t','P' gives 0x56000000 | 0x730000 | 0x7400 | 0x50
    // = 0x56737450, as the assertion below checks.
    return (VstInt32) (((std::uint32_t) (unsigned char) a << 24) | ((std::uint32_t) (unsigned char) b << 16)
                       | ((std::uint32_t) (unsigned char) c << 8) | (std::uint32_t) (unsigned char) d);
}

// The AudioEffect constructor writes this value into the record's magic field.
constexpr VstInt32 kEffectMagic = vstFourCharCode ('V', 's', 't', 'P');
// The constructor puts this value into uniqueID, so a plug-in that never calls setUniqueID reports
// this code.
constexpr VstInt32 kEffectDefaultUniqueID = vstFourCharCode ('N', 'o', 'E', 'f');   // until setUniqueID
// The base dispatcher returns this constant for effIdentify.
constexpr VstInt32 kEffectIdentifyAnswer = vstFourCharCode ('N', 'v', 'E', 'f');    // answer to effIdentify
constexpr VstInt32 kVstVersion = 2400;                                              // protocol version we speak

// These pin the three codes to fixed numbers, so any change to vstFourCharCode's byte order fails
// the build instead of changing what the host sees.
static_assert (kEffectMagic == 0x56737450);
static_assert (kEffectDefaultUniqueID == 0x4E6F4566);
static_assert (kEffectIdentifyAnswer == 0x4E764566);

//==============================================================================
struct AEffect
{
    // This field sits at offset 0 in both builds.
    VstInt32 magic;                                   // kEffectMagic
    // The constructor sets this to dispatchEffect. It recovers the instance from object, forwards
    // the call, and after effClose deletes the instance and returns 1.
    AEffectDispatcherProc dispatcher;
    // The constructor points this at a forwarder to AudioEffect::process, whose default does
    // nothing.
    AEffectProcessProc process;                       // accumulating process, outdated
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;

    // numPrograms and numParams are copied from the constructor's arguments. numInputs and
    // numOutputs start at 1 and 2 and are changed through setNumInputs and setNumOutputs.
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // This starts as effFlagsCanReplacing alone. setFlag changes one bit at a time and keeps the
    // others.
    VstInt32 flags;                                   // effFlags bits

    VstIntPtr resvd1;                                 // the host's, zeroed by the plug-in
    // Like resvd1, this is pointer-size, so its offset differs between the two builds.
    VstIntPtr resvd2;

    // setInitialDelay writes this field; it stays 0 from the constructor's memset until then.
    VstInt32 initialDelay;                            // latency in samples
    // setRealtimeQualities and setOfflineQualities write these two fields; both start at 0.
    VstInt32 realQualities;
    VstInt32 offQualities;
    // The constructor sets this to 1.0f.
    float ioRatio;

    // getInstance casts this back to AudioEffect*. A null record yields no instance, and each
    // callback then gives its neutral answer.
    void* object;                                     // the AudioEffect behind this record
    void* user;                                       // the host's own use

    VstInt32 uniqueID;
    // The constructor sets this to 1.
    VstInt32 version;

    // Both point at forwarders into the instance, through the same getInstance lookup as the other
    // callbacks.
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;

    // This padding brings the record to 192 bytes on 64-bit and 144 on 32-bit. The constructor's
    // memset zeroes it with everything else.
    char future[56];
};

#if INTPTR_MAX == INT64_MAX
// On 64-bit, pointers and VstIntPtr take 8 bytes. flags ends at 60, so 4 padding bytes put resvd1
// at 64. ioRatio ends at 96, so object follows with no gap. future ends at 136 + 56 = 192.
static_assert (sizeof (AEffect) == 192);
static_assert (offsetof (AEffect, magic) == 0);
static_assert (offsetof (AEffect, dispatcher) == 8);
static_assert (offsetof (AEffect, process) == 16);
static_assert (offsetof (AEffect, setParameter) == 24);
static_assert (offsetof (AEffect, getParameter) == 32);
static_assert (offsetof (AEffect, numPrograms) == 40);
static_assert (offsetof (AEffect, numParams) == 44);
static_assert (offsetof (AEffect, numInputs) == 48);
static_assert (offsetof (AEffect, numOutputs) == 52);
static_assert (offsetof (AEffect, flags) == 56);
static_assert (offsetof (AEffect, resvd1) == 64);
static_assert (offsetof (AEffect, resvd2) == 72);
static_assert (offsetof (AEffect, initialDelay) == 80);
static_assert (offsetof (AEffect, realQualities) == 84);
static_assert (offsetof (AEffect, offQualities) == 88);
static_assert (offsetof (AEffect, ioRatio) == 92);
static_assert (offsetof (AEffect, object) == 96);
static_assert (offsetof (AEffect, user) == 104);
static_assert (offsetof (AEffect, uniqueID) == 112);
static_assert (offsetof (AEffect, version) == 116);
static_assert (offsetof (AEffect, processReplacing) == 120);
static_assert (offsetof (AEffect, processDoubleReplacing) == 128);
static_assert (offsetof (AEffect, future) == 136);
#elif INTPTR_MAX == INT32_MAX
// On 32-bit every field is 4 bytes and none needs padding. The 22 fields before future fill 22 × 4
// = 88 bytes, and 88 + 56 = 144.
static_assert (sizeof (AEffect) == 144);
static_assert (offsetof (AEffect, magic) == 0);
static_assert (offsetof (AEffect, dispatcher) == 4);
static_assert (offsetof (AEffect, process) == 8);
static_assert (offsetof (AEffect, setParameter) == 12);
static_assert (offsetof (AEffect, getParameter) == 16);
static_assert (offsetof (AEffect, numPrograms) == 20);
static_assert (offsetof (AEffect, numParams) == 24);
static_assert (offsetof (AEffect, numInputs) == 28);
static_assert (offsetof (AEffect, numOutputs) == 32);
static_assert (offsetof (AEffect, flags) == 36);
static_assert (offsetof (AEffect, resvd1) == 40);
static_assert (offsetof (AEffect, resvd2) == 44);
static_assert (offsetof (AEffect, initialDelay) == 48);
static_assert (offsetof (AEffect, realQualities) == 52);
static_assert (offsetof (AEffect, offQualities) == 56);
static_assert (offsetof (AEffect, ioRatio) == 60);
static_assert (offsetof (AEffect, object) == 64);
static_assert (offsetof (AEffect, user) == 68);
static_assert (offsetof (AEffect, uniqueID) == 72);
static_assert (offsetof (AEffect, version) == 76);
static_assert (offsetof (AEffect, processReplacing) == 80);
static_assert (offsetof (AEffect, processDoubleReplacing) == 84);
static_assert (offsetof (AEffect, future) == 88);
#else
#error "The VST2 record is defined for 32-bit and 64-bit pointers only"
#endif

//==============================================================================
// Bits of AEffect::flags.
enum VstAEffectFlags : VstInt32
{
    // These are single bits so they can be combined in flags. The AudioEffect setters turn each
    // one on or off through setFlag.
    effFlagsHasEditor          = 1 << 0,
    effFlagsHasClip            = 1 << 1,
    effFlagsHasVu              = 1 << 2,
    effFlagsCanMono            = 1 << 3,
    effFlagsCanReplacing       = 1 << 4,
    // When set, the host exchanges state through effGetChunk and effSetChunk.
    effFlagsProgramChunks      = 1 << 5,    // state travels as one opaque chunk
    // Bits 6 and 7 have no name in this enum.
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,    // no tail
    effFlagsExtIsAsync         = 1 << 10,
    effFlagsExtHasBuffer       = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12
};

//==============================================================================
// Dispatcher opcodes: what the host asks of the plug-in. The outdated ones
// keep their numbers so that every opcode has a name; the base answers 0.
enum AEffectOpcodes : VstInt32
{
    // The entries count up from 0 by position, so the trailing numbers only hold while no entry is
    // inserted, removed or reordered.
    effOpen = 0,
    effClose,                       // 1
    effSetProgram,                  // 2
    effGetProgram,                  // 3
    effSetProgramName,              // 4
    effGetProgramName,              // 5
    effGetParamLabel,               // 6
    effGetParamDisplay,             // 7
    effGetParamName,                // 8
    effGetVu,                       // 9, outdated
    effSetSampleRate,               // 10
    effSetBlockSize,                // 11
    effMainsChanged,                // 12
    effEditGetRect,                 // 13
    effEditOpen,                    // 14
    effEditClose,                   // 15
    effEditDraw,                    // 16, outdated
    effEditMouse,                   // 17, outdated
    effEditKey,                     // 18, outdated
    effEditIdle,                    // 19
    effEditTop,                     // 20, outdated
    effEditSleep,                   // 21, outdated
    effIdentify,                    // 22, outdated but answered
    // For both chunk opcodes, a non-zero index selects a single program instead of the whole bank.
    effGetChunk,                    // 23
    effSetChunk,                    // 24

    // This doubles as the first number of the extended set, which AEffectXOpcodes continues.
    effNumOpcodes                   // 25: first opcode of the extended set
};

enum AEffectXOpcodes : VstInt32
{
    // The extended set continues the numbering from 25. AudioEffectX::dispatcher handles its
    // entries and passes every other opcode to the base dispatcher.
    effProcessEvents = effNumOpcodes,   // 25
    effCanBeAutomated,                  // 26
    effString2Parameter,                // 27
    effGetNumProgramCategories,         // 28, outdated
    effGetProgramNameIndexed,           // 29
    effCopyProgram,                     // 30, outdated
    effConnectInput,                    // 31, outdated
    effConnectOutput,                   // 32, outdated
    effGetInputProperties,              // 33
    effGetOutputProperties,             // 34
    effGetPlugCategory,                 // 35
    effGetCurrentPosition,              // 36, outdated
    effGetDestinationBuffer,            // 37, outdated
    effOfflineNotify,                   // 38
    effOfflinePrepare,                  // 39
    effOfflineRun,                      // 40
    effProcessVarIo,                    // 41
    effSetSpeakerArrangement,           // 42
    effSetBlockSizeAndSampleRate,       // 43, outdated
    effSetBypass,                       // 44
    effGetEffectName,                   // 45
    effGetErrorText,                    // 46, outdated
    effGetVendorString,                 // 47
    effGetProductString,                // 48
    effGetVendorVersion,                // 49
    effVendorSpecific,                  // 50
    effCanDo,                           // 51
    effGetTailSize,                     // 52
    effIdle,                            // 53, outdated
    effGetIcon,                         // 54, outdated
    effSetViewPosition,                 // 55, outdated
    effGetParameterProperties,          // 56
    effKeysRequired,                    // 57, outdated
    effGetVstVersion,                   // 58
    effEditKeyDown,                     // 59
    effEditKeyUp,                       // 60
    effSetEditKnobMode,                 // 61
    effGetMidiProgramName,              // 62
    effGetCurrentMidiProgram,           // 63
    effGetMidiProgramCategory,          // 64
    effHasMidiProgramsChanged,          // 65
    effGetMidiKeyName,                  // 66
    effBeginSetProgram,                 // 67
    effEndSetProgram,                   // 68
    effGetSpeakerArrangement,           // 69
    effShellGetNextPlugin,              // 70
    effStartProcess,                    // 71
    effStopProcess,                     // 72
    effSetTotalSampleToProcess,         // 73
    effSetPanLaw,                       // 74
    effBeginLoadBank,                   // 75
    effBeginLoadProgram,                // 76
    effSetProcessPrecision,             // 77
    effGetNumMidiInputChannels,         // 78
    effGetNumMidiOutputChannels,        // 79

    // Everything from this value up falls into the dispatchers' default branches, which answer 0.
    effNumXOpcodes                      // 80: first opcode nobody answers
};

// These spot checks make an inserted or dropped entry in either opcode enum fail the build.
static_assert (effGetChunk == 23 && effSetChunk == 24);
static_assert (effGetPlugCategory == 35 && effGetVstVersion == 58 && effGetNumMidiOutputChannels == 79);

//==============================================================================
// Host opcodes: what the plug-in asks of the host through audioMasterCallback.
enum AudioMasterOpcodes : VstInt32
{
    // These numbers go out through callHost, which passes the record's address along with them.
    audioMasterAutomate = 0,
    audioMasterVersion,                         // 1
    audioMasterCurrentId,                       // 2
    audioMasterIdle,                            // 3
    audioMasterPinConnected,                    // 4
    // This placeholder only keeps the numbering of the entries after it in place.
    audioMasterUnused5,                         // 5, never sent
    audioMasterWantMidi,                        // 6
    audioMasterGetTime,                         // 7
    audioMasterProcessEvents,                   // 8, never sent by the base
    audioMasterSetTime,                         // 9, never sent
    audioMasterTempoAt,                         // 10
    audioMasterGetNumAutomatableParameters,     // 11
    audioMasterGetParameterQuantization,        // 12
    audioMasterIOChanged,                       // 13
    audioMasterNeedIdle,                        // 14
    audioMasterSizeWindow,                      // 15
    audioMasterGetSampleRate,                   // 16
    audioMasterGetBlockSize,                    // 17
    audioMasterGetInputLatency,                 // 18
    audioMasterGetOutputLatency,                // 19
    audioMasterGetPreviousPlug,                 // 20
    audioMasterGetNextPlug,                     // 21
    audioMasterWillReplaceOrAccumulate,         // 22
    audioMasterGetCurrentProcessLevel,          // 23
    audioMasterGetAutomationState,              // 24
    audioMasterOfflineStart,                    // 25
    audioMasterOfflineRead,                     // 26
    audioMasterOfflineWrite,                    // 27
    audioMasterOfflineGetCurrentPass,           // 28
    audioMasterOfflineGetCurrentMetaPass,       // 29
    audioMasterSetOutputSampleRate,             // 30
    audioMasterGetOutputSpeakerArrangement,     // 31
    audioMasterGetVendorString,                 // 32
    audioMasterGetProductString,                // 33
    audioMasterGetVendorVersion,                // 34
    audioMasterVendorSpecific,                  // 35
    audioMasterSetIcon,                         // 36, never sent
    audioMasterCanDo,                           // 37
    audioMasterGetLanguage,                     // 38
    audioMasterOpenWindow,                      // 39
    audioMasterCloseWindow,                     // 40
    audioMasterGetDirectory,                    // 41
    audioMasterUpdateDisplay,                   // 42
    audioMasterBeginEdit,                       // 43
    audioMasterEndEdit,                         // 44
    audioMasterOpenFileSelector,                // 45
    audioMasterCloseFileSelector,               // 46
    audioMasterEditFile,                        // 47, never sent
    audioMasterGetChunkFile,                    // 48
    audioMasterGetInputSpeakerArrangement,      // 49

    // This is a count only; no host opcode has this number.
    audioMasterNumOpcodes                       // 50
};

// These pin sample host opcodes so that a shifted entry fails the build.
static_assert (audioMasterGetTime == 7 && audioMasterSizeWindow == 15 && audioMasterGetCurrentProcessLevel == 23);
static_assert (audioMasterCanDo == 37 && audioMasterBeginEdit == 43 && audioMasterGetInputSpeakerArrangement == 49);
