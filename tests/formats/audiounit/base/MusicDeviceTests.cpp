// The MIDI base and the music device: messages routed to their handlers,
// the music-device properties, the Component Manager's music-device
// selectors and the MIDI fast entries.

#include "TestDevice.h"
#include "TestUnit.h"

#include "formats/audiounit/base/ComponentEntry.h"

#include <gtest/gtest.h>

namespace
{
// Packs one argument into the integer slot a ParameterBlock carries, through makeComponentSlot,
// whatever its type: integers, floats and pointers alike.
template <typename T>
std::intptr_t slot (T value)
{
    return makeComponentSlot (value);
}
} // namespace

TEST (AuMusicDevice, MidiMessagesReachTheirHandlers)
{
    OpenedUnit<TestDevice> device;

    // Before DoInitialize both MIDI entries refuse with kAudioUnitErr_Uninitialized.
    EXPECT_EQ (device->MIDIEvent (0x90, 60, 100, 0), kAudioUnitErr_Uninitialized);
    EXPECT_EQ (device->SysEx (nullptr, 0), kAudioUnitErr_Uninitialized);
    ASSERT_EQ (device->DoInitialize(), noErr);

    // Each row gives a status byte, two data bytes and the one log line expected, or null when no
    // handler may run; the low nibble of the status is the channel, so 0xEF logs channel 15.
    struct Message { UInt32 status, data1, data2; const char* handled; };
    // Note on 0x90 starts a note for any instrument, 4294967295, with argCount 2, pitch 60 and
    // velocity 100; 0x85 is a note off whose release velocity 30 is not passed on; controller 0x7B
    // goes to AllNotesOff while 0x7A stays a plain ControlChange.
    const Message messages[] = {
        { 0x90, 60, 100, "StartNote 4294967295 0 7 2 60 100" },   // any instrument, group = channel
        { 0x93, 61, 0, "StopNote 3 61 7" },                       // velocity 0 is a note off
        { 0x85, 62, 30, "StopNote 5 62 7" },
        { 0xA1, 64, 20, "PolyPressure 1 64 20 7" },
        { 0xB2, 0x7B, 0, "AllNotesOff 2" },
        { 0xB2, 0x7A, 1, "ControlChange 2 122 1 7" },
        { 0xB0, 0x78, 0, "AllSoundOff 0" },
        { 0xB0, 0x79, 0, "ResetAllControllers 0" },
        { 0xC5, 7, 0, "ProgramChange 5 7" },
        { 0xD6, 90, 0, "ChannelPressure 6 90 7" },
        { 0xEF, 0, 64, "PitchWheel 15 0 64 7" },
        { 0xF0, 1, 2, nullptr },                                  // not a channel message: nobody
    };

    for (const auto& m : messages)
    {
        device->log.clear();
        // Every message uses offset 7, which shows up in the log of each handler that takes a
        // sample offset.
        EXPECT_EQ (device->MIDIEvent (m.status, m.data1, m.data2, 7), noErr) << std::hex << m.status;
        EXPECT_EQ (device->log, m.handled != nullptr ? std::vector<std::string> { m.handled } : std::vector<std::string>())
            << std::hex << m.status;
    }

    const UInt8 sysEx[] = { 0xF0, 0x01, 0xF7 };
    device->log.clear();
    // The SysEx handler gets the data, logged as its first byte 240, and the length 3.
    EXPECT_EQ (device->SysEx (sysEx, 3), noErr);
    EXPECT_EQ (device->log, std::vector<std::string> { "SysEx 240 3" });
}

TEST (AuMusicDevice, InstrumentCountAndMidiNameProperties)
{
    OpenedUnit<TestDevice> device;
    UInt32 size = 0, count = 99;
    Boolean writable = true;

    // The instrument count is a read-only UInt32 that reads 0 here; only the global scope has it.
    EXPECT_EQ (device->DispatchGetPropertyInfo (kMusicDeviceProperty_InstrumentCount, kAudioUnitScope_Global, 0, size, writable), noErr);
    EXPECT_EQ (size, 4u);
    EXPECT_FALSE (writable);
    EXPECT_EQ (device->DispatchGetProperty (kMusicDeviceProperty_InstrumentCount, kAudioUnitScope_Global, 0, &count), noErr);
    EXPECT_EQ (count, 0u);
    EXPECT_EQ (device->DispatchGetProperty (kMusicDeviceProperty_InstrumentCount, kAudioUnitScope_Input, 0, &count),
               kAudioUnitErr_InvalidScope);

    struct Case { AudioUnitScope scope; AudioUnitElement element; OSStatus status; };
    // Element 0 is valid but the unit has no name document, so that case fails with the property
    // error rather than an element or scope error.
    for (auto c : { Case { kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidProperty },   // no name document
                    Case { kAudioUnitScope_Global, 1, kAudioUnitErr_InvalidElement },
                    Case { kAudioUnitScope_Input, 0, kAudioUnitErr_InvalidScope } })
    {
        EXPECT_EQ (device->DispatchGetPropertyInfo (kMusicDeviceProperty_MIDIXMLNames, c.scope, c.element, size, writable), c.status);
        CFURLRef names = nullptr;
        // The get must give the same status as the information query for each case.
        EXPECT_EQ (statusOf ([&] { return device->DispatchGetProperty (kMusicDeviceProperty_MIDIXMLNames, c.scope, c.element, &names); }),
                   c.status);
    }

    // The MIDI part sets nothing.
    const UInt32 value = 1;
    // Setting the MIDI name property is refused as an unknown property.
    EXPECT_EQ (device->DispatchSetProperty (kMusicDeviceProperty_MIDIXMLNames, kAudioUnitScope_Global, 0, &value, 4),
               kAudioUnitErr_InvalidProperty);
}

TEST (AuMusicDevice, ComponentManagerSelectorsAreRoutedWithTheirArguments)
{
    using Entry = ComponentEntryPoint<TestDevice>;
    const auto handle = TestHost::makeInstance();
    const int liveBefore = TestDevice::live;

    ParameterBlock open (kComponentOpenSelect, {}, handle);
    ASSERT_EQ (Entry::Dispatch (&open.get(), nullptr), noErr);
    void* storage = TestHost::instance (handle).storage;
    ASSERT_NE (storage, nullptr);
    EXPECT_EQ (TestDevice::live, liveBefore + 1);

    // Under the Component Manager the storage pointer is the unit's AUBase, so it can be cast down
    // to the test device.
    auto& device = static_cast<TestDevice&> (*static_cast<AUBase*> (storage));
    EXPECT_EQ (device.GetInstanceKind(), ComponentBase::kComponentMgrInstance);

    const auto call = [&] (SInt16 selector, std::vector<std::intptr_t> arguments)
    {
        ParameterBlock block (selector, std::move (arguments), handle);
        return Entry::Dispatch (&block.get(), storage);
    };

    // A float argument travels in the low half of its slot (stored before
    // initialisation, while the element takes new IDs).
    EXPECT_EQ (call (kAudioUnitSetParameterSelect, { slot (0u), slot (kAudioUnitScope_Input), slot (0u), slot (0.75f), slot (0u) }), noErr);
    Float32 value = 0.0f;
    EXPECT_EQ (call (kAudioUnitGetParameterSelect, { slot (0u), slot (kAudioUnitScope_Input), slot (0u), slot (&value) }), noErr);
    EXPECT_EQ (value, 0.75f);

    NoteInstanceID note = 0;
    MusicDeviceNoteParams params {};
    params.argCount = 2;
    params.mPitch = 64.0f;
    params.mVelocity = 90.0f;

    // Starting a note needs an initialized unit; the MIDI and note calls below succeed only after
    // the initialize selector.
    EXPECT_EQ (call (kMusicDeviceStartNoteSelect, { slot (5u), slot (2u), slot (&note), slot (9u), slot (&params) }),
               kAudioUnitErr_Uninitialized);
    EXPECT_EQ (call (kAudioUnitInitializeSelect, {}), noErr);

    device.log.clear();
    // Status 0x91 is a note on for channel 1, so it logs StartNote for any instrument on group 1
    // at offset 3.
    EXPECT_EQ (call (kMusicDeviceMIDIEventSelect, { slot (0x91u), slot (60u), slot (100u), slot (3u) }), noErr);
    EXPECT_EQ (call (kMusicDeviceStartNoteSelect, { slot (5u), slot (2u), slot (&note), slot (9u), slot (&params) }), noErr);
    // StartNote wrote the note's ID through the pointer slot, and the stop call below passes that
    // same 42.
    EXPECT_EQ (note, 42u);
    EXPECT_EQ (call (kMusicDeviceStopNoteSelect, { slot (2u), slot (42u), slot (11u) }), noErr);
    const UInt8 sysEx[] = { 0xF0, 0xF7 };
    EXPECT_EQ (call (kMusicDeviceSysExSelect, { slot (sysEx), slot (2u) }), noErr);
    EXPECT_EQ (device.log, (std::vector<std::string> { "StartNote 4294967295 1 3 2 60 100", "StartNote 5 2 9 2 64 90",
                                                       "StopNote 2 42 11", "SysEx 240 2" }));

    // Preparing and releasing instruments are routed but answered as unimplemented.
    EXPECT_EQ (call (kMusicDevicePrepareInstrumentSelect, { slot (1u) }), kAudio_UnimplementedError);
    EXPECT_EQ (call (kMusicDeviceReleaseInstrumentSelect, { slot (1u) }), kAudio_UnimplementedError);
    // A null note-ID pointer or a null params pointer is refused with kAudio_ParamError.
    EXPECT_EQ (call (kMusicDeviceStartNoteSelect, { slot (5u), slot (2u), slot (nullptr), slot (9u), slot (&params) }), kAudio_ParamError);
    EXPECT_EQ (call (kMusicDeviceStartNoteSelect, { slot (5u), slot (2u), slot (&note), slot (9u), slot (nullptr) }), kAudio_ParamError);
    // An unknown selector gets badComponentSelector.
    EXPECT_EQ (call (0x107, {}), badComponentSelector);

    // The MIDI part's own dispatch knows only its two selectors.
    ParameterBlock other (0x107, {}, handle);
    // With a device, an unknown selector is reported as unknown; with no device, both dispatchers
    // return kAudio_ParamError instead.
    EXPECT_EQ (AUMIDIBase::ComponentEntryDispatch (&other.get(), &device), badComponentSelector);
    EXPECT_EQ (AUMIDIBase::ComponentEntryDispatch (&other.get(), nullptr), kAudio_ParamError);
    EXPECT_EQ (MusicDeviceBase::ComponentEntryDispatch (&other.get(), nullptr), kAudio_ParamError);

    EXPECT_EQ (call (kComponentCloseSelect, {}), noErr);
    EXPECT_EQ (TestDevice::live, liveBefore);
    TestHost::forgetInstance (handle);
}

TEST (AuMusicDevice, FastEntriesOfAComponentManagerInstance)
{
    OpenedUnit<TestDevice> device (ComponentBase::kComponentMgrInstance);
    ASSERT_EQ (device->DoInitialize(), noErr);

    // The fast entries are read through the fast-dispatch property, with the wanted selector
    // passed as the element.
    const auto entry = [&] (AudioUnitElement selector, auto& proc)
    {
        return device->DispatchGetProperty (kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, selector, &proc);
    };

    MusicDeviceMIDIEventProc midiEvent = nullptr;
    MusicDeviceStartNoteProc startNote = nullptr;
    MusicDeviceStopNoteProc stopNote = nullptr;
    ASSERT_EQ (entry (kMusicDeviceMIDIEventSelect, midiEvent), noErr);
    ASSERT_EQ (entry (kMusicDeviceStartNoteSelect, startNote), noErr);
    ASSERT_EQ (entry (kMusicDeviceStopNoteSelect, stopNote), noErr);
    // SysEx has no fast entry, so its selector is an invalid element.
    EXPECT_EQ (entry (kMusicDeviceSysExSelect, midiEvent), kAudioUnitErr_InvalidElement);

    // Fast entries take the unit's AUBase pointer as their first argument, the same pointer the
    // Component Manager uses as storage.
    void* storage = static_cast<AUBase*> (device.unit.get());
    NoteInstanceID note = 0;
    // argCount 2 with pitch 50 and velocity 60, which appear in the logged StartNote line.
    MusicDeviceNoteParams params { 2, 50.0f, 60.0f, {} };

    device->log.clear();
    EXPECT_EQ (midiEvent (storage, 0xB1, 7, 100, 4), noErr);
    EXPECT_EQ (startNote (storage, 3, 1, &note, 5, &params), noErr);
    // The note ID written by startNote is passed straight to stopNote, and logs as 42.
    EXPECT_EQ (stopNote (storage, 1, note, 6), noErr);
    EXPECT_EQ (device->log, (std::vector<std::string> { "ControlChange 1 7 100 4", "StartNote 3 1 5 2 50 60", "StopNote 1 42 6" }));

    // Each fast entry refuses a null unit or a null pointer argument with kAudio_ParamError.
    EXPECT_EQ (midiEvent (nullptr, 0x90, 1, 1, 0), kAudio_ParamError);
    EXPECT_EQ (startNote (storage, 0, 0, nullptr, 0, &params), kAudio_ParamError);
    EXPECT_EQ (startNote (storage, 0, 0, &note, 0, nullptr), kAudio_ParamError);
    EXPECT_EQ (stopNote (nullptr, 0, 0, 0), kAudio_ParamError);

    // A device opened through a factory offers none.
    OpenedUnit<TestDevice> factoryDevice (ComponentBase::kAudioComponentInstance);
    EXPECT_EQ (factoryDevice->DispatchGetProperty (kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global,
                                                   kMusicDeviceMIDIEventSelect, &midiEvent),
               kAudioUnitErr_InvalidProperty);
}
