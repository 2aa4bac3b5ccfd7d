/*
 * The music-device layer over AUBase and the MIDI mix-in. Property calls are answered here first,
 * then by AUBase; only a kAudioUnitErr_InvalidProperty from AUBase passes a call on to the MIDI
 * part's delegate. Note on and off arrive through AUMIDIBase and become StartNote and StopNote
 * with default note parameters. The Component Manager dispatch unpacks the music-device selectors
 * from the parameter block and hands every other selector to AUBase. Three free functions give
 * hosts a fast path that takes its arguments directly, without a parameter block.
 */
#include "MusicDeviceBase.h"

#include "AUEntryStatus.h"
#include "PropertyData.h"

#include <type_traits>

// These checks hold the fast entries to the platform's function-pointer types, so the pointers
// GetProperty writes out match the types the host calls through.
static_assert (std::is_same_v<decltype (&MusicDeviceBaseFastMIDIEvent), MusicDeviceMIDIEventProc>);
static_assert (std::is_same_v<decltype (&MusicDeviceBaseFastStartNote), MusicDeviceStartNoteProc>);
static_assert (std::is_same_v<decltype (&MusicDeviceBaseFastStopNote), MusicDeviceStopNoteProc>);

namespace
{
// Any instrument: the note is played by whatever the unit holds.
constexpr MusicDeviceInstrumentID kAnyInstrument = 0xFFFFFFFF;
} // namespace

// AUBase is built first, by base order, and AUMIDIBase then receives this unit as the owner its
// MIDI handling calls back into.
MusicDeviceBase::MusicDeviceBase (AudioComponentInstance inInstance, UInt32 numInputs, UInt32 numOutputs,
                                  UInt32 numGroups)
    : AUBase (inInstance, numInputs, numOutputs, numGroups),
      AUMIDIBase (this)
{
}

//==============================================================================
OSStatus MusicDeviceBase::GetPropertyInfo (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                           UInt32& outDataSize, Boolean& outWritable)
{
    // The instrument count is handled before AUBase is asked, so it takes precedence over whatever
    // AUBase reports for the same ID. Only global scope is accepted.
    if (inID == kMusicDeviceProperty_InstrumentCount)
    {
        if (inScope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;

        outDataSize = sizeof (UInt32);
        outWritable = false;
        return noErr;
    }

    // Only an unknown-property result falls through to the MIDI delegate; any other error from
    // AUBase, such as a wrong scope, is returned as is.
    const auto result = AUBase::GetPropertyInfo (inID, inScope, inElement, outDataSize, outWritable);
    return result == kAudioUnitErr_InvalidProperty
               ? DelegateGetPropertyInfo (inID, inScope, inElement, outDataSize, outWritable)
               : result;
}

OSStatus MusicDeviceBase::GetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                       void* outData)
{
    if (inID == kMusicDeviceProperty_InstrumentCount)
    {
        if (inScope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;

        UInt32 count = 0;
        const auto result = GetInstrumentCount (count);
        // The count is written even when GetInstrumentCount fails, so the host gets whatever count
        // holds (0 unless an override set it) along with the status.
        writePropertyValue (outData, count);
        return result;
    }

    if (inID == kAudioUnitProperty_FastDispatch)
    {
        // The fast entries treat their storage as the AUBase object, as ComponentEntryPoint::Open
        // hands it to the host. Instances opened any other way see this property as unknown.
        if (GetInstanceKind() != kComponentMgrInstance)
            return kAudioUnitErr_InvalidProperty;

        // The element names the entry wanted. A selector without a fast entry, SysEx for example,
        // gives kAudioUnitErr_InvalidElement.
        switch (inElement)
        {
            case kMusicDeviceMIDIEventSelect:  writePropertyValue (outData, &MusicDeviceBaseFastMIDIEvent); return noErr;
            case kMusicDeviceStartNoteSelect:  writePropertyValue (outData, &MusicDeviceBaseFastStartNote); return noErr;
            case kMusicDeviceStopNoteSelect:   writePropertyValue (outData, &MusicDeviceBaseFastStopNote); return noErr;
            default:                           return kAudioUnitErr_InvalidElement;
        }
    }

    const auto result = AUBase::GetProperty (inID, inScope, inElement, outData);
    return result == kAudioUnitErr_InvalidProperty ? DelegateGetProperty (inID, inScope, inElement, outData) : result;
}

OSStatus MusicDeviceBase::SetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                       const void* inData, UInt32 inDataSize)
{
    // Nothing is set here: AUBase goes first, and only an unknown-property result reaches the MIDI
    // delegate.
    const auto result = AUBase::SetProperty (inID, inScope, inElement, inData, inDataSize);
    return result == kAudioUnitErr_InvalidProperty ? DelegateSetProperty (inID, inScope, inElement, inData, inDataSize)
                                                   : result;
}

//==============================================================================
OSStatus MusicDeviceBase::MIDIEvent (UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame)
{
    // A call that comes in through an AUBase pointer, as from the fast MIDI entry, also lands here
    // and reaches the MIDI part's handling.
    return AUMIDIBase::MIDIEvent (inStatus, inData1, inData2, inOffsetSampleFrame);
}

OSStatus MusicDeviceBase::SysEx (const UInt8* inData, UInt32 inLength)
{
    return AUMIDIBase::SysEx (inData, inLength);
}

OSStatus MusicDeviceBase::HandleNoteOn (UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame)
{
    return NoteOnToStartNote (inChannel, inNoteNumber, inVelocity, inStartFrame);
}

OSStatus MusicDeviceBase::HandleNoteOff (UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame)
{
    return NoteOffToStopNote (inChannel, inNoteNumber, inVelocity, inStartFrame);
}

OSStatus MusicDeviceBase::NoteOnToStartNote (UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame)
{
    // Zero-initialised, so every field past pitch and velocity is 0. For example, note 60 at
    // velocity 100 on channel 3 becomes mPitch 60.0 and mVelocity 100.0 with group 3.
    MusicDeviceNoteParams params {};
    params.argCount = 2;
    params.mPitch = (Float32) inNoteNumber;
    params.mVelocity = (Float32) inVelocity;
    // A null note-ID output is passed, so StartNote overrides must accept null here, although the
    // Component Manager and fast paths reject it.
    return StartNote (kAnyInstrument, inChannel, nullptr, inStartFrame, params);
}

OSStatus MusicDeviceBase::NoteOffToStopNote (UInt8 inChannel, UInt8 inNoteNumber, UInt8, UInt32 inStartFrame)
{
    // The release velocity is dropped. The channel becomes the group and the note number is passed
    // as the note instance ID.
    return StopNote (inChannel, inNoteNumber, inStartFrame);
}

OSStatus MusicDeviceBase::GetInstrumentCount (UInt32& outInstCount) const
{
    outInstCount = 0;
    return noErr;
}

//==============================================================================
OSStatus MusicDeviceBase::ComponentEntryDispatch (const ComponentParameters* params, MusicDeviceBase* This)
{
    // A null block or unit is rejected before any selector is read.
    if (params == nullptr || This == nullptr)
        return kAudio_ParamError;

    switch (params->what)
    {
        // ComponentEntryPoint already sends these two selectors to AUMIDIBase itself; this case
        // covers a call made straight into this dispatch.
        case kMusicDeviceMIDIEventSelect:
        case kMusicDeviceSysExSelect:
            return AUMIDIBase::ComponentEntryDispatch (params, This);

        case kMusicDevicePrepareInstrumentSelect:
            return This->PrepareInstrument (getComponentArgument<MusicDeviceInstrumentID> (*params, 1));

        case kMusicDeviceReleaseInstrumentSelect:
            return This->ReleaseInstrument (getComponentArgument<MusicDeviceInstrumentID> (*params, 1));

        case kMusicDeviceStartNoteSelect:
        {
            // Both pointers are checked before initialisation, so a null one gives
            // kAudio_ParamError even on a unit that is not initialised.
            auto* noteID = getComponentArgument<NoteInstanceID*> (*params, 3);
            auto* noteParams = getComponentArgument<const MusicDeviceNoteParams*> (*params, 5);

            if (noteID == nullptr || noteParams == nullptr)
                return kAudio_ParamError;

            // StartNote is refused until the unit is initialised; StopNote below makes no such
            // check.
            if (! This->IsInitialized())
                return kAudioUnitErr_Uninitialized;

            // The arguments, in order: 1 instrument, 2 group, 3 note-ID output, 4 start offset, 5
            // note parameters.
            return This->StartNote (getComponentArgument<MusicDeviceInstrumentID> (*params, 1),
                                    getComponentArgument<MusicDeviceGroupID> (*params, 2), noteID,
                                    getComponentArgument<UInt32> (*params, 4), *noteParams);
        }

        case kMusicDeviceStopNoteSelect:
            return This->StopNote (getComponentArgument<MusicDeviceGroupID> (*params, 1),
                                   getComponentArgument<NoteInstanceID> (*params, 2),
                                   getComponentArgument<UInt32> (*params, 3));

        default:
            // Every selector not listed here, render and properties included, goes to AUBase's
            // dispatch.
            return AUBase::ComponentEntryDispatch (params, This);
    }
}

//==============================================================================
OSStatus MusicDeviceBaseFastMIDIEvent (void* inComponentStorage, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                                       UInt32 inOffsetSampleFrame)
{
    // Unlike ComponentEntryPoint::Dispatch, no call hold is taken on these fast paths, and none of
    // them checks that the unit is initialised.
    if (inComponentStorage == nullptr)
        return kAudio_ParamError;

    return AUCallReturningStatus ([&]
    {
        return static_cast<AUBase*> (inComponentStorage)->MIDIEvent (inStatus, inData1, inData2, inOffsetSampleFrame);
    });
}

OSStatus MusicDeviceBaseFastStartNote (void* inComponentStorage, MusicDeviceInstrumentID inInstrument,
                                       MusicDeviceGroupID inGroupID, NoteInstanceID* outNoteInstanceID,
                                       UInt32 inOffsetSampleFrame, const MusicDeviceNoteParams* inParams)
{
    // Only null pointers are rejected. The note parameters are passed on by reference, after being
    // checked for null.
    if (inComponentStorage == nullptr || outNoteInstanceID == nullptr || inParams == nullptr)
        return kAudio_ParamError;

    return AUCallReturningStatus ([&]
    {
        return static_cast<AUBase*> (inComponentStorage)->StartNote (inInstrument, inGroupID, outNoteInstanceID,
                                                                     inOffsetSampleFrame, *inParams);
    });
}

OSStatus MusicDeviceBaseFastStopNote (void* inComponentStorage, MusicDeviceGroupID inGroupID,
                                      NoteInstanceID inNoteInstanceID, UInt32 inOffsetSampleFrame)
{
    if (inComponentStorage == nullptr)
        return kAudio_ParamError;

    return AUCallReturningStatus ([&]
    {
        return static_cast<AUBase*> (inComponentStorage)->StopNote (inGroupID, inNoteInstanceID, inOffsetSampleFrame);
    });
}
