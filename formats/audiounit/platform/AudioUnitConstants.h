/*
 * Gives the AudioUnit and Component Manager interface numbers compile-time values, typed with the
 * aliases from AudioUnitABI.h, so the layer can compare and pass them without including the
 * platform SDK headers. auFourCharCode lets four-character IDs be written as their characters and
 * packed at compile time. Two static_asserts pin packed results to their expected numbers, so a
 * change in the packing order fails the build. Nothing here holds state or runs at startup.
 */
#pragma once

// The AudioUnit protocol's numbers under their platform names: status codes,
// scopes, property IDs, selectors and flags. The values are the platform's.

#include "AudioUnitABI.h"

// Packs its arguments with the first one at the top: a lands in bits 24–31 and d in bits 0–7. So
// ('l','r','s','t') gives 0x6C727374, the number the static_assert below checks. Being constexpr,
// it can initialize the constants in this header.
constexpr OSType auFourCharCode (char a, char b, char c, char d) noexcept
{
    // Each char goes through unsigned char before widening so that, where char is signed, a byte
    // of 0x80 or above is not sign-extended into the higher bytes, where it would be ORed over its
    // neighbours.
    return ((OSType) (unsigned char) a << 24) | ((OSType) (unsigned char) b << 16)
         | ((OSType) (unsigned char) c << 8) | (OSType) (unsigned char) d;
}

//==============================================================================
// Status codes
constexpr OSStatus noErr = 0;
constexpr OSStatus kAUBase_GenericError = -1;                 // a buffer list used in an invalid state; any unknown exception
constexpr OSStatus kAudio_UnimplementedError = -4;
constexpr OSStatus kAudio_ParamError = -50;
constexpr OSStatus kAudio_MemFullError = -108;
constexpr OSStatus kAudioUnitErr_Initialized = -10849;
constexpr OSStatus kAudioUnitErr_PropertyNotInUse = -10850;
constexpr OSStatus kAudioUnitErr_InvalidPropertyValue = -10851;
constexpr OSStatus kAudioUnitErr_PropertyNotWritable = -10865;
constexpr OSStatus kAudioUnitErr_InvalidScope = -10866;
constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
constexpr OSStatus kAudioUnitErr_FormatNotSupported = -10868;
constexpr OSStatus kAudioUnitErr_TooManyFramesToProcess = -10874;
constexpr OSStatus kAudioUnitErr_NoConnection = -10876;
constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;
constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
// Written as its 32-bit pattern. The cast turns that pattern into a negative OSStatus, unlike the
// codes above, which are written as negative literals.
constexpr OSStatus badComponentSelector = (OSStatus) 0x80008002;   // a selector nobody handles

//==============================================================================
// Scopes
constexpr AudioUnitScope kAudioUnitScope_Global = 0;
// A scope picks which set of elements a property or parameter call addresses. Global is 0, the
// value a zero-filled scope field reads as.
constexpr AudioUnitScope kAudioUnitScope_Input = 1;
constexpr AudioUnitScope kAudioUnitScope_Output = 2;
constexpr AudioUnitScope kAudioUnitScope_Group = 3;

//==============================================================================
// Property IDs
constexpr AudioUnitPropertyID kAudioUnitProperty_ClassInfo = 0;
constexpr AudioUnitPropertyID kAudioUnitProperty_MakeConnection = 1;
constexpr AudioUnitPropertyID kAudioUnitProperty_SampleRate = 2;
constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterList = 3;
constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterInfo = 4;
constexpr AudioUnitPropertyID kAudioUnitProperty_FastDispatch = 5;
constexpr AudioUnitPropertyID kAudioUnitProperty_CPULoad = 6;
constexpr AudioUnitPropertyID kAudioUnitProperty_StreamFormat = 8;
constexpr AudioUnitPropertyID kAudioUnitProperty_ElementCount = 11;
constexpr AudioUnitPropertyID kAudioUnitProperty_Latency = 12;
constexpr AudioUnitPropertyID kAudioUnitProperty_SupportedNumChannels = 13;
constexpr AudioUnitPropertyID kAudioUnitProperty_MaximumFramesPerSlice = 14;
constexpr AudioUnitPropertyID kAudioUnitProperty_SetExternalBuffer = 15;
constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterValueStrings = 16;
constexpr AudioUnitPropertyID kAudioUnitProperty_GetUIComponentList = 18;
constexpr AudioUnitPropertyID kAudioUnitProperty_AudioChannelLayout = 19;
constexpr AudioUnitPropertyID kAudioUnitProperty_TailTime = 20;
constexpr AudioUnitPropertyID kAudioUnitProperty_BypassEffect = 21;
constexpr AudioUnitPropertyID kAudioUnitProperty_LastRenderError = 22;
constexpr AudioUnitPropertyID kAudioUnitProperty_SetRenderCallback = 23;
constexpr AudioUnitPropertyID kAudioUnitProperty_FactoryPresets = 24;
constexpr AudioUnitPropertyID kAudioUnitProperty_ContextName = 25;
constexpr AudioUnitPropertyID kAudioUnitProperty_RenderQuality = 26;
constexpr AudioUnitPropertyID kAudioUnitProperty_HostCallbacks = 27;
constexpr AudioUnitPropertyID kAudioUnitProperty_InPlaceProcessing = 29;
constexpr AudioUnitPropertyID kAudioUnitProperty_ElementName = 30;
constexpr AudioUnitPropertyID kAudioUnitProperty_CocoaUI = 31;
constexpr AudioUnitPropertyID kAudioUnitProperty_SupportedChannelLayoutTags = 32;
constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterStringFromValue = 33;
constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterClumpName = 35;
constexpr AudioUnitPropertyID kAudioUnitProperty_PresentPreset = 36;
constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterValueFromString = 38;
constexpr AudioUnitPropertyID kAudioUnitProperty_IconLocation = 39;
constexpr AudioUnitPropertyID kAudioUnitProperty_ClassInfoFromDocument = 50;
constexpr AudioUnitPropertyID kAudioUnitProperty_ShouldAllocateBuffer = 51;
constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterHistoryInfo = 53;
constexpr AudioUnitPropertyID kAudioUnitProperty_NickName = 54;
// Unlike its neighbours, this ID is a four-character code, far above the small integers around it,
// so it cannot equal any of them.
constexpr AudioUnitPropertyID kAudioUnitProperty_LastRenderSampleTime = auFourCharCode ('l', 'r', 's', 't');
// Music-device properties start at 1000, clear of the AudioUnit property IDs above.
constexpr AudioUnitPropertyID kMusicDeviceProperty_InstrumentCount = 1000;
constexpr AudioUnitPropertyID kMusicDeviceProperty_MIDIXMLNames = 1006;

static_assert (kAudioUnitProperty_LastRenderSampleTime == 0x6C727374);

//==============================================================================
// Selectors of the component entries. The AudioUnit ones double as the
// elements of the fast-dispatch property that name a fast entry.
constexpr SInt16 kComponentOpenSelect = -1;
// The generic component entries are negative, while every AudioUnit and music-device selector
// below is positive, so no selector value belongs to both sets.
constexpr SInt16 kComponentCloseSelect = -2;
constexpr SInt16 kComponentCanDoSelect = -3;
constexpr SInt16 kComponentVersionSelect = -4;

constexpr SInt16 kAudioUnitInitializeSelect = 1;
constexpr SInt16 kAudioUnitUninitializeSelect = 2;
constexpr SInt16 kAudioUnitGetPropertyInfoSelect = 3;
constexpr SInt16 kAudioUnitGetPropertySelect = 4;
constexpr SInt16 kAudioUnitSetPropertySelect = 5;
constexpr SInt16 kAudioUnitGetParameterSelect = 6;
constexpr SInt16 kAudioUnitSetParameterSelect = 7;
constexpr SInt16 kAudioUnitResetSelect = 9;
constexpr SInt16 kAudioUnitAddPropertyListenerSelect = 10;
constexpr SInt16 kAudioUnitRemovePropertyListenerSelect = 11;
constexpr SInt16 kAudioUnitRenderSelect = 14;
constexpr SInt16 kAudioUnitAddRenderNotifySelect = 15;
constexpr SInt16 kAudioUnitRemoveRenderNotifySelect = 16;
constexpr SInt16 kAudioUnitScheduleParametersSelect = 17;
constexpr SInt16 kAudioUnitRemovePropertyListenerWithUserDataSelect = 18;

// Music-device selectors start at 0x101, which keeps them apart from the AudioUnit selectors 1 to
// 18 while still fitting in SInt16.
constexpr SInt16 kMusicDeviceMIDIEventSelect = 0x101;
constexpr SInt16 kMusicDeviceSysExSelect = 0x102;
constexpr SInt16 kMusicDevicePrepareInstrumentSelect = 0x103;
constexpr SInt16 kMusicDeviceReleaseInstrumentSelect = 0x104;
constexpr SInt16 kMusicDeviceStartNoteSelect = 0x105;
constexpr SInt16 kMusicDeviceStopNoteSelect = 0x106;

//==============================================================================
// Render action flags
constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_PreRender = 0x4;
// Each render action is its own bit, so several can be set in one flags word at once and tested
// with &.
constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_PostRender = 0x8;
constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_OutputIsSilence = 0x10;
constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_PostRenderError = 0x100;

//==============================================================================
// Stream formats and channel layouts
constexpr AudioFormatID kAudioFormatLinearPCM = auFourCharCode ('l', 'p', 'c', 'm');
// Format flags are single bits ORed together. Float, packed, non-interleaved samples give 0x1 |
// 0x8 | 0x20 = 0x29.
constexpr AudioFormatFlags kAudioFormatFlagIsFloat = 0x1;
constexpr AudioFormatFlags kAudioFormatFlagIsBigEndian = 0x2;
constexpr AudioFormatFlags kAudioFormatFlagIsPacked = 0x8;
constexpr AudioFormatFlags kAudioFormatFlagIsNonInterleaved = 0x20;

static_assert (kAudioFormatLinearPCM == 0x6C70636D);

// These two tags say that the layout is given by other fields of the layout rather than by the tag
// itself.
constexpr AudioChannelLayoutTag kAudioChannelLayoutTag_UseChannelDescriptions = 0;
constexpr AudioChannelLayoutTag kAudioChannelLayoutTag_UseChannelBitmap = 0x10000;
// A layout tag keeps a layout number in its high 16 bits and the channel count in its low 16. So
// Mono is 0x00640001 and Stereo 0x00650002, and tag & 0xFFFF reads back 1 and 2.
constexpr AudioChannelLayoutTag kAudioChannelLayoutTag_Mono = (100u << 16) | 1;
constexpr AudioChannelLayoutTag kAudioChannelLayoutTag_Stereo = (101u << 16) | 2;

//==============================================================================
// Component types
constexpr OSType kAudioUnitType_Effect = auFourCharCode ('a', 'u', 'f', 'x');

//==============================================================================
// Parameter descriptions
constexpr AudioUnitParameterUnit kAudioUnitParameterUnit_Generic = 0;

constexpr AudioUnitParameterOptions kAudioUnitParameterFlag_CFNameRelease = 1u << 4;     // the caller releases cfNameString
constexpr AudioUnitParameterOptions kAudioUnitParameterFlag_ValuesHaveStrings = 1u << 21;
constexpr AudioUnitParameterOptions kAudioUnitParameterFlag_IsHighResolution = 1u << 23;
constexpr AudioUnitParameterOptions kAudioUnitParameterFlag_HasCFNameString = 1u << 27;
constexpr AudioUnitParameterOptions kAudioUnitParameterFlag_IsReadable = 1u << 30;
// The u suffix makes these shifts unsigned, because 1 << 31 on a plain int would overflow into the
// sign bit. The flags are combined with | into one options word.
constexpr AudioUnitParameterOptions kAudioUnitParameterFlag_IsWritable = 1u << 31;

//==============================================================================
// Events a unit sends to the host's event listeners
constexpr AudioUnitEventType kAudioUnitEvent_ParameterValueChange = 0;
constexpr AudioUnitEventType kAudioUnitEvent_BeginParameterChangeGesture = 1;
constexpr AudioUnitEventType kAudioUnitEvent_EndParameterChangeGesture = 2;
constexpr AudioUnitEventType kAudioUnitEvent_PropertyChange = 3;

//==============================================================================
// Scheduled parameter events
constexpr AUParameterEventType kParameterEvent_Immediate = 1;
// The event types start at 1, so a zero-filled event type matches neither of them.
constexpr AUParameterEventType kParameterEvent_Ramped = 2;
