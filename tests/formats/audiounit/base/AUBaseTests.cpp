// AUBase itself: a new instance, the lifecycle, lookups, property listeners,
// render-notification requests, scheduled parameters, presets, bus counts,
// maximum frames and channel layouts, and the defaults of its operations.

#include "TestUnit.h"

#include "formats/audiounit/base/ClassInfoKeys.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/CFText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// One property-listener invocation as recorded by listenerA or listenerB. who joins the
// procedure's letter with the text of its reference, so a vector of these shows both the call
// order and which registration fired.
struct ListenerCall
{
    std::string who;
    AudioUnitPropertyID id;
    AudioUnitScope scope;
    AudioUnitElement element;
    bool operator== (const ListenerCall& o) const { return who == o.who && id == o.id && scope == o.scope && element == o.element; }
};

// Shared by every test in this file. The fixture's SetUp clears it, so calls left over from an
// earlier test never show up in the next.
std::vector<ListenerCall> listenerCalls;

// The reference must point at NUL-terminated text because it is appended as a C string. Each test
// passes a static char array.
void listenerA (void* ref, AudioUnit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element)
{
    listenerCalls.push_back ({ std::string ("A:") + static_cast<const char*> (ref), id, scope, element });
}

// Same as listenerA except for the prefix, so two procedures registered with the same reference
// can be told apart when removal matches on the procedure.
void listenerB (void* ref, AudioUnit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element)
{
    listenerCalls.push_back ({ std::string ("B:") + static_cast<const char*> (ref), id, scope, element });
}

using TestSupport::textOf;

// Counts calls in the int its reference points to. The test below expects one registration to add
// 2 per DoRender.
OSStatus noteRender (void* ref, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*)
{
    ++*static_cast<int*> (ref);
    return noErr;
}

// Each test gets a freshly opened unit from OpenedUnit and an empty listener log.
class AuBase : public ::testing::Test
{
protected:
    void SetUp() override   { listenerCalls.clear(); }

    OpenedUnit<> unit;
};
} // namespace

//==============================================================================
TEST_F (AuBase, NewInstance)
{
    EXPECT_EQ (unit->GetMaxFramesPerSlice(), 1156u);
    EXPECT_EQ (unit->GetCurrentPreset().presetNumber, -1);
    EXPECT_EQ (textOf (unit->GetCurrentPreset().presetName), "Untitled");
    // A pointer comparison, so the unit holds the very string from the class-info keys and not
    // merely equal text.
    EXPECT_EQ (unit->GetCurrentPreset().presetName, GetClassInfoKeys().untitled);
    EXPECT_EQ (unit->GetContextName(), nullptr);
    EXPECT_EQ (unit->GetNickName(), nullptr);
    // A sample time of -1 marks that no render has happened yet. InitializeAndCleanup shows that
    // cleanup brings this value back.
    EXPECT_EQ (unit->GetCurrentRenderTime().mSampleTime, -1.0);
    EXPECT_EQ (unit->GetCurrentRenderTime().mHostTime, 0u);
    EXPECT_EQ (unit->AudioUnitAPIVersion(), 2);
    EXPECT_FALSE (unit->IsInitialized());
    EXPECT_FALSE (unit->HasBegunInitializing());

    // A default unit has one global, one input and one output element, and no group elements.
    EXPECT_EQ (unit->Globals().GetNumberOfElements(), 1u);
    EXPECT_EQ (unit->Inputs().GetNumberOfElements(), 1u);
    EXPECT_EQ (unit->Outputs().GetNumberOfElements(), 1u);
    EXPECT_EQ (unit->Groups().GetNumberOfElements(), 0u);

    // Compared byte for byte against a value-initialised struct, so every field must still be
    // zero.
    const HostCallbackInfo none {};
    const auto callbacks = unit->GetHostCallbackInfo();
    EXPECT_EQ (std::memcmp (&callbacks, &none, sizeof (none)), 0);
}

// The constructor only takes input, output and group counts of 2, 3 and 1. The elements appear
// once PostConstructor runs.
TEST (AuBaseConstruction, ElementsComeWithThePostConstructor)
{
    const auto handle = TestHost::makeInstance();

    {
        TestUnit unit (handle, 2, 3, 1);
        EXPECT_EQ (unit.Inputs().GetNumberOfElements(), 0u);
        unit.PostConstructor();
        EXPECT_EQ (unit.Inputs().GetNumberOfElements(), 2u);
        EXPECT_EQ (unit.Outputs().GetNumberOfElements(), 3u);
        EXPECT_EQ (unit.Groups().GetNumberOfElements(), 1u);

        unit.CreateElements();   // only once
        EXPECT_EQ (unit.Outputs().GetNumberOfElements(), 3u);
        // This unit is not managed by OpenedUnit, so PreDestructor is called by hand.
        // forgetInstance follows only after the unit's scope has ended.
        unit.PreDestructor();
    }

    TestHost::forgetInstance (handle);
}

TEST_F (AuBase, InitializeAndCleanup)
{
    // A failing subclass Initialize passes its status through. It leaves the unit neither
    // initialized nor begun, and no output buffer is allocated.
    unit->initializeResult = -3;
    EXPECT_EQ (unit->DoInitialize(), -3);
    EXPECT_FALSE (unit->IsInitialized());
    EXPECT_FALSE (unit->HasBegunInitializing());
    EXPECT_EQ (unit->GetOutput (0).GetBufferList().GetAllocatedBytes(), 0u);

    unit->initializeResult = noErr;
    unit->canSchedule = true;
    EXPECT_EQ (unit->DoInitialize(), noErr);
    EXPECT_EQ (unit->DoInitialize(), noErr);
    EXPECT_TRUE (unit->IsInitialized());
    // Initialization with canSchedule set reserves room for at least 24 parameter events up front.
    // The allocation-free scheduling test below relies on that reserve.
    EXPECT_GE (unit->GetParamEventList().capacity(), 24u);
    EXPECT_EQ (unit->GetOutput (0).GetBufferList().GetAllocatedBytes(), 9248u);

    auto stamp = timeStampAt (512.0);
    HostBuffers buffers (2, 64);
    AudioUnitRenderActionFlags flags = 0;
    // Rendering records its timestamp as the current render time.
    ASSERT_EQ (unit->DoRender (flags, stamp, 0, 64, buffers.list()), noErr);
    EXPECT_EQ (unit->GetCurrentRenderTime().mSampleTime, 512.0);

    // Cleanup is called twice, and the expected log holds a single Cleanup entry.
    unit->DoCleanup();
    unit->DoCleanup();
    EXPECT_FALSE (unit->IsInitialized());
    // After cleanup the begun flag stays true, unlike after the failed initialize above.
    EXPECT_TRUE (unit->HasBegunInitializing());
    EXPECT_EQ (unit->GetOutput (0).GetBufferList().GetAllocatedBytes(), 0u);
    EXPECT_EQ (unit->GetCurrentRenderTime().mSampleTime, -1.0);
    EXPECT_EQ (unit->log, (std::vector<std::string> { "Initialize", "Initialize", "Cleanup" }));
}

TEST_F (AuBase, LookupsThrowTheirStatus)
{
    // statusOf turns a thrown status into a value. Lookups that return no status throw instead, so
    // each lambda reaches its noErr only when nothing was thrown.
    EXPECT_EQ (statusOf ([&] { unit->GetElement (7, 0); return noErr; }), kAudioUnitErr_InvalidScope);
    EXPECT_EQ (statusOf ([&] { unit->GetElement (kAudioUnitScope_Output, 1); return noErr; }), kAudioUnitErr_InvalidElement);
    // Global scope has no I/O elements, so asking for one there is an element error rather than a
    // scope error.
    EXPECT_EQ (statusOf ([&] { unit->GetIOElement (kAudioUnitScope_Global, 0); return noErr; }), kAudioUnitErr_InvalidElement);
    EXPECT_EQ (statusOf ([&] { unit->GetInput (1); return noErr; }), kAudioUnitErr_InvalidElement);
    EXPECT_EQ (statusOf ([&] { unit->GetStreamFormat (kAudioUnitScope_Group, 0); return noErr; }), kAudioUnitErr_InvalidScope);
    // In global scope the element number is ignored, and the answer is output 0's format, the very
    // same object by address.
    EXPECT_EQ (&unit->GetStreamFormat (kAudioUnitScope_Global, 5), &unit->GetOutput (0).GetStreamFormat());

    AudioUnitParameterValue value = 0;
    // Parameter access returns its status rather than throwing. statusOf handles both forms.
    EXPECT_EQ (statusOf ([&] { return unit->GetParameter (9, kAudioUnitScope_Global, 0, value); }), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ (statusOf ([&] { return unit->SetParameter (0, kAudioUnitScope_Global, 1, 0.0f, 0); }), kAudioUnitErr_InvalidElement);
}

//==============================================================================
TEST_F (AuBase, ListenersAreCalledInRegistrationOrderAndRemovedByMatch)
{
    // Static, so the reference texts outlive the listeners registered with them.
    static char one[] = "1", two[] = "2";
    unit->AddPropertyListener (14, listenerA, one);
    unit->AddPropertyListener (8, listenerB, one);
    unit->AddPropertyListener (14, listenerB, two);
    unit->AddPropertyListener (14, listenerA, two);
    unit->AddPropertyListener (14, listenerA, one);   // a duplicate is kept

    // Only the listeners for ID 14 fire, in the order they were added, and the duplicate fires a
    // second time.
    unit->PropertyChanged (14, 0, 0);
    EXPECT_EQ (listenerCalls, (std::vector<ListenerCall> { { "A:1", 14, 0, 0 }, { "B:2", 14, 0, 0 }, { "A:2", 14, 0, 0 },
                                                          { "A:1", 14, 0, 0 } }));

    // With the reference given, only records with that reference go.
    EXPECT_EQ (unit->RemovePropertyListener (14, listenerA, one, true), noErr);
    listenerCalls.clear();
    unit->PropertyChanged (14, 2, 3);
    EXPECT_EQ (listenerCalls, (std::vector<ListenerCall> { { "B:2", 14, 2, 3 }, { "A:2", 14, 2, 3 } }));

    // Without it, every record of the ID and procedure goes.
    unit->AddPropertyListener (14, listenerA, one);
    // Removal by procedure with no reference takes every remaining listenerA for ID 14. Removing
    // for an ID that nobody listens to is still noErr.
    EXPECT_EQ (unit->RemovePropertyListener (14, listenerA, nullptr, false), noErr);
    EXPECT_EQ (unit->RemovePropertyListener (99, listenerA, nullptr, false), noErr);
    listenerCalls.clear();
    unit->PropertyChanged (14, 0, 0);
    unit->PropertyChanged (8, 1, 0);
    // The ID-8 listener is untouched by the removals made for ID 14.
    EXPECT_EQ (listenerCalls, (std::vector<ListenerCall> { { "B:2", 14, 0, 0 }, { "B:1", 8, 1, 0 } }));
}

// A listener added during a walk is called from the next change on: one
// that adds itself again would otherwise keep a walk going for good.
TEST_F (AuBase, AListenerAddedDuringACallWaitsForTheNextChange)
{
    // Static locals let the capture-free callback reach the unit and a lasting reference text.
    static TestUnit* target = unit.unit.get();
    static char added[] = "added";

    struct Adder
    {
        static void call (void*, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement)
        {
            listenerCalls.push_back ({ "adder", id, 0, 0 });
            // This registers a listener while the unit is calling listeners. The new record must
            // not fire in this same walk.
            target->AddPropertyListener (id, listenerA, added);
        }
    };

    // Many records before it: adding one during the call must not upset the walk.
    for (AudioUnitPropertyID i = 0; i < 63; ++i)
        unit->AddPropertyListener (1000 + i, listenerB, added);

    // Registered after 63 others, so the record it adds lands behind 64 existing ones.
    unit->AddPropertyListener (5, Adder::call, nullptr);
    unit->PropertyChanged (5, 0, 0);
    EXPECT_EQ (listenerCalls, (std::vector<ListenerCall> { { "adder", 5, 0, 0 } }));

    listenerCalls.clear();
    unit->PropertyChanged (5, 0, 0);
    // The second change calls the adder and the listenerA it added the first time. The listenerA
    // it adds now waits for the change after this one.
    EXPECT_EQ (listenerCalls, (std::vector<ListenerCall> { { "adder", 5, 0, 0 }, { "A:added", 5, 0, 0 } }));
}

TEST_F (AuBase, RenderNotificationRequests)
{
    ASSERT_EQ (unit->DoInitialize(), noErr);
    int first = 0, second = 0;
    HostBuffers buffers (2, 16);
    AudioUnitRenderActionFlags flags = 0;
    auto renderAt = [&] (Float64 time) { auto stamp = timeStampAt (time); return unit->DoRender (flags, stamp, 0, 16, buffers.list()); };

    // A null procedure is refused both when adding and when removing.
    EXPECT_EQ (unit->AddRenderNotification (nullptr, &first), kAudio_ParamError);
    EXPECT_EQ (unit->RemoveRenderNotification (nullptr, &first), kAudio_ParamError);

    EXPECT_EQ (unit->AddRenderNotification (noteRender, &first), noErr);
    // Adding the same procedure and reference twice keeps a single entry, which is why one render
    // leaves first at 2 rather than 4.
    EXPECT_EQ (unit->AddRenderNotification (noteRender, &first), noErr);
    EXPECT_EQ (unit->RemoveRenderNotification (noteRender, &second), noErr);   // never added
    ASSERT_EQ (renderAt (0), noErr);
    EXPECT_EQ (first, 2);   // once before, once after: one entry
    EXPECT_EQ (second, 0);

    // Requests apply in the order they were made.
    unit->AddRenderNotification (noteRender, &second);
    unit->RemoveRenderNotification (noteRender, &first);
    unit->RemoveRenderNotification (noteRender, &second);
    unit->AddRenderNotification (noteRender, &second);
    // Applied in order, the four requests leave only second registered: add second, remove first,
    // remove second, add second again. So first stays at 2 and second gains 2.
    ASSERT_EQ (renderAt (16), noErr);
    EXPECT_EQ (first, 2);
    EXPECT_EQ (second, 2);
}

//==============================================================================
TEST_F (AuBase, ScheduledParametersOnAUnitThatCannotSchedule)
{
    AudioUnitParameterEvent events[2] {};
    events[0].scope = kAudioUnitScope_Global;
    events[0].parameter = 1;
    // A ramp of parameter 1 from 0 to 1 over 64 frames, starting at offset 0.
    events[0].eventType = kParameterEvent_Ramped;
    events[0].eventValues.ramp = { 0, 64, 0.0f, 1.0f };
    events[1].scope = kAudioUnitScope_Global;
    events[1].parameter = 7;
    events[1].eventType = kParameterEvent_Immediate;
    events[1].eventValues.immediate = { 3, 0.125f };

    // A unit that cannot schedule applies each event at once, leaving 0.5 for the ramp and 0.125
    // for the immediate value. Nothing is queued.
    EXPECT_EQ (unit->ScheduleParameter (events, 2), noErr);
    EXPECT_EQ (unit->Globals().GetElement (0)->GetParameter (1), 0.5f);
    EXPECT_EQ (unit->Globals().GetElement (0)->GetParameter (7), 0.125f);
    EXPECT_TRUE (unit->GetParamEventList().empty());

    unit->canSchedule = true;
    // With scheduling on, the same two events are queued instead of applied.
    EXPECT_EQ (unit->ScheduleParameter (events, 2), noErr);
    EXPECT_EQ (unit->GetParamEventList().size(), 2u);

    // A null pointer with zero events is accepted, but a null pointer with a non-zero count is a
    // parameter error.
    EXPECT_EQ (unit->ScheduleParameter (nullptr, 0), noErr);
    EXPECT_EQ (unit->ScheduleParameter (nullptr, 3), kAudio_ParamError);
}

TEST_F (AuBase, SchedulingPastTheReservedEventsAllocatesNothingOnAnInitializedUnit)
{
    unit->canSchedule = true;
    ASSERT_EQ (unit->DoInitialize(), noErr);
    const auto room = unit->GetParamEventList().capacity();
    ASSERT_GE (room, 24u);

    // More events than the list has room for, every other one immediate.
    std::vector<AudioUnitParameterEvent> events (room + 16);

    // Ramps go to parameter 1 with their index as the start offset. Immediates go to parameter 7
    // with index/1000 as the value. This lets the checks below tell which events were kept and
    // which value came last.
    for (size_t i = 0; i < events.size(); ++i)
    {
        auto& event = events[i];
        event.scope = kAudioUnitScope_Global;
        event.parameter = i % 2 == 0 ? 1 : 7;
        event.eventType = i % 2 == 0 ? kParameterEvent_Ramped : kParameterEvent_Immediate;

        if (i % 2 == 0)
            event.eventValues.ramp = { (SInt32) i, 8, 0.0f, 1.0f };
        else
            event.eventValues.immediate = { (UInt32) i, (float) i / 1000.0f };
    }

    OSStatus status;
    {
        // No allocation may happen while scheduling. The list must stay within the capacity
        // reserved by DoInitialize.
        ScopedAllocationCounter counter;
        status = unit->ScheduleParameter (events.data(), (UInt32) events.size());
        EXPECT_EQ (counter.getAllocations(), 0u);
    }

    // What did not fit is not kept, and the host hears so; every immediate
    // value still applies.
    EXPECT_EQ (status, kAudioUnitErr_InvalidPropertyValue);
    // Exactly room events are kept and the capacity is unchanged, so the list never grew.
    EXPECT_EQ (unit->GetParamEventList().size(), room);
    EXPECT_EQ (unit->GetParamEventList().capacity(), room);
    // The expected value is that of the last event, so immediates beyond the kept ones were still
    // applied.
    EXPECT_EQ (unit->Globals().GetElement (0)->GetParameter (7), (float) (events.size() - 1) / 1000.0f);

    // The kept events are the first room of them, in order. Reading ramp.startBufferOffset works
    // for the immediates too, because both kinds set their offset to i in the union's first
    // member.
    for (size_t i = 0; i < room; ++i)
        EXPECT_EQ (unit->GetParamEventList()[i].eventValues.ramp.startBufferOffset, events[i].eventValues.ramp.startBufferOffset);
}

TEST_F (AuBase, ScheduledParametersSliceTheBlock)
{
    auto immediate = [] (AudioUnitParameterID id, UInt32 offset, float value)
    {
        AudioUnitParameterEvent event {};
        event.parameter = id;
        event.eventType = kParameterEvent_Immediate;
        event.eventValues.immediate = { offset, value };
        return event;
    };

    auto ramp = [] (AudioUnitParameterID id, SInt32 start, UInt32 duration)
    {
        AudioUnitParameterEvent event {};
        event.parameter = id;
        event.eventType = kParameterEvent_Ramped;
        event.eventValues.ramp = { start, duration, 0.0f, 1.0f };
        return event;
    };

    using Slices = std::vector<TestUnit::Slice>;

    // Each row gives the events, the block length and the expected slices. In every row each slice
    // is three numbers whose third is that block length.
    struct Row { const char* what; AUBase::ParameterEventList events; UInt32 frames; Slices slices; };
    // Row three, traced: the immediate at 0 cuts nothing, the ramp cuts at 100 and at its end
    // 100+200=300, and the immediate cuts at 400. That gives 0-100, 100-300, 300-400 and 400-512,
    // the last 112 frames long. In row four the ramp ends at -50+100=50. In row five a wrapped end
    // would be 84 and would cut there. In row six the offset 600 lies outside the 512 frames and
    // cuts nothing.
    const Row rows[] = {
        { "no events", {}, 512, { { 0, 512, 512 } } },
        { "no frames", { immediate (0, 0, 1.0f) }, 0, {} },
        { "offsets and a ramp end, unsorted",
          { immediate (7, 400, 0.75f), ramp (1, 100, 200), immediate (0, 0, 0.25f) }, 512,
          { { 0, 100, 512 }, { 100, 200, 512 }, { 300, 100, 512 }, { 400, 112, 512 } } },
        { "a ramp that began earlier ends inside", { ramp (1, -50, 100) }, 128, { { 0, 50, 128 }, { 50, 78, 128 } } },
        { "a ramp end past 32 bits does not wrap", { ramp (1, 100, 0xFFFFFFF0u) }, 512, { { 0, 100, 512 }, { 100, 412, 512 } } },
        { "an offset past the block", { immediate (0, 600, 1.0f) }, 512, { { 0, 512, 512 } } },
    };

    for (const auto& row : rows)
    {
        unit->slices.clear();
        // The list is taken by non-const reference, so each row works on a copy and the const rows
        // stay intact.
        auto events = row.events;
        EXPECT_EQ (unit->ProcessScheduledParameters (events, row.frames, nullptr), noErr) << row.what;
        EXPECT_EQ (unit->slices, row.slices) << row.what;
    }

    // What the elements hold after the last slice of the third row.
    auto events = rows[2].events;
    // Row three is run again so the element state after its last slice can be inspected.
    unit->ProcessScheduledParameters (events, 512, nullptr);
    auto& global = *unit->Globals().GetElement (0);
    EXPECT_EQ (global.GetParameter (0), 0.25f);
    EXPECT_EQ (global.GetParameter (7), 0.75f);
    EXPECT_EQ (global.GetParameterEvent (1).mEventType, kParameterEvent_Ramped);
    EXPECT_EQ (global.GetParameterEvent (1).mBufferOffset, 0);          // as of the slice that starts at 100
    // The ramp's 200-frame duration is also the length of the slice that starts at 100.
    EXPECT_EQ (global.GetParameterEvent (1).mSliceDurationFrames, 200u);

    // An event for an element that does not exist is skipped; a scope that does not exist throws.
    AUBase::ParameterEventList missing { immediate (0, 0, 1.0f) };
    // The global scope has only element 0, so element 5 does not exist.
    missing[0].element = 5;
    EXPECT_EQ (unit->ProcessScheduledParameters (missing, 16, nullptr), noErr);
    // 9 names no scope, so the lookup throws and statusOf reports its status.
    missing[0].scope = 9;
    EXPECT_EQ (statusOf ([&] { return unit->ProcessScheduledParameters (missing, 16, nullptr); }), kAudioUnitErr_InvalidScope);
}

//==============================================================================
TEST_F (AuBase, PresetsKeepTheirNameRetained)
{
    // Created here with one retain, owned by the test and released at the end.
    auto name = CFStringCreateWithCString (kCFAllocatorDefault, "Wide Sweep", kCFStringEncodingUTF8);
    const auto untitled = GetClassInfoKeys().untitled;
    const auto untitledCount = CFGetRetainCount (untitled);

    // A number of -1 with a name, or a real number with no name, is refused, and the current
    // preset is unchanged.
    EXPECT_FALSE (unit->SetPresetAsCurrent ({ -1, name }));
    EXPECT_FALSE (unit->SetPresetAsCurrent ({ 3, nullptr }));
    EXPECT_EQ (unit->GetCurrentPreset().presetNumber, -1);
    EXPECT_EQ (unit->GetCurrentPreset().presetName, untitled);

    EXPECT_TRUE (unit->SetPresetAsCurrent ({ 3, name }));
    EXPECT_EQ (unit->GetCurrentPreset().presetNumber, 3);
    EXPECT_EQ (unit->GetCurrentPreset().presetName, name);
    // The unit holds one retain on the name beside the test's own, and it gave up the retain it
    // held on untitled.
    EXPECT_EQ (CFGetRetainCount (name), 2);
    EXPECT_EQ (CFGetRetainCount (untitled), untitledCount - 1);

    // Setting a custom preset with the same name object leaves the unit holding exactly one retain
    // on it.
    EXPECT_EQ (unit->NewCustomPresetSet ({ -5, name }), noErr);
    EXPECT_EQ (unit->GetCurrentPreset().presetNumber, -5);
    EXPECT_EQ (CFGetRetainCount (name), 2);
    CFRelease (name);
}

TEST_F (AuBase, BusCountsAndMaximumFrames)
{
    // Before initialization the output bus count can change, and the new element is used below as
    // output 1.
    EXPECT_EQ (unit->SetBusCount (kAudioUnitScope_Output, 2), noErr);
    EXPECT_EQ (unit->Outputs().GetNumberOfElements(), 2u);
    EXPECT_EQ (statusOf ([&] { return unit->SetBusCount (6, 2); }), kAudioUnitErr_InvalidScope);

    ASSERT_EQ (unit->DoInitialize(), noErr);
    // Once the unit is initialized, the output bus count is locked and the refused call changes
    // nothing.
    EXPECT_EQ (unit->SetBusCount (kAudioUnitScope_Output, 3), kAudioUnitErr_Initialized);
    EXPECT_EQ (unit->Outputs().GetNumberOfElements(), 2u);
    EXPECT_EQ (unit->CanSetMaxFrames(), kAudioUnitErr_Initialized);

    // Set by the unit itself while allocated: the buffers follow, listeners hear it.
    static char ref[] = "frames";
    unit->AddPropertyListener (kAudioUnitProperty_MaximumFramesPerSlice, listenerA, ref);
    // 4096 frames set while allocated: output 1 gets a buffer of that many frames at once.
    unit->SetMaxFramesPerSlice (4096);
    EXPECT_EQ (unit->GetOutput (1).GetBufferList().GetAllocatedFrames(), 4096u);
    EXPECT_EQ (unit->GetInput (0).GetBufferList().GetAllocatedFrames(), 0u);   // no callback: no memory of its own
    // The one record matches the registration above: the maximum-frames property on global scope,
    // element 0.
    EXPECT_EQ (listenerCalls, (std::vector<ListenerCall> { { "A:frames", 14, 0, 0 } }));

    unit->DoCleanup();
    EXPECT_EQ (unit->CanSetMaxFrames(), noErr);
}

TEST_F (AuBase, BuffersOutOfProportionAreRefusedBeforeInitialization)
{
    // Each row: output channels and maximum frames; 2^28 bytes per element at most.
    struct Row { UInt32 channels; UInt32 frames; OSStatus status; };
    // The limit row works out as 64 channels × 2^20 frames × 4 bytes = 2^28. The last row is 2^12
    // × 2^20 × 4 = 2^34, which wraps to 0 in 32-bit arithmetic, so the size must be worked out in
    // 64 bits to be refused.
    const Row rows[] = { { 64, 1u << 20, noErr },                               // 64 x 4 MiB: the limit
                         { 65, 1u << 20, kAudioUnitErr_InvalidPropertyValue },
                         { 0x1000, 0x100000, kAudioUnitErr_InvalidPropertyValue } };  // 16 GiB in 64 bits

    for (const auto row : rows)
    {
        // A fresh unit for each row, since a row that succeeds leaves its unit initialized.
        OpenedUnit<> fresh;
        auto format = fresh->GetStreamFormat (kAudioUnitScope_Output, 0);
        format.mChannelsPerFrame = row.channels;
        ASSERT_EQ (fresh->GetOutput (0).SetStreamFormat (format), noErr);
        fresh->SetMaxFramesPerSlice (row.frames);

        EXPECT_EQ (fresh->DoInitialize(), row.status) << row.channels;
        EXPECT_EQ (fresh->IsInitialized(), row.status == noErr) << row.channels;

        // Refused before the unit's own initialisation ran or anything was allocated.
        const bool initializeRan = std::find (fresh->log.begin(), fresh->log.end(), "Initialize") != fresh->log.end();
        EXPECT_EQ (initializeRan, row.status == noErr) << row.channels;
        EXPECT_EQ (fresh->GetOutput (0).GetBufferList().GetMemory() != nullptr, row.status == noErr) << row.channels;
    }

    // The property refuses such frames itself, with the value it keeps.
    const UInt32 absurd = 0x1FFFFFFC;
    // 0x1FFFFFFC frames at 4 bytes is 0x7FFFFFF0 bytes even for a single channel, far past 2^28.
    EXPECT_EQ (unit->DispatchSetProperty (kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &absurd,
                                          sizeof (absurd)),
               kAudioUnitErr_InvalidPropertyValue);
    // The refused value leaves the default of 1156 in place.
    EXPECT_EQ (unit->GetMaxFramesPerSlice(), 1156u);
}

TEST_F (AuBase, GetParameterListTakesTheElementWithMostParameters)
{
    // Group elements with 2 indexed, 5 mapped and 5 indexed parameters: the first of the two largest answers.
    ASSERT_EQ (unit->SetBusCount (kAudioUnitScope_Group, 3), noErr);
    unit->Groups().GetElement (0)->UseIndexedParameters (2);

    // The mapped IDs go in unsorted. The list comes back as 10 to 50, and element 1 answers ahead
    // of element 2, which also has 5 parameters, because it comes first.
    for (AudioUnitParameterID id : { 50u, 10u, 40u, 20u, 30u })
        unit->Groups().GetElement (1)->SetParameter (id, 1.0f);

    unit->Groups().GetElement (2)->UseIndexedParameters (5);

    UInt32 count = 0;
    EXPECT_EQ (unit->GetParameterList (kAudioUnitScope_Group, nullptr, count), noErr);
    EXPECT_EQ (count, 5u);

    // Filled with 99 so that any slot left unwritten would show.
    std::vector<AudioUnitParameterID> ids (count, 99);
    EXPECT_EQ (unit->GetParameterList (kAudioUnitScope_Group, ids.data(), count), noErr);
    EXPECT_EQ (ids, (std::vector<AudioUnitParameterID> { 10, 20, 30, 40, 50 }));

    // Output elements carry no parameters, and with no group elements left the count is 0 as well.
    EXPECT_EQ (unit->GetParameterList (kAudioUnitScope_Output, nullptr, count), noErr);
    EXPECT_EQ (count, 0u);
    ASSERT_EQ (unit->SetBusCount (kAudioUnitScope_Group, 0), noErr);
    EXPECT_EQ (unit->GetParameterList (kAudioUnitScope_Group, nullptr, count), noErr);
    EXPECT_EQ (count, 0u);
}

TEST_F (AuBase, ChannelLayoutsAreCheckedAgainstFormatAndTags)
{
    auto& element = unit->layoutElement();
    AudioChannelLayout stereo {};
    stereo.mChannelLayoutTag = 0x00650002;
    AudioChannelLayout mono {};
    mono.mChannelLayoutTag = 0x00640001;

    EXPECT_EQ (unit->SetAudioChannelLayout (kAudioUnitScope_Output, 0, &stereo), kAudioUnitErr_InvalidProperty);   // no tags

    element.supportedTags = { 0x00660003 };
    EXPECT_EQ (unit->SetAudioChannelLayout (kAudioUnitScope_Output, 0, &mono), kAudioUnitErr_InvalidPropertyValue);    // channel count
    EXPECT_EQ (unit->SetAudioChannelLayout (kAudioUnitScope_Output, 0, &stereo), kAudioUnitErr_InvalidPropertyValue);  // tag
    // A refused layout leaves the element without one.
    EXPECT_FALSE (element.hasLayout);

    element.supportedTags = { 0x00660003, 0x00650002 };
    EXPECT_EQ (unit->SetAudioChannelLayout (kAudioUnitScope_Output, 0, &stereo), noErr);
    EXPECT_TRUE (element.hasLayout);

    // A unit that takes channel descriptions takes any layout of the right count.
    element.supportedTags = { kAudioChannelLayoutTag_UseChannelDescriptions };
    AudioChannelLayout bitmap {};
    bitmap.mChannelLayoutTag = kAudioChannelLayoutTag_UseChannelBitmap;
    // Bitmap 0x5 has two bits set, giving two channels, the same count the stereo layout passed
    // with.
    bitmap.mChannelBitmap = 0x5;
    EXPECT_EQ (unit->SetAudioChannelLayout (kAudioUnitScope_Output, 0, &bitmap), noErr);

    EXPECT_EQ (unit->RemoveAudioChannelLayout (kAudioUnitScope_Output, 0), noErr);
    EXPECT_FALSE (element.hasLayout);
    // Removing when there is no layout is still noErr.
    EXPECT_EQ (unit->RemoveAudioChannelLayout (kAudioUnitScope_Output, 0), noErr);

    // An input element has no layouts: removing nothing is fine, setting is refused.
    EXPECT_EQ (unit->RemoveAudioChannelLayout (kAudioUnitScope_Input, 0), noErr);
    EXPECT_EQ (unit->SetAudioChannelLayout (kAudioUnitScope_Input, 0, &stereo), kAudioUnitErr_InvalidProperty);
    // Global scope has no element that could take a layout, so the lookup throws.
    EXPECT_EQ (statusOf ([&] { return unit->SetAudioChannelLayout (kAudioUnitScope_Global, 0, &stereo); }), kAudioUnitErr_InvalidElement);
}

TEST_F (AuBase, DefaultsOfTheOperationsAWrapperMayReplace)
{
    // Qualified calls such as base.AUBase::GetProperty skip TestUnit's overrides, so those rows
    // see AUBase's own default.
    AUBase& base = *unit;
    AudioUnitParameterInfo info {};
    Float32 a = 0, b = 0;
    CFArrayRef array = nullptr;
    CFStringRef name = nullptr;
    MusicDeviceNoteParams note {};
    NoteInstanceID noteID = 0;
    UInt32 size = 0;
    Boolean writable = false;

    struct Row { const char* what; std::function<OSStatus()> call; OSStatus expected; };
    const Row rows[] = {
        { "GetPropertyInfo",          [&] { return base.AUBase::GetPropertyInfo (99, 0, 0, size, writable); }, kAudioUnitErr_InvalidProperty },
        { "GetProperty",              [&] { return base.AUBase::GetProperty (99, 0, 0, &size); }, kAudioUnitErr_InvalidProperty },
        { "SetProperty",              [&] { return base.AUBase::SetProperty (99, 0, 0, &size, 4); }, kAudioUnitErr_InvalidProperty },
        { "RemovePropertyValue",      [&] { return base.RemovePropertyValue (99, 0, 0); }, kAudioUnitErr_InvalidPropertyValue },
        { "GetParameterInfo",         [&] { return base.GetParameterInfo (0, 0, info); }, kAudioUnitErr_InvalidParameter },
        { "GetParameterHistoryInfo",  [&] { return base.GetParameterHistoryInfo (0, 0, a, b); }, kAudioUnitErr_InvalidProperty },
        { "GetParameterValueStrings", [&] { return base.GetParameterValueStrings (0, 0, &array); }, kAudioUnitErr_InvalidProperty },
        { "CopyClumpName",            [&] { return base.AUBase::CopyClumpName (0, 1, 10, &name); }, kAudioUnitErr_InvalidProperty },
        { "GetPresets",               [&] { return base.GetPresets (&array); }, kAudioUnitErr_InvalidProperty },
        { "NewFactoryPresetSet",      [&] { return base.AUBase::NewFactoryPresetSet ({ 0, nullptr }); }, kAudioUnitErr_InvalidProperty },
        { "PrepareInstrument",        [&] { return base.PrepareInstrument (0); }, kAudio_UnimplementedError },
        { "ReleaseInstrument",        [&] { return base.ReleaseInstrument (0); }, kAudio_UnimplementedError },
        { "MIDIEvent",                [&] { return base.MIDIEvent (0x90, 60, 100, 0); }, kAudio_UnimplementedError },
        { "SysEx",                    [&] { return base.SysEx (nullptr, 0); }, kAudio_UnimplementedError },
        { "StartNote",                [&] { return base.StartNote (0, 0, &noteID, 0, note); }, kAudio_UnimplementedError },
        { "StopNote",                 [&] { return base.StopNote (0, 0, 0); }, kAudio_UnimplementedError },
        { "Reset",                    [&] { return base.Reset (0, 0); }, noErr },
        { "ProcessScheduledSlice",    [&] { return base.AUBase::ProcessScheduledSlice (nullptr, 0, 0, 0); }, noErr },
        { "Render",                   [&] { AudioUnitRenderActionFlags f = 0; return base.AUBase::Render (f, timeStampAt (0), 0); }, noErr },
    };

    for (const auto& row : rows)
        EXPECT_EQ (row.call(), row.expected) << row.what;

    EXPECT_EQ (base.GetNumCustomUIComponents(), 0u);
    EXPECT_EQ (base.CopyIconLocation(), nullptr);
    EXPECT_EQ (base.AUBase::GetLatency(), 0.0);
    EXPECT_EQ (base.AUBase::GetTailTime(), 0.0);
    EXPECT_FALSE (base.AUBase::SupportsTail());
    EXPECT_FALSE (base.AUBase::BusCountWritable (kAudioUnitScope_Input));
    EXPECT_EQ (base.AUBase::SupportedNumChannels (nullptr), 0u);
    // Scope 4 finds no extended scope in a plain AUBase.
    EXPECT_EQ (base.GetScopeExtended (4), nullptr);
    EXPECT_EQ (base.Version(), 1);
}
