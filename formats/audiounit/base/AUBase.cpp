/*
 * Gives the default behaviour behind every AudioUnit operation of the base class. Construction
 * sets up four scopes with one global element; CreateElements, reached from PostConstructor or
 * DoInitialize, adds the input, output and group elements once. DoInitialize checks buffer sizes,
 * runs the derived Initialize, reserves room for scheduled events, allocates buffers and publishes
 * the initialized flag before starting the notification thread; DoCleanup undoes this.
 * ScheduleParameter gathers events that ProcessScheduledParameters later splits into slices during
 * a render. Scope and element lookups throw an OSStatus that the component entries turn into the
 * returned status; most property and music-device operations here only answer an error.
 */
#include "AUBase.h"

#include "ClassInfoKeys.h"
#include "CoreAudioUtilities.h"

#include "formats/audiounit/platform/CoreFoundation.h"

#include <algorithm>
#include <cstring>

namespace
{
// The sort key of a scheduled event: the signed offset at the start of its
// union, whichever member is in use.
SInt32 eventOffset (const AudioUnitParameterEvent& event) noexcept
{
    // Copies the leading 32 bits of the union rather than reading a member, so the same code
    // serves an immediate event's offset and a ramp's start offset without touching an inactive
    // member.
    SInt32 offset;
    std::memcpy (&offset, &event.eventValues, sizeof (offset));
    return offset;
}

SInt64 rampEnd (const AudioUnitParameterEvent& event) noexcept
{
    // Summed in 64 bits, so a start near 2^31 plus a duration near 2^32 cannot wrap and place the
    // ramp's end before its start.
    return (SInt64) event.eventValues.ramp.startBufferOffset + event.eventValues.ramp.durationInFrames;
}
} // namespace

//==============================================================================
AUBase::AUBase (AudioComponentInstance inInstance, UInt32 numInputElements, UInt32 numOutputElements,
                UInt32 numGroupElements)
    : ComponentBase (inInstance),
      mInitNumInputEls (numInputElements),
      mInitNumOutputEls (numOutputElements),
      mInitNumGroupEls (numGroupElements),
      mNotificationThread ([listeners = mPropertyListeners, instance = inInstance]
                           { listeners->Tell (instance, kAudioUnitProperty_LastRenderError, kAudioUnitScope_Global, 0); })
{
    // Sets the render time to sample time -1 before any render, so the first time stamp cannot
    // look like a repeat.
    clearCurrentRenderTime();

    const auto& keys = GetClassInfoKeys();

    // The check runs only while the cached answer is still -1, so later instances reuse the first
    // instance's result.
    if (CAVectorUnit_GetCached() == -1)
        CAVectorUnit_Check();

    // Buffers are not yet allocated, so this only stores the value and tells listeners, of which
    // there are none yet.
    SetMaxFramesPerSlice (kDefaultMaxFramesPerSlice);

    // Scopes 0 to 3 are global, input, output and group; each learns its owner and number before
    // any element is made.
    for (AudioUnitScope scope = 0; scope < 4; ++scope)
        mScopes[scope].Initialize (this, scope);

    // Only the global element exists now; the I/O and group elements wait for CreateElements so a
    // deriving class can adjust them first.
    AUScope_SetNumberOfElements (Globals(), 1);

    // The preset starts as number -1 with the class-info untitled name, which replaceName retains.
    setCurrentPreset (-1, keys.untitled);
}

AUBase::~AUBase()
{
    // A delivery in progress holds the listeners; it calls none of them now.
    AUBase::PrepareForClose();
    // Each name held was retained when stored, so each is released once here.
    CFRelease (mCurrentPreset.presetName);
    CFRelease (mContextName);
    CFRelease (mNickName);
}

void AUBase::PostConstructor()
{
    // CreateElements returns at once on a second call, so running it here and again from
    // DoInitialize is harmless.
    CreateElements();
}

void AUBase::PrepareForClose()
{
    // The listeners are closed before the thread stops, so a delivery already under way on the
    // notification thread calls no listener, and neither does any later one.
    mPropertyListeners->Close();
    // The notification lambda holds its own reference to the listeners, so the thread may outlive
    // this unit without reaching freed listeners.
    mNotificationThread.Stop();
}

void AUBase::PreDestructor()
{
    // Stops notifications, cleans up and frees buffers before the derived part of the object is
    // destroyed.
    DoCleanup();
}

void AUBase::CreateElements()
{
    // Guards the once-only rule: element counts set by SetBusCount in between are not overwritten
    // by the counts given at construction.
    if (mElementsCreated)
        return;

    AUScope_SetNumberOfElements (Inputs(), mInitNumInputEls);
    AUScope_SetNumberOfElements (Outputs(), mInitNumOutputEls);
    AUScope_SetNumberOfElements (Groups(), mInitNumGroupEls);
    // The unit's own scopes get their elements after the four standard scopes, so they may rely on
    // the I/O elements existing.
    CreateExtendedElements();
    mElementsCreated = true;
}

//==============================================================================
OSStatus AUBase::DoInitialize()
{
    // A second initialise answers success without reallocating or calling Initialize again.
    if (IsInitialized())
        return noErr;

    // Refused before anything is prepared or allocated.
    if (! ioBuffersFit())
        return kAudioUnitErr_InvalidPropertyValue;

    // A failure from the derived class returns with nothing allocated and the unit still
    // uninitialized.
    if (const auto result = Initialize(); result != noErr)
        return result;

    // Room for 24 events is reserved while allocation is still allowed; once initialized,
    // ScheduleParameter never grows the list past this capacity.
    if (CanScheduleParameters())
        mParamList.reserve (24);

    // Set before the buffers are allocated, and left set by DoCleanup, so it records that an
    // initialisation was ever attempted.
    mHasBegunInitializing = true;
    // Also creates the elements if they are still missing, then allocates every output and input
    // buffer for the current maximum frames per slice.
    ReallocateBuffers();

    // The render thread may start at once: everything above is visible first.
    // ThreadSanitizer models no fence (and says so when it builds one); the
    // store alone publishes to the render thread, which is what it checks.
    mInitialized.store (true, std::memory_order_seq_cst);
#if ! defined(__SANITIZE_THREAD__)
    // The fence keeps every write above ordered before any later write the render thread may act
    // on.
    std::atomic_thread_fence (std::memory_order_seq_cst);
#endif

    // From now on a host that only renders hears of a failed render too.
    mNotificationThread.Start();
    return noErr;
}

void AUBase::DoCleanup()
{
    // No delivery of the thread's begins once this returns; one in progress
    // is not waited for (its listener may be waiting for this thread).
    mNotificationThread.Stop();

    // Cleanup pairs only with a successful Initialize; a unit that never initialised skips it.
    if (IsInitialized())
        Cleanup();

    // Does nothing when no buffers were allocated.
    DeallocateIOBuffers();
    clearCurrentRenderTime();
    // Cleared last, after the buffers are freed and the render time forgotten.
    mInitialized.store (false, std::memory_order_seq_cst);
}

OSStatus AUBase::Initialize()
{
    return noErr;
}

OSStatus AUBase::Reset (AudioUnitScope, AudioUnitElement)
{
    // Forgetting the render time means the next render with any time stamp does its work rather
    // than reusing a cached result.
    clearCurrentRenderTime();
    return noErr;
}

void AUBase::clearCurrentRenderTime() noexcept
{
    AudioTimeStamp none {};
    // No real render carries sample time -1, so no later time stamp matches this one.
    none.mSampleTime = -1.0;
    mCurrentRenderFrames.store (kNoFramesRendered, std::memory_order_relaxed);
    mCurrentRenderTime.store (none);
}

//==============================================================================
OSStatus AUBase::GetPropertyInfo (AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, UInt32&, Boolean&)
{
    // No property is answered here; a deriving class answers the ones it supports.
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::GetProperty (AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::SetProperty (AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, UInt32)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::RemovePropertyValue (AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
{
    // No property value can be removed here.
    return kAudioUnitErr_InvalidPropertyValue;
}

//==============================================================================
OSStatus AUBase::AddPropertyListener (AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc, void* inRefCon)
{
    // Added under the listeners' own lock, so any host thread may call it.
    mPropertyListeners->Add ({ inID, inProc, inRefCon });
    return noErr;
}

OSStatus AUBase::RemovePropertyListener (AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc,
                                         void* inRefCon, bool refConSpecified)
{
    // Answers success whether or not any record matched.
    mPropertyListeners->Remove (inID, inProc, inRefCon, refConSpecified);
    return noErr;
}

void AUBase::PropertyChanged (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement)
{
    // Delivery happens on the calling thread, with the component instance as the unit handed to
    // each listener.
    mPropertyListeners->Tell (GetComponentInstance(), inID, inScope, inElement);
}

OSStatus AUBase::AddRenderNotification (AURenderCallback inProc, void* inRefCon)
{
    // A null procedure is refused; the reference alone does not identify a notification.
    if (inProc == nullptr)
        return kAudio_ParamError;

    // Flags that notifications were ever added, which removal alone never sets.
    mRenderCallbacksTouched.store (true, std::memory_order_relaxed);
    // Only queued here; the render thread applies the request at its next render, so adding never
    // blocks the audio thread.
    mRenderCallbacks.PushRequest (TThreadSafeList<RenderCallback>::kAdd, { inProc, inRefCon });
    return noErr;
}

OSStatus AUBase::RemoveRenderNotification (AURenderCallback inProc, void* inRefCon)
{
    if (inProc == nullptr)
        return kAudio_ParamError;

    // Removal of a pair never added is queued all the same and matches nothing.
    mRenderCallbacks.PushRequest (TThreadSafeList<RenderCallback>::kRemove, { inProc, inRefCon });
    return noErr;
}

//==============================================================================
OSStatus AUBase::GetParameter (AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                               AudioUnitParameterValue& outValue)
{
    // GetElement throws kAudioUnitErr_InvalidScope or kAudioUnitErr_InvalidElement for a missing
    // scope or element; the entry turns that into the returned status.
    outValue = GetElement (inScope, inElement).GetParameter (inID);
    return noErr;
}

OSStatus AUBase::SetParameter (AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                               AudioUnitParameterValue inValue, UInt32)
{
    // The buffer offset is ignored: the value applies at once.
    GetElement (inScope, inElement).SetParameter (inID, inValue, false);
    return noErr;
}

OSStatus AUBase::ScheduleParameter (const AudioUnitParameterEvent* inParameterEvent, UInt32 inNumEvents)
{
    // Read once, before the checks, so every event of this call is treated alike.
    const bool canSchedule = CanScheduleParameters();

    // Zero events succeed even with a null pointer.
    if (inNumEvents == 0)
        return noErr;

    if (inParameterEvent == nullptr)
        return kAudio_ParamError;

    // Initialized, the caller may be the audio thread: the list grows no
    // further than the room reserved at initialisation.
    const bool mayGrow = ! IsInitialized();
    bool dropped = false;

    for (UInt32 i = 0; i < inNumEvents; ++i)
    {
        const auto& event = inParameterEvent[i];

        // Immediate events take effect now; when the unit can schedule they are also kept, so the
        // render reapplies them at their offset.
        if (event.eventType == kParameterEvent_Immediate)
            SetParameter (event.parameter, event.scope, event.element, event.eventValues.immediate.value,
                          event.eventValues.immediate.bufferOffset);

        if (! canSchedule)
            continue;

        // Before initialisation the list may grow; afterwards it takes events only while its size
        // is below the reserved capacity.
        if (mayGrow || mParamList.size() < mParamList.capacity())
            mParamList.push_back (event);
        else
            dropped = true;
    }

    // Events that fit are kept even when others were dropped; the status reports only that some
    // were lost.
    return dropped ? kAudioUnitErr_InvalidPropertyValue : noErr;
}

OSStatus AUBase::ProcessScheduledParameters (ParameterEventList& events, UInt32 inFramesToProcess, void* inUserData)
{
    // Sorted by start offset, so the first offset found beyond the current start is the nearest
    // slice boundary.
    std::sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return eventOffset (a) < eventOffset (b); });

    // Offsets and ramp ends are host values: compared and subtracted in 64 bits.
    SInt64 start = 0;
    SInt64 remaining = inFramesToProcess;

    // Each pass advances start to a boundary strictly beyond it, so the slices cover the frames
    // exactly once and the loop ends.
    while (remaining > 0)
    {
        // The whole buffer's end is the boundary when no event offset or ramp end lies further in.
        SInt64 end = inFramesToProcess;

        for (const auto& event : events)
        {
            const SInt64 offset = eventOffset (event);

            // Later events start no earlier, and a ramp ends no sooner than it starts, so nothing
            // after this event can give a nearer boundary.
            if (offset > start && offset < end)
            {
                end = offset;
                break;
            }

            // A ramp already running ends the slice where it finishes, so no slice spans both its
            // ramp and the value after it.
            if (event.eventType == kParameterEvent_Ramped && rampEnd (event) > start && rampEnd (event) < end)
                end = rampEnd (event);
        }

        // For 512 frames with an immediate event at 0 and a ramp at 100 lasting 200, the slices
        // are 0 to 100, 100 to 300 and 300 to 512.
        const SInt64 slice = end - start;

        for (const auto& event : events)
        {
            const SInt64 offset = eventOffset (event);
            // In that example the ramp applies only to the slice from 100 to 300; the immediate
            // event at 0 applies to all three slices.
            const bool applies = event.eventType == kParameterEvent_Ramped ? (offset < end && rampEnd (event) > start)
                               : event.eventType == kParameterEvent_Immediate && offset <= start;

            if (! applies)
                continue;

            // An event naming a missing element is skipped instead of thrown, since this runs on
            // the audio thread; a missing scope still throws from GetScope.
            if (AUElement* element = GetScope (event.scope).GetElement (event.element))
                element->SetScheduledEvent (event.parameter, event, (UInt32) start, (UInt32) slice, false);
        }

        // The first failing slice ends processing with its status; later slices are not processed.
        if (const auto result = ProcessScheduledSlice (inUserData, (UInt32) start, (UInt32) slice, inFramesToProcess);
            result != noErr)
            return result;

        remaining -= slice;
        start = end;
    }

    return noErr;
}

OSStatus AUBase::ProcessScheduledSlice (void*, UInt32, UInt32, UInt32)
{
    return noErr;
}

//==============================================================================
OSStatus AUBase::SetBusCount (AudioUnitScope inScope, UInt32 inCount)
{
    // Bus counts change only while uninitialized, because buffers are sized per element at
    // initialisation.
    if (IsInitialized())
        return kAudioUnitErr_Initialized;

    AUScope_SetNumberOfElements (GetScope (inScope), inCount);
    return noErr;
}

OSStatus AUBase::GetParameterList (AudioUnitScope inScope, AudioUnitParameterID* outParameterList,
                                   UInt32& outNumParameters)
{
    auto& scope = GetScope (inScope);
    AUElement* largest = nullptr;
    UInt32 largestCount = 0;

    // Each element of the scope is asked; the element with the most parameters gives both the list
    // and the count.
    for (UInt32 i = 0; i < scope.GetNumberOfElements(); ++i)
    {
        AUElement* element = scope.GetElement (i);
        const auto count = element->GetNumberOfParameters();

        // The first element is taken even when it has none, and ties keep the earlier element.
        if (largest == nullptr || count > largestCount)
        {
            largest = element;
            largestCount = count;
        }
    }

    // A null list makes this a size query: only the count is written.
    if (largest != nullptr && outParameterList != nullptr)
        largest->GetParameterList (outParameterList);

    // An empty scope answers 0 parameters and success.
    outNumParameters = largestCount;
    return noErr;
}

OSStatus AUBase::GetParameterInfo (AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&)
{
    return kAudioUnitErr_InvalidParameter;
}

OSStatus AUBase::GetParameterHistoryInfo (AudioUnitScope, AudioUnitParameterID, Float32&, Float32&)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::GetParameterValueStrings (AudioUnitScope, AudioUnitParameterID, CFArrayRef*)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::CopyClumpName (AudioUnitScope, UInt32, UInt32, CFStringRef*)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::GetPresets (CFArrayRef*) const
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::NewFactoryPresetSet (const AUPreset&)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::NewCustomPresetSet (const AUPreset& inNewCustomPreset)
{
    // Unlike SetPresetAsCurrent, accepts any number and name as given.
    setCurrentPreset (inNewCustomPreset.presetNumber, inNewCustomPreset.presetName);
    return noErr;
}

bool AUBase::SetPresetAsCurrent (const AUPreset& inPreset)
{
    // A negative number or a missing name is refused and leaves the current preset unchanged.
    if (inPreset.presetNumber < 0 || inPreset.presetName == nullptr)
        return false;

    setCurrentPreset (inPreset.presetNumber, inPreset.presetName);
    return true;
}

void AUBase::setCurrentPreset (SInt32 number, CFStringRef name)
{
    replaceName (mCurrentPreset.presetName, name);
    mCurrentPreset.presetNumber = number;
}

void AUBase::replaceName (CFStringRef& held, CFStringRef given)
{
    // Retained first: the name given may be the one held.
    CFRetain (given);
    // Retaining the given name before releasing the held one keeps it alive when both are the same
    // string.
    CFRelease (held);
    held = given;
}

//==============================================================================
UInt32 AUBase::SupportedNumChannels (const AUChannelInfo** outInfo)
{
    // No supported configurations by default: a count of 0 and a null table.
    if (outInfo != nullptr)
        *outInfo = nullptr;

    return 0;
}

bool AUBase::ValidFormat (AudioUnitScope, AudioUnitElement, const AudioStreamBasicDescription& inNewFormat)
{
    const auto flags = inNewFormat.mFormatFlags;
    const bool nonInterleaved = (flags & kAudioFormatFlagIsNonInterleaved) != 0;
    const bool bigEndian = (flags & kAudioFormatFlagIsBigEndian) != 0;
    // Multiplied in 64 bits, so a huge channel count cannot wrap to a small byte size that passes
    // the check.
    const UInt64 bytesPerPacket = nonInterleaved ? 4 : 4 * (UInt64) inNewFormat.mChannelsPerFrame;

    // Only native-endian 32-bit float linear PCM with one frame per packet passes. Mono 48 kHz
    // interleaved needs 4 bytes per packet; stereo must be non-interleaved, also 4 bytes, since
    // each buffer then holds one channel. Interleaved stereo fails the channel clause.
    return inNewFormat.mFormatID == kAudioFormatLinearPCM
        && inNewFormat.mFramesPerPacket == 1
        && inNewFormat.mBytesPerPacket == inNewFormat.mBytesPerFrame
        && (flags & kAudioFormatFlagIsFloat) != 0
        && ! bigEndian
        && (inNewFormat.mChannelsPerFrame == 1 || nonInterleaved)
        && inNewFormat.mBitsPerChannel == 32
        && inNewFormat.mBytesPerPacket == bytesPerPacket;
}

const AudioStreamBasicDescription& AUBase::GetStreamFormat (AudioUnitScope inScope, AudioUnitElement inElement)
{
    switch (inScope)
    {
        // The global scope stands for output element 0.
        case kAudioUnitScope_Global:  return GetIOElement (kAudioUnitScope_Output, 0).GetStreamFormat();
        case kAudioUnitScope_Input:
        case kAudioUnitScope_Output:  return GetIOElement (inScope, inElement).GetStreamFormat();
        // Group and other scopes have no stream format; the status is thrown rather than returned,
        // because a reference has to be returned.
        default:                      throw kAudioUnitErr_InvalidScope;
    }
}

OSStatus AUBase::ChangeStreamFormat (AudioUnitScope inScope, AudioUnitElement inElement,
                                     const AudioStreamBasicDescription&, const AudioStreamBasicDescription& inNewFormat)
{
    AUIOElement* element = nullptr;

    switch (inScope)
    {
        case kAudioUnitScope_Global:  element = &GetIOElement (kAudioUnitScope_Output, 0); break;
        case kAudioUnitScope_Input:
        case kAudioUnitScope_Output:  element = &GetIOElement (inScope, inElement); break;
        default:                      throw kAudioUnitErr_InvalidScope;
    }

    // The previous format is ignored; listeners of the stream format are told after the element
    // holds the new one.
    element->SetStreamFormat (inNewFormat);
    PropertyChanged (kAudioUnitProperty_StreamFormat, inScope, inElement);
    return noErr;
}

//==============================================================================
AUElement* AUBase::CreateElement (AudioUnitScope scope, AudioUnitElement)
{
    switch (scope)
    {
        case kAudioUnitScope_Global:
        case kAudioUnitScope_Group:
        // Scope 4 gets a plain element; other numbers outside the four standard scopes are
        // refused.
        case 4:                       return new AUElement (*this);
        case kAudioUnitScope_Input:   return new AUInputElement (*this);
        case kAudioUnitScope_Output:  return new AUOutputElement (*this);
        default:                      throw kAudioUnitErr_InvalidScope;
    }
}

AUScope& AUBase::GetScope (AudioUnitScope inScope)
{
    // Scopes 0 to 3 are the array; higher numbers go to the unit's own scopes.
    if (inScope < 4)
        return mScopes[inScope];

    if (AUScope* extended = GetScopeExtended (inScope))
        return *extended;

    throw kAudioUnitErr_InvalidScope;
}

AUElement& AUBase::GetElement (AudioUnitScope inScope, AudioUnitElement inElement)
{
    if (AUElement* element = GetScope (inScope).GetElement (inElement))
        return *element;

    throw kAudioUnitErr_InvalidElement;
}

AUIOElement& AUBase::GetIOElement (AudioUnitScope inScope, AudioUnitElement inElement)
{
    // The element must have I/O; one that lacks it throws as if missing.
    if (AUIOElement* element = GetElement (inScope, inElement).AsIOElement())
        return *element;

    throw kAudioUnitErr_InvalidElement;
}

AUInputElement& AUBase::GetInput (AudioUnitElement inElement)
{
    // Checks the I/O element is an input element of the input type, not just any I/O element.
    if (auto* input = dynamic_cast<AUInputElement*> (GetElement (kAudioUnitScope_Input, inElement).AsIOElement()))
        return *input;

    throw kAudioUnitErr_InvalidElement;
}

//==============================================================================
OSStatus AUBase::MIDIEvent (UInt32, UInt32, UInt32, UInt32)                { return kAudio_UnimplementedError; }
OSStatus AUBase::SysEx (const UInt8*, UInt32)                              { return kAudio_UnimplementedError; }
OSStatus AUBase::StopNote (MusicDeviceGroupID, NoteInstanceID, UInt32)    { return kAudio_UnimplementedError; }

OSStatus AUBase::StartNote (MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID*, UInt32,
                            const MusicDeviceNoteParams&)
{
    return kAudio_UnimplementedError;
}

//==============================================================================
void AUBase::ReallocateBuffers()
{
    // Makes sure the elements exist before their buffers are allocated.
    CreateElements();

    for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i)
        GetIOElement (kAudioUnitScope_Output, i).AllocateBuffer();

    for (UInt32 i = 0; i < Inputs().GetNumberOfElements(); ++i)
        GetIOElement (kAudioUnitScope_Input, i).AllocateBuffer();

    // Marks the buffers allocated so SetMaxFramesPerSlice reallocates them and DeallocateIOBuffers
    // frees them.
    mBuffersAllocated = true;
}

bool AUBase::ioBuffersFit()
{
    CreateElements();
    const auto frames = GetMaxFramesPerSlice();

    // Outputs before inputs; elements without I/O are skipped, and the first buffer that does not
    // fit settles the answer.
    for (auto* scope : { &Outputs(), &Inputs() })
        for (UInt32 i = 0; i < scope->GetNumberOfElements(); ++i)
            if (const AUIOElement* element = scope->GetElement (i)->AsIOElement();
                element != nullptr && ! element->BufferFits (frames))
                return false;

    return true;
}

void AUBase::DeallocateIOBuffers()
{
    // Skipped when nothing is allocated, so cleanup of a never-initialised unit touches no
    // element.
    if (! mBuffersAllocated)
        return;

    for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i)
        GetIOElement (kAudioUnitScope_Output, i).DeallocateBuffer();

    for (UInt32 i = 0; i < Inputs().GetNumberOfElements(); ++i)
        GetIOElement (kAudioUnitScope_Input, i).DeallocateBuffer();

    mBuffersAllocated = false;
}

void AUBase::SetMaxFramesPerSlice (UInt32 nFrames)
{
    // Relaxed: the value is only stored here, and any buffers are reallocated on this thread just
    // after.
    mMaxFramesPerSlice.store (nFrames, std::memory_order_relaxed);

    // Buffers allocated at initialisation follow the new size at once.
    if (mBuffersAllocated)
        ReallocateBuffers();

    PropertyChanged (kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0);
}

OSStatus AUBase::CanSetMaxFrames() const
{
    // The frame count is fixed while initialized.
    return IsInitialized() ? kAudioUnitErr_Initialized : noErr;
}

//==============================================================================
UInt32 AUBase::GetChannelLayoutTags (AudioUnitScope scope, AudioUnitElement element, AudioChannelLayoutTag* outLayoutTags)
{
    return GetIOElement (scope, element).GetChannelLayoutTags (outLayoutTags);
}

UInt32 AUBase::GetAudioChannelLayout (AudioUnitScope scope, AudioUnitElement element, AudioChannelLayout* outLayoutPtr,
                                      Boolean& outWritable)
{
    return GetIOElement (scope, element).GetAudioChannelLayout (outLayoutPtr, outWritable);
}

OSStatus AUBase::SetAudioChannelLayout (AudioUnitScope scope, AudioUnitElement element, const AudioChannelLayout* inLayout)
{
    auto& ioElement = GetIOElement (scope, element);

    // Checked after the element lookup, so a bad scope or element throws before a null layout is
    // reported.
    if (inLayout == nullptr)
        return kAudio_ParamError;

    // The layout must describe exactly as many channels as the element's stream format carries.
    if (ioElement.GetStreamFormat().mChannelsPerFrame != CAAudioChannelLayout_NumberChannels (*inLayout))
        return kAudioUnitErr_InvalidPropertyValue;

    // The first call only counts the supported tags; the second fills them.
    const auto numberOfTags = GetChannelLayoutTags (scope, element, nullptr);

    // An element that lists no tags takes no layout at all.
    if (numberOfTags == 0)
        return kAudioUnitErr_InvalidProperty;

    std::vector<AudioChannelLayoutTag> tags (numberOfTags);
    GetChannelLayoutTags (scope, element, tags.data());

    for (const auto tag : tags)
        if (tag == inLayout->mChannelLayoutTag || tag == kAudioChannelLayoutTag_UseChannelDescriptions)
            return ioElement.SetAudioChannelLayout (*inLayout);

    return kAudioUnitErr_InvalidPropertyValue;
}

OSStatus AUBase::RemoveAudioChannelLayout (AudioUnitScope scope, AudioUnitElement element)
{
    auto& ioElement = GetIOElement (scope, element);
    Boolean writable = false;

    // A size of 0 means no layout is set, so removing it succeeds without asking the element.
    if (ioElement.GetAudioChannelLayout (nullptr, writable) == 0)
        return noErr;

    return ioElement.RemoveAudioChannelLayout();
}
