#pragma once

// The MIDI mix-in of an AudioUnit: turns MIDI events and system-exclusive
// messages sent to the unit into calls of one handler per kind of message,
// and answers the unit's MIDI name-document property. Every handler does
// nothing by default and returns 0; a unit overrides those it uses.
//
// MIDI calls arrive on the host's thread of choice, often the audio thread;
// the mix-in takes no lock and allocates nothing.

#include "formats/audiounit/platform/AudioUnitConstants.h"

class AUBase;

class AUMIDIBase
{
public:
    // The unit this part belongs to; it outlives the part.
    explicit AUMIDIBase (AUBase* inBase) noexcept : mAUBaseInstance (*inBase) {}
    virtual ~AUMIDIBase() = default;

    AUMIDIBase (const AUMIDIBase&) = delete;
    AUMIDIBase& operator= (const AUMIDIBase&) = delete;

    // A channel message: its kind (status & 0xF0) and channel (status & 0x0F)
    // go to HandleMidiEvent.
    virtual OSStatus MIDIEvent (UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame);
    // kAudioUnitErr_Uninitialized before the unit is initialized; else HandleSysEx.
    virtual OSStatus SysEx (const UInt8* inData, UInt32 inLength);

    // Message thread: the MIDI name-document property (global scope, element 0).
    virtual OSStatus DelegateGetPropertyInfo (AudioUnitPropertyID inID, AudioUnitScope inScope,
                                              AudioUnitElement inElement, UInt32& outDataSize, Boolean& outWritable);
    virtual OSStatus DelegateGetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                          void* outData);
    virtual OSStatus DelegateSetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                          const void* inData, UInt32 inDataSize);

    // kAudioUnitErr_Uninitialized before the unit is initialized; note on and
    // off (a note on with velocity 0 is a note off) to their handlers, the
    // rest to HandleNonNoteEvent.
    virtual OSStatus HandleMidiEvent (UInt8 inStatus, UInt8 inChannel, UInt8 inData1, UInt8 inData2,
                                      UInt32 inStartFrame);
    // Poly pressure, controllers (all sound off, reset, all notes off apart),
    // program change, channel pressure and pitch wheel to their handlers;
    // any other status answers 0.
    virtual OSStatus HandleNonNoteEvent (UInt8 inStatus, UInt8 inChannel, UInt8 inData1, UInt8 inData2,
                                         UInt32 inStartFrame);
    // The MIDI name document (none: kAudioUnitErr_InvalidProperty); outNameDocument may be null.
    virtual OSStatus GetXMLNames (CFURLRef* outNameDocument);

    virtual OSStatus HandleNoteOn (UInt8, UInt8, UInt8, UInt32)              { return noErr; }
    virtual OSStatus HandleNoteOff (UInt8, UInt8, UInt8, UInt32)             { return noErr; }
    virtual OSStatus HandleControlChange (UInt8, UInt8, UInt8, UInt32)       { return noErr; }
    virtual OSStatus HandlePitchWheel (UInt8, UInt8, UInt8, UInt32)          { return noErr; }
    virtual OSStatus HandleChannelPressure (UInt8, UInt8, UInt32)            { return noErr; }
    virtual OSStatus HandleProgramChange (UInt8, UInt8)                      { return noErr; }
    virtual OSStatus HandlePolyPressure (UInt8, UInt8, UInt8, UInt32)        { return noErr; }
    virtual OSStatus HandleResetAllControllers (UInt8)                       { return noErr; }
    virtual OSStatus HandleAllNotesOff (UInt8)                               { return noErr; }
    virtual OSStatus HandleAllSoundOff (UInt8)                               { return noErr; }
    virtual OSStatus HandleSysEx (const UInt8*, UInt32)                      { return noErr; }

    // The Component Manager's MIDI selectors (event, system exclusive);
    // kAudio_ParamError without a MIDI part, 0x80008002 for any other selector.
    static OSStatus ComponentEntryDispatch (const ComponentParameters* params, AUMIDIBase* This);

    AUBase& GetAudioUnit() const noexcept                                    { return mAUBaseInstance; }

private:
    AUBase& mAUBaseInstance;
};
