#pragma once

// An AudioUnit with the MIDI mix-in: the base of a unit that a host may send
// MIDI and notes to. It answers the instrument-count property and the MIDI
// fast entries, maps note on and off onto StartNote and StopNote, and routes
// the music-device selectors of the Component Manager entry.

#include "AUBase.h"
#include "AUMIDIBase.h"

class MusicDeviceBase : public AUBase,
                        public AUMIDIBase
{
public:
    // Message thread: the AUBase part, then the MIDI part with this unit as its owner.
    MusicDeviceBase (AudioComponentInstance inInstance, UInt32 numInputs, UInt32 numOutputs, UInt32 numGroups = 0);

    // Message thread: the instrument count (global scope), then AUBase's
    // properties, then the MIDI part's.
    OSStatus GetPropertyInfo (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                              UInt32& outDataSize, Boolean& outWritable) override;
    // As GetPropertyInfo; the fast-dispatch property also hands out the MIDI
    // event, start-note and stop-note entries of an instance opened through
    // the Component Manager.
    OSStatus GetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                          void* outData) override;
    OSStatus SetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                          const void* inData, UInt32 inDataSize) override;

    // The one overrider of the two bases' MIDI operations: the MIDI part's behaviour.
    OSStatus MIDIEvent (UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame) override;
    OSStatus SysEx (const UInt8* inData, UInt32 inLength) override;

    // Note on and off become StartNote and StopNote.
    OSStatus HandleNoteOn (UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame) override;
    OSStatus HandleNoteOff (UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame) override;

    // Note parameters {2, note, velocity} for any instrument, grouped by channel.
    virtual OSStatus NoteOnToStartNote (UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame);
    virtual OSStatus NoteOffToStopNote (UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame);
    // No instruments.
    virtual OSStatus GetInstrumentCount (UInt32& outInstCount) const;

    // The Component Manager's music-device selectors (MIDI, instruments,
    // notes); every other selector goes on to AUBase's dispatch.
    static OSStatus ComponentEntryDispatch (const ComponentParameters* params, MusicDeviceBase* This);
};

// The fast entries that the fast-dispatch property hands out for an instance
// opened through the Component Manager; the storage is the AUBase object.
// kAudio_ParamError for a null unit (and a null note-ID output or note
// parameters); whatever the operation throws becomes the status.
OSStatus MusicDeviceBaseFastMIDIEvent (void* inComponentStorage, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                                       UInt32 inOffsetSampleFrame);
OSStatus MusicDeviceBaseFastStartNote (void* inComponentStorage, MusicDeviceInstrumentID inInstrument,
                                       MusicDeviceGroupID inGroupID, NoteInstanceID* outNoteInstanceID,
                                       UInt32 inOffsetSampleFrame, const MusicDeviceNoteParams* inParams);
OSStatus MusicDeviceBaseFastStopNote (void* inComponentStorage, MusicDeviceGroupID inGroupID,
                                      NoteInstanceID inNoteInstanceID, UInt32 inOffsetSampleFrame);
