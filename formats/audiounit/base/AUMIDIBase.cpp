/*
 * Decodes MIDI channel messages into one handler call per kind and answers the MIDI name-document
 * property. MIDIEvent splits the status into kind and channel for HandleMidiEvent. HandleMidiEvent
 * refuses calls before initialization, routes note on and note off itself, and passes the rest to
 * HandleNonNoteEvent. The property delegates accept only the name-document address, and report the
 * property only when GetXMLNames succeeds. ComponentEntryDispatch maps the Component Manager's two
 * MIDI selectors onto MIDIEvent and SysEx.
 */
#include "AUMIDIBase.h"

#include "AUBase.h"

namespace
{
// Message kinds with the channel nibble cleared, compared against inStatus & 0xF0.
constexpr UInt8 kNoteOff = 0x80;
constexpr UInt8 kNoteOn = 0x90;
constexpr UInt8 kPolyPressure = 0xA0;
constexpr UInt8 kControlChange = 0xB0;
constexpr UInt8 kProgramChange = 0xC0;
constexpr UInt8 kChannelPressure = 0xD0;
constexpr UInt8 kPitchWheel = 0xE0;

// Controller numbers (data1 of a control change) that get handlers of their own instead of
// HandleControlChange.
constexpr UInt8 kAllSoundOff = 0x78;
constexpr UInt8 kResetAllControllers = 0x79;
constexpr UInt8 kAllNotesOff = 0x7B;

// The MIDI name document is one property of the global scope's element 0.
OSStatus checkNameDocumentAddress (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement)
{
    // Checked in this order, so a foreign property ID answers kAudioUnitErr_InvalidProperty
    // whatever its scope or element.
    if (inID != kMusicDeviceProperty_MIDIXMLNames)
        return kAudioUnitErr_InvalidProperty;

    if (inScope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidScope;

    return inElement == 0 ? noErr : kAudioUnitErr_InvalidElement;
}
} // namespace

OSStatus AUMIDIBase::MIDIEvent (UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame)
{
    // For example, status 0x93 gives kind 0x90 and channel 3. The casts keep the low 8 bits of
    // each data word. Initialization is checked in HandleMidiEvent, not here.
    return HandleMidiEvent ((UInt8) (inStatus & 0xF0), (UInt8) (inStatus & 0x0F), (UInt8) inData1, (UInt8) inData2,
                            inOffsetSampleFrame);
}

OSStatus AUMIDIBase::SysEx (const UInt8* inData, UInt32 inLength)
{
    if (! mAUBaseInstance.IsInitialized())
        return kAudioUnitErr_Uninitialized;

    return HandleSysEx (inData, inLength);
}

//==============================================================================
OSStatus AUMIDIBase::DelegateGetPropertyInfo (AudioUnitPropertyID inID, AudioUnitScope inScope,
                                              AudioUnitElement inElement, UInt32& outDataSize, Boolean& outWritable)
{
    if (const auto result = checkNameDocumentAddress (inID, inScope, inElement); result != noErr)
        return result;

    // Probes with a null pointer. The base GetXMLNames always fails, so the property exists only
    // when a subclass overrides it to succeed.
    if (GetXMLNames (nullptr) != noErr)
        return kAudioUnitErr_InvalidProperty;

    // The value is one CFURLRef and cannot be written.
    outDataSize = sizeof (CFURLRef);
    outWritable = false;
    return noErr;
}

OSStatus AUMIDIBase::DelegateGetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                          void* outData)
{
    if (const auto result = checkNameDocumentAddress (inID, inScope, inElement); result != noErr)
        return result;

    // outData receives one CFURLRef, the size that DelegateGetPropertyInfo reports.
    return GetXMLNames (static_cast<CFURLRef*> (outData));
}

OSStatus AUMIDIBase::DelegateSetProperty (AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, UInt32)
{
    // The name document is read-only and no other property is handled here, so every set is
    // refused.
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUMIDIBase::GetXMLNames (CFURLRef*)
{
    return kAudioUnitErr_InvalidProperty;
}

//==============================================================================
OSStatus AUMIDIBase::HandleMidiEvent (UInt8 inStatus, UInt8 inChannel, UInt8 inData1, UInt8 inData2, UInt32 inStartFrame)
{
    // Because the check sits here, a subclass calling HandleMidiEvent directly is also refused
    // before initialization.
    if (! mAUBaseInstance.IsInitialized())
        return kAudioUnitErr_Uninitialized;

    switch (inStatus)
    {
        case kNoteOff:
            return HandleNoteOff (inChannel, inData1, inData2, inStartFrame);

        case kNoteOn:
            // A note on with velocity 0 becomes a note off with release velocity 0. For example,
            // 0x93 0x3C 0x00 reaches HandleNoteOff (3, 0x3C, 0, frame).
            return inData2 == 0 ? HandleNoteOff (inChannel, inData1, 0, inStartFrame)
                                : HandleNoteOn (inChannel, inData1, inData2, inStartFrame);

        default:
            return HandleNonNoteEvent (inStatus, inChannel, inData1, inData2, inStartFrame);
    }
}

OSStatus AUMIDIBase::HandleNonNoteEvent (UInt8 inStatus, UInt8 inChannel, UInt8 inData1, UInt8 inData2,
                                         UInt32 inStartFrame)
{
    switch (inStatus)
    {
        case kPolyPressure:
            return HandlePolyPressure (inChannel, inData1, inData2, inStartFrame);

        case kControlChange:
            // For a control change, data1 is the controller number. 0x78, 0x79 and 0x7B go to
            // channel-only handlers, which drop data2 and the start frame. Every other controller
            // goes to HandleControlChange with both.
            switch (inData1)
            {
                case kAllSoundOff:          return HandleAllSoundOff (inChannel);
                case kResetAllControllers:  return HandleResetAllControllers (inChannel);
                case kAllNotesOff:          return HandleAllNotesOff (inChannel);
                default:                    return HandleControlChange (inChannel, inData1, inData2, inStartFrame);
            }

        case kProgramChange:
            // Program change and channel pressure carry one data byte, so inData2 is dropped.
            // Program change also drops the start frame.
            return HandleProgramChange (inChannel, inData1);

        case kChannelPressure:
            return HandleChannelPressure (inChannel, inData1, inStartFrame);

        case kPitchWheel:
            return HandlePitchWheel (inChannel, inData1, inData2, inStartFrame);

        // System messages (kind 0xF0) and any other unmatched kind are accepted and ignored.
        default:
            return noErr;
    }
}

//==============================================================================
OSStatus AUMIDIBase::ComponentEntryDispatch (const ComponentParameters* params, AUMIDIBase* This)
{
    // A null pointer is a parameter error before any argument is read.
    if (params == nullptr || This == nullptr)
        return kAudio_ParamError;

    switch (params->what)
    {
        case kMusicDeviceMIDIEventSelect:
            // Arguments 1 to 4 are status, data1, data2 and offset frame, in MIDIEvent's parameter
            // order.
            return This->MIDIEvent (getComponentArgument<UInt32> (*params, 1), getComponentArgument<UInt32> (*params, 2),
                                    getComponentArgument<UInt32> (*params, 3), getComponentArgument<UInt32> (*params, 4));

        case kMusicDeviceSysExSelect:
            // Argument 1 is the message bytes and argument 2 is their length.
            return This->SysEx (getComponentArgument<const UInt8*> (*params, 1), getComponentArgument<UInt32> (*params, 2));

        default:
            // Selectors other than the two MIDI ones are refused.
            return badComponentSelector;
    }
}
