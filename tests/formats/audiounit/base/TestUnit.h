/*
 * Provides the AudioUnit and the helpers the base tests use to drive it. TestUnit logs each
 * lifecycle, property, preset and state call as text, answers one private property, records
 * scheduled slices and the floating-point control word seen in Render, and takes its results from
 * public fields a test sets beforehand. Its output elements are LayoutOutputElement, and its group
 * elements are NotingElement when groupElementLog is set. OpenedUnit builds a unit and registers
 * it in the TestHost table, while ParameterBlock, BufferListStorage, HostBuffers and timeStampAt
 * build the raw arguments the entry points take.
 */
#pragma once

// A small AudioUnit on AUBase for the tests: one input and one output by
// default, three global parameters kept by ID, a render that writes a known
// pattern (or passes its input through), and switches for the operations a
// wrapper would override. It notes the calls the base makes into it.

#include "TestHost.h"

#include "formats/audiounit/base/AUEntryStatus.h"
#include "formats/audiounit/platform/CoreFoundation.h"
#include "formats/audiounit/platform/DarwinServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Takes a four-character literal, whose array includes the terminator, so a code of any other
// length fails to compile.
constexpr OSType fourCC (const char (&code)[5])
{
    return auFourCharCode (code[0], code[1], code[2], code[3]);
}

// The ID of a property only the test unit answers (through GetPropertyInfo,
// GetProperty and SetProperty).
constexpr AudioUnitPropertyID kTestProperty = 64000;

// Parameter IDs of the global element.
constexpr AudioUnitParameterID kTestParameters[] = { 0, 1, 7 };

// An output element that knows channel layouts when it is given tags.
class LayoutOutputElement : public AUOutputElement
{
public:
    using AUOutputElement::AUOutputElement;

    // Supports two calls: a null outTags asks only for the count, and a non-null one must have
    // room for supportedTags.size() entries.
    UInt32 GetChannelLayoutTags (AudioChannelLayoutTag* outTags) override
    {
        if (outTags != nullptr)
            for (size_t i = 0; i < supportedTags.size(); ++i)
                outTags[i] = supportedTags[i];

        return (UInt32) supportedTags.size();
    }

    UInt32 GetAudioChannelLayout (AudioChannelLayout* outLayout, Boolean& outWritable) override
    {
        // A result of zero means no layout is set, and outWritable is left untouched in that case.
        if (! hasLayout)
            return 0;

        outWritable = true;

        if (outLayout != nullptr)
            *outLayout = layout;

        // The size reported is that of a layout with no channel descriptions, whatever was stored.
        return (UInt32) getAudioChannelLayoutSize (0);
    }

    OSStatus SetAudioChannelLayout (const AudioChannelLayout& newLayout) override
    {
        layout = newLayout;
        hasLayout = true;
        return noErr;
    }

    OSStatus RemoveAudioChannelLayout() override
    {
        hasLayout = false;
        return noErr;
    }

    std::vector<AudioChannelLayoutTag> supportedTags;
    AudioChannelLayout layout {};
    bool hasLayout = false;
};

// An element that notes its own destruction.
class NotingElement : public AUElement
{
public:
    // The log is held by reference, so the vector must outlive the element.
    NotingElement (AUBase& unit, std::vector<std::string>& logToUse, AudioUnitElement indexToNote)
        : AUElement (unit), log (logToUse), index (indexToNote) {}

    ~NotingElement() override   { log.push_back ("~element " + std::to_string (index)); }

private:
    std::vector<std::string>& log;
    AudioUnitElement index;
};

class TestUnit : public AUBase
{
public:
    TestUnit (AudioComponentInstance instance, UInt32 inputs = 1, UInt32 outputs = 1, UInt32 groups = 0)
        : AUBase (instance, inputs, outputs, groups)
    {
        // Sets the three IDs, which are not contiguous, to 0.5 in the global element, so they
        // exist before any test reads them.
        for (const auto id : kTestParameters)
            Globals().GetElement (0)->SetParameter (id, 0.5f);
    }

    //==============================================================================
    OSStatus Initialize() override                     { log.push_back ("Initialize"); return initializeResult; }
    void Cleanup() override                            { log.push_back ("Cleanup"); }
    bool CanScheduleParameters() const override        { return canSchedule; }
    bool IsStreamFormatWritable (AudioUnitScope, AudioUnitElement) override   { return streamFormatWritable; }
    // Global scope is never writable even with busCountWritable set; only the other scopes follow
    // the switch.
    bool BusCountWritable (AudioUnitScope scope) override  { return busCountWritable && scope != kAudioUnitScope_Global; }
    bool SupportsTail() override                       { return supportsTail; }
    // Fixed values a test can compare with what the base reports.
    Float64 GetTailTime() override                     { return 0.25; }
    Float64 GetLatency() override                      { return 0.125; }

    // A null outInfo returns only the count; the default table offers 1 in/1 out and 2 in/2 out.
    UInt32 SupportedNumChannels (const AUChannelInfo** outInfo) override
    {
        if (outInfo != nullptr)
            *outInfo = channelInfo.data();

        return (UInt32) channelInfo.size();
    }

    AUElement* CreateElement (AudioUnitScope scope, AudioUnitElement element) override
    {
        // Every output element is a LayoutOutputElement, which layoutElement's dynamic_cast relies
        // on.
        if (scope == kAudioUnitScope_Output)
            return new LayoutOutputElement (*this);

        // Group elements note their destruction only when a test has supplied a log; otherwise the
        // base creates them.
        if (scope == kAudioUnitScope_Group && groupElementLog != nullptr)
            return new NotingElement (*this, *groupElementLog, element);

        return AUBase::CreateElement (scope, element);
    }

    OSStatus GetPropertyInfo (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              UInt32& size, Boolean& writable) override
    {
        // Each of the three property overrides logs the ID before deciding, so IDs the base
        // handles show up in the log too.
        log.push_back ("GetPropertyInfo " + std::to_string (id));

        if (id != kTestProperty)
            return AUBase::GetPropertyInfo (id, scope, element, size, writable);

        // The test property is a writable four-byte value.
        size = sizeof (UInt32);
        writable = true;
        return noErr;
    }

    OSStatus GetProperty (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override
    {
        log.push_back ("GetProperty " + std::to_string (id));

        if (id != kTestProperty)
            return AUBase::GetProperty (id, scope, element, data);

        *static_cast<UInt32*> (data) = testPropertyValue;
        return noErr;
    }

    OSStatus SetProperty (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                          UInt32 size) override
    {
        log.push_back ("SetProperty " + std::to_string (id));

        if (id != kTestProperty)
            return AUBase::SetProperty (id, scope, element, data, size);

        // Any size other than four bytes is refused, and the stored value stays unchanged.
        if (size != sizeof (UInt32))
            return kAudioUnitErr_InvalidPropertyValue;

        testPropertyValue = *static_cast<const UInt32*> (data);
        return noErr;
    }

    OSStatus SaveState (CFPropertyListRef* outData) override
    {
        log.push_back ("SaveState");
        *outData = CFRetain (savedState);
        // With no saved state set, the result is kAudio_UnimplementedError.
        return savedState != nullptr ? noErr : kAudio_UnimplementedError;
    }

    OSStatus RestoreState (CFPropertyListRef data) override
    {
        // Compares by pointer, so only the same object SaveState hands out logs as saved; an equal
        // copy logs as other.
        log.push_back (data == savedState ? "RestoreState saved" : "RestoreState other");
        return noErr;
    }

    OSStatus NewFactoryPresetSet (const AUPreset& preset) override
    {
        log.push_back ("NewFactoryPresetSet " + std::to_string (preset.presetNumber));
        return factoryPresetResult;
    }

    OSStatus CopyClumpName (AudioUnitScope, UInt32 clumpID, UInt32 desiredLength, CFStringRef* name) override
    {
        log.push_back ("CopyClumpName " + std::to_string (clumpID) + " " + std::to_string (desiredLength));

        // Only clump 3 has a name; any other ID gives kAudioUnitErr_InvalidProperty, and name is
        // not written.
        if (clumpID != 3)
            return kAudioUnitErr_InvalidProperty;

        *name = CFStringCreateWithCString (kCFAllocatorDefault, "Clump", kCFStringEncodingASCII);
        return noErr;
    }

    OSStatus ProcessScheduledSlice (void*, UInt32 start, UInt32 frames, UInt32 total) override
    {
        // Each slice is kept in call order, for comparison through Slice's operator==.
        slices.push_back ({ start, frames, total });
        return noErr;
    }

    //==============================================================================
    OSStatus Render (AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp, UInt32 frames) override
    {
        ++renderCount;
        // Read before anything else, so a test can check the control word in force during the call
        // even when a hook takes over.
        controlWordInRender = Platform::readFloatingPointControlWord();

        // A set hook replaces the whole render, including the pull of input.
        if (renderHook)
            return renderHook (flags, timeStamp, frames);

        auto& output = GetOutput (0).GetBufferList().GetBufferList();
        auto* outputs = getAudioBuffers (output);

        // With a connected first input, the output is twice the pulled input, over as many buffers
        // as both lists have. A failed pull returns its status before the output is touched.
        if (Inputs().GetNumberOfElements() > 0 && GetInput (0).GetInputKind() != AUInputElement::kNoInput)
        {
            if (const auto result = GetInput (0).PullInput (flags, timeStamp, 0, frames); result != noErr)
                return result;

            const auto& input = GetInput (0).GetBufferList().GetBufferList();
            const auto* inputs = getAudioBuffers (input);

            for (UInt32 b = 0; b < output.mNumberBuffers && b < input.mNumberBuffers; ++b)
                for (UInt32 i = 0; i < frames; ++i)
                    static_cast<float*> (outputs[b].mData)[i] = 2.0f * static_cast<const float*> (inputs[b].mData)[i];
        }
        else
        {
            // Without input, each channel gets patternValue, so a test can tell which buffer and
            // frame every sample came from; e.g. channel 1 at frame 3 gives (1 + 1) × 1000 + 3 =
            // 2003.
            for (UInt32 b = 0; b < output.mNumberBuffers; ++b)
                for (UInt32 i = 0; i < frames; ++i)
                    static_cast<float*> (outputs[b].mData)[i] = patternValue (b, i);
        }

        // The status is returned after the output is written, so a failing renderResult still
        // leaves the samples in place.
        return renderResult;
    }

    // The sample the default render writes into channel b at frame i.
    static float patternValue (UInt32 b, UInt32 i)   { return (float) ((b + 1) * 1000 + i); }

    // The dynamic_cast to a reference throws std::bad_cast if the output element is of another
    // type.
    LayoutOutputElement& layoutElement (UInt32 index = 0)
    {
        return dynamic_cast<LayoutOutputElement&> (GetOutput (index));
    }

    //==============================================================================
    struct Slice
    {
        UInt32 start, frames, total;
        bool operator== (const Slice& o) const   { return start == o.start && frames == o.frames && total == o.total; }
    };

    std::vector<std::string> log;
    OSStatus initializeResult = noErr;
    OSStatus renderResult = noErr;
    OSStatus factoryPresetResult = noErr;
    bool canSchedule = false;
    bool streamFormatWritable = true;
    bool busCountWritable = false;
    bool supportsTail = false;
    std::vector<std::string>* groupElementLog = nullptr;   // outlives the unit: its elements go last
    UInt32 testPropertyValue = 0;
    CFPropertyListRef savedState = nullptr;
    std::vector<AUChannelInfo> channelInfo { { 1, 1 }, { 2, 2 } };
    std::function<OSStatus (AudioUnitRenderActionFlags&, const AudioTimeStamp&, UInt32)> renderHook;
    std::vector<Slice> slices;
    int renderCount = 0;
    UInt32 controlWordInRender = 0;
};

//==============================================================================
// An opened test unit: a host handle, the unit constructed under the open
// path's scope with the instance kind given, its elements created; closed as
// a host closes it.
template <typename Unit = TestUnit>
class OpenedUnit
{
public:
    // Extra arguments are copied and passed after the handle to the unit's constructor; e.g.
    // OpenedUnit<TestUnit> (kind, 2, 1) makes a unit with two inputs and one output.
    template <typename... Args>
    explicit OpenedUnit (UInt32 instanceKind = ComponentBase::kComponentMgrInstance, Args... args)
        : handle (TestHost::makeInstance())
    {
        {
            // The scope covers construction only and closes before PostConstructor runs.
            const ComponentBase::NewInstanceScope scope (instanceKind);
            unit.reset (new Unit (handle, args...));
        }

        unit->PostConstructor();
        // The unit is registered only after PostConstructor returns. storage holds the AUBase
        // address, the same pointer countingFastRender compares with unit.
        TestHost::instance (handle).unit = unit.get();
        TestHost::instance (handle).storage = static_cast<AUBase*> (unit.get());
    }

    ~OpenedUnit()
    {
        // Runs PreDestructor, deletes the unit and only then drops the table entry, so the handle
        // stays known while the unit is being destroyed.
        unit->PreDestructor();
        unit.reset();
        TestHost::forgetInstance (handle);
    }

    Unit* operator->() const   { return unit.get(); }
    Unit& operator*() const    { return *unit; }

    AudioComponentInstance handle;
    std::unique_ptr<Unit> unit;
};

// A parameter block of the given selector with argument slots after the instance.
class ParameterBlock
{
public:
    // The block is sized for the instance plus every argument, while paramSize counts the
    // arguments only. E.g. two arguments give three slots and a paramSize of 16 with 8-byte slots.
    ParameterBlock (SInt16 selector, std::vector<std::intptr_t> arguments, AudioComponentInstance instance = nullptr)
        : bytes (getComponentParametersSize (arguments.size() + 1))
    {
        auto& block = get();
        block.what = selector;
        block.paramSize = (UInt8) (arguments.size() * sizeof (std::intptr_t));
        auto* slots = reinterpret_cast<std::intptr_t*> (bytes.data() + offsetof (ComponentParameters, params));
        // Slot 0 holds the instance, and argument i goes to slot i + 1.
        slots[0] = reinterpret_cast<std::intptr_t> (instance);

        for (size_t i = 0; i < arguments.size(); ++i)
            slots[i + 1] = arguments[i];
    }

    // The reference points into bytes and stays valid only as long as the block does.
    ComponentParameters& get()   { return *reinterpret_cast<ComponentParameters*> (bytes.data()); }

private:
    std::vector<char> bytes;
};

// The status an entry point would return for call.
template <typename Call>
OSStatus statusOf (Call&& call)
{
    return AUCallReturningStatus (std::forward<Call> (call));
}

// A buffer list with room for n buffers, owning its storage.
class BufferListStorage
{
public:
    // The vector zero-fills its bytes, so every buffer starts with zero channels, zero size and a
    // null data pointer.
    explicit BufferListStorage (UInt32 numberBuffers)
        : bytes ((size_t) getAudioBufferListSize (numberBuffers))
    {
        list().mNumberBuffers = numberBuffers;
    }

    AudioBufferList& list()                     { return *reinterpret_cast<AudioBufferList*> (bytes.data()); }
    AudioBuffer& buffer (UInt32 i)              { return getAudioBuffers (list())[i]; }

private:
    std::vector<char, std::allocator<char>> bytes;
};

// A host's non-interleaved float buffers: channels × frames, with a guard of
// extra samples beyond what each buffer declares.
class HostBuffers
{
public:
    // Each channel's vector holds frames + guard samples set to fill, while mDataByteSize declares
    // only the frames. E.g. 64 frames with the default guard give 80 floats and a byte size of
    // 256, so samples 64 to 79 keep -7 unless something writes past the declared end.
    HostBuffers (UInt32 channels, UInt32 frames, UInt32 guard = 16, float fill = -7.0f)
        : storage (channels), samples (channels, std::vector<float> (frames + guard, fill))
    {
        // Runs after both members are built, since storage is declared first; each buffer then
        // points into its own vector in samples.
        for (UInt32 c = 0; c < channels; ++c)
        {
            storage.buffer (c).mNumberChannels = 1;
            storage.buffer (c).mDataByteSize = frames * sizeof (float);
            storage.buffer (c).mData = samples[c].data();
        }
    }

    AudioBufferList& list()                     { return storage.list(); }
    AudioBuffer& buffer (UInt32 i)              { return storage.buffer (i); }

    BufferListStorage storage;
    std::vector<std::vector<float>> samples;
};

// Sets the sample time and sets mFlags to 1, leaving every other field zero.
inline AudioTimeStamp timeStampAt (Float64 sampleTime)
{
    AudioTimeStamp stamp {};
    stamp.mSampleTime = sampleTime;
    stamp.mFlags = 1;
    return stamp;
}
