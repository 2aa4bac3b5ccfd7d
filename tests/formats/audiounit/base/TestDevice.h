/*
 * Serves as a music device for the entry-layer tests. Each MIDI and note call the base routes here
 * appends one text line to log. A static count of live objects and four static Failure switches
 * let a test make construction, PostConstructor, PreDestructor or Reset throw. The switches and
 * the count are shared by every instance and stay set across tests until a test clears them.
 */
#pragma once

// A small music device on MusicDeviceBase for the tests: it notes the MIDI
// handlers, notes and instruments the base routes to it, counts its live
// instances, and fails where a test asks it to, for the entry layer.

#include "TestHost.h"

#include "formats/audiounit/base/MusicDeviceBase.h"

#include <stdexcept>
#include <string>
#include <vector>

class TestDevice : public MusicDeviceBase
{
public:
    // What the next construction, post-construction or pre-destruction throws.
    enum class Failure { none, status, outOfMemory, other };

    // The status a failing step throws.
    static constexpr OSStatus failureStatus = -10875;

    // Rises only once a constructor gets past its failure point and falls in the destructor, so a
    // construction that throws leaves it unchanged.
    static inline int live = 0;
    static inline Failure constructorFailure = Failure::none;
    static inline Failure postConstructorFailure = Failure::none;
    static inline Failure preDestructorFailure = Failure::none;
    static inline Failure resetFailure = Failure::none;

    // Throws according to the switch: a bare OSStatus, std::bad_alloc or std::runtime_error, so
    // each kind of exception the entry layer may meet can be produced; none returns with no
    // effect.
    static void fail (Failure failure)
    {
        switch (failure)
        {
            case Failure::none:         return;
            case Failure::status:       throw failureStatus;
            case Failure::outOfMemory:  throw std::bad_alloc();
            case Failure::other:        throw std::runtime_error ("unexpected");
        }
    }

    explicit TestDevice (AudioComponentInstance instance)
        : MusicDeviceBase (instance, 1, 1)
    {
        // The failure comes before the count is raised because the destructor never runs for an
        // object whose constructor threw; counting first would leave live one too high.
        fail (constructorFailure);
        ++live;
    }

    ~TestDevice() override   { --live; }

    void PostConstructor() override
    {
        // The base's setup runs first, so a failure here arrives only after the base has finished
        // its own post-construction work.
        MusicDeviceBase::PostConstructor();
        fail (postConstructorFailure);
    }

    void PreDestructor() override
    {
        // The failure comes before the base's PreDestructor, so a throw here skips the base's
        // teardown step.
        fail (preDestructorFailure);
        MusicDeviceBase::PreDestructor();
    }

    OSStatus Reset (AudioUnitScope scope, AudioUnitElement element) override
    {
        // The switch fires before the base resets, so a failing Reset leaves the base's state as
        // it was.
        fail (resetFailure);
        return MusicDeviceBase::Reset (scope, element);
    }

    // Parameters are never scheduled on this device, and every stream format is reported writable
    // whatever the scope or element.
    bool CanScheduleParameters() const override                              { return false; }
    bool IsStreamFormatWritable (AudioUnitScope, AudioUnitElement) override  { return true; }

    OSStatus StartNote (MusicDeviceInstrumentID instrument, MusicDeviceGroupID group, NoteInstanceID* noteID,
                        UInt32 offset, const MusicDeviceNoteParams& params) override
    {
        // Logs instrument, group, offset, argCount, pitch and velocity in that order, with pitch
        // and velocity truncated to whole numbers; e.g. instrument 0, group 1, offset 5, two
        // arguments, pitch 60.7 and velocity 100 give "StartNote 0 1 5 2 60 100".
        note ("StartNote", { instrument, group, offset, (UInt32) params.argCount, (UInt32) params.mPitch, (UInt32) params.mVelocity });

        // A null noteID is accepted; otherwise the caller receives the fixed ID 42, which a test
        // can look for in later calls.
        if (noteID != nullptr)
            *noteID = 42;

        return noErr;
    }

    OSStatus StopNote (MusicDeviceGroupID group, NoteInstanceID noteID, UInt32 offset) override
    {
        note ("StopNote", { group, noteID, offset });
        return noErr;
    }

    OSStatus HandleControlChange (UInt8 c, UInt8 control, UInt8 value, UInt32 offset) override  { return note ("ControlChange", { c, control, value, offset }); }
    OSStatus HandlePitchWheel (UInt8 c, UInt8 low, UInt8 high, UInt32 offset) override        { return note ("PitchWheel", { c, low, high, offset }); }
    OSStatus HandleChannelPressure (UInt8 c, UInt8 value, UInt32 offset) override              { return note ("ChannelPressure", { c, value, offset }); }
    OSStatus HandleProgramChange (UInt8 c, UInt8 value) override                               { return note ("ProgramChange", { c, value }); }
    OSStatus HandlePolyPressure (UInt8 c, UInt8 key, UInt8 value, UInt32 offset) override      { return note ("PolyPressure", { c, key, value, offset }); }
    OSStatus HandleResetAllControllers (UInt8 c) override                                      { return note ("ResetAllControllers", { c }); }
    OSStatus HandleAllNotesOff (UInt8 c) override                                              { return note ("AllNotesOff", { c }); }
    OSStatus HandleAllSoundOff (UInt8 c) override                                              { return note ("AllSoundOff", { c }); }
    // Logs only the first byte and the length; a null data pointer logs 0 as the first byte.
    OSStatus HandleSysEx (const UInt8* data, UInt32 length) override                           { return note ("SysEx", { data != nullptr ? data[0] : 0u, length }); }

    // The calls, as "Name a b c".
    std::vector<std::string> log;

private:
    // Joins the name and each value with single spaces into one line, e.g. ("PitchWheel", {0, 0,
    // 64, 10}) becomes "PitchWheel 0 0 64 10". It always returns noErr, which the one-line MIDI
    // handlers pass on as their status.
    OSStatus note (const char* name, std::initializer_list<UInt32> values)
    {
        std::string line = name;

        for (auto v : values)
            line += " " + std::to_string (v);

        log.push_back (line);
        return noErr;
    }
};
