#pragma once

// The base of every AudioUnit instance: its scopes and elements, lifecycle,
// render time and preset, maximum frames per slice, property listeners,
// render notifications and host callbacks, and the default of every
// AudioUnit operation as a virtual operation a deriving class may replace.
//
// The component entries call DoInitialize, DoCleanup, DoRender and the four
// property dispatch operations. Element and scope lookups throw their status
// (kAudioUnitErr_InvalidScope, kAudioUnitErr_InvalidElement,
// kAudioUnitErr_InvalidParameter) as an OSStatus; the entries turn it into the
// returned status (AUEntryStatus.h). DoRender catches everything itself.
//
// The base takes no lock but the listeners' own: the host serialises
// property, parameter and lifecycle calls; rendering runs on the audio
// thread beside them. Listeners may be added, removed and called from
// several host threads (AUPropertyListeners); the audio thread never calls
// them: a render error is told from the plug-in's notification thread while
// the unit is initialized, and only from there (see PropertyChanged).

#include "AUInputElement.h"
#include "AUNotificationThread.h"
#include "AUPropertyListeners.h"
#include "AUScope.h"
#include "ComponentBase.h"
#include "TThreadSafeList.h"

#include "concurrency/RelaxedRecord.h"
#include "formats/audiounit/platform/AudioUnitConstants.h"

#include <atomic>
#include <memory>
#include <vector>

class AUBase : public ComponentBase
{
public:
    // A render notification: equal when both fields are.
    struct RenderCallback
    {
        AURenderCallback mRenderNotify = nullptr;
        void* mRenderNotifyRefCon = nullptr;

        bool operator== (const RenderCallback& other) const noexcept
        {
            return mRenderNotify == other.mRenderNotify && mRenderNotifyRefCon == other.mRenderNotifyRefCon;
        }
    };

    using PropertyListener = AUPropertyListener;

    using ParameterEventList = std::vector<AudioUnitParameterEvent>;

    static constexpr UInt32 kDefaultMaxFramesPerSlice = 1156;
    // More frames per slice than this are refused: buffers for them would be
    // out of proportion with any host's block (about 22 seconds at 48 kHz).
    static constexpr UInt32 kMaxFramesPerSliceLimit = 1 << 20;

    // Message thread: one global element; the I/O and group elements come with
    // CreateElements (PostConstructor).
    AUBase (AudioComponentInstance inInstance, UInt32 numInputElements, UInt32 numOutputElements,
            UInt32 numGroupElements = 0);

    //==============================================================================
    // Virtual operations, in the protocol's order.

    // Message thread: releases the names, frees the render-notification nodes, deletes the elements.
    ~AUBase() override;
    // Message thread, after construction: creates the elements.
    void PostConstructor() override;
    // Any thread, as the host closes the unit (a listener of it included): no
    // listener is called from now on and the notification thread lets the
    // unit go; waits for nothing.
    void PrepareForClose() override;
    // Message thread, before destruction: as DoCleanup.
    void PreDestructor() override;

    // Message thread, from CreateElements: elements of scopes of the unit's own.
    virtual void CreateExtendedElements() {}
    // Message thread, from DoInitialize: a failure leaves the unit uninitialized.
    virtual OSStatus Initialize();
    // Message thread, from DoCleanup when initialized.
    virtual void Cleanup() {}
    // Any thread: forgets the render time, so the next render renders.
    virtual OSStatus Reset (AudioUnitScope inScope, AudioUnitElement inElement);

    // Message thread: the properties the base does not answer itself.
    virtual OSStatus GetPropertyInfo (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                      UInt32& outDataSize, Boolean& outWritable);
    virtual OSStatus GetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                  void* outData);
    virtual OSStatus SetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                  const void* inData, UInt32 inDataSize);
    virtual OSStatus RemovePropertyValue (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement);

    // Any host thread.
    virtual OSStatus AddPropertyListener (AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc, void* inRefCon);
    // Any host thread, a listener's own call included: every record of the ID
    // and procedure (and reference, when given); none of them is called
    // again. Outside a listener call it returns once none of them is running
    // on another thread; inside one it waits for nothing.
    virtual OSStatus RemovePropertyListener (AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc,
                                             void* inRefCon, bool refConSpecified);
    // Any thread: applied by the next render.
    virtual OSStatus AddRenderNotification (AURenderCallback inProc, void* inRefCon);
    virtual OSStatus RemoveRenderNotification (AURenderCallback inProc, void* inRefCon);

    // Any thread.
    virtual OSStatus GetParameter (AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                   AudioUnitParameterValue& outValue);
    virtual OSStatus SetParameter (AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                   AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames);
    // Any thread: whether ramped and sample-accurate events are kept for the render.
    virtual bool CanScheduleParameters() const = 0;
    // The host's thread of choice, usually the audio thread: immediate events
    // apply at once; events are kept for the render when the unit can
    // schedule. Initialized, the list keeps only what the room reserved at
    // initialisation holds (no allocation on the audio thread); events that
    // do not fit are dropped and kAudioUnitErr_InvalidPropertyValue answered.
    virtual OSStatus ScheduleParameter (const AudioUnitParameterEvent* inParameterEvent, UInt32 inNumEvents);

    // Audio thread: renders a bus once per time stamp.
    virtual OSStatus RenderBus (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                                UInt32 inBusNumber, UInt32 inNumberFrames);
    // Audio thread: the unit's audio work; the output element's buffer list is prepared.
    virtual OSStatus Render (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                             UInt32 inNumberFrames);

    // Message thread: bus counts.
    virtual bool BusCountWritable (AudioUnitScope) { return false; }
    virtual OSStatus SetBusCount (AudioUnitScope inScope, UInt32 inCount);

    // Message thread: where an input's audio comes from.
    virtual OSStatus SetConnection (const AudioUnitConnection& inConnection);
    virtual OSStatus SetInputCallback (AudioUnitPropertyID inPropertyID, AudioUnitElement inElement,
                                       AURenderCallback inProc, void* inRefCon);

    // Message thread: parameter descriptions.
    virtual OSStatus GetParameterList (AudioUnitScope inScope, AudioUnitParameterID* outParameterList,
                                       UInt32& outNumParameters);
    virtual OSStatus GetParameterInfo (AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                       AudioUnitParameterInfo& outParameterInfo);
    virtual OSStatus GetParameterHistoryInfo (AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                              Float32& outUpdatesPerSecond, Float32& outHistoryDurationInSeconds);

    // Message thread: the class-info state, a dictionary the caller owns:
    // version, component type, subtype and manufacturer, the parameters of
    // the global, input and output elements ("data"), the preset name, and
    // render quality, CPU load and element names where the unit has them.
    virtual OSStatus SaveState (CFPropertyListRef* outData);
    // Message thread: records of the unit's own scopes, after the others.
    virtual void SaveExtendedScopes (CFMutableDataRef) {}
    // Message thread: applies a dictionary from outside, only when it is
    // wholly valid (ValidateState); otherwise nothing changes.
    virtual OSStatus RestoreState (CFPropertyListRef inData);

    // Message thread: texts, clumps and presets.
    virtual OSStatus GetParameterValueStrings (AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                               CFArrayRef* outStrings);
    virtual OSStatus CopyClumpName (AudioUnitScope inScope, UInt32 inClumpID, UInt32 inDesiredNameLength,
                                    CFStringRef* outClumpName);
    virtual OSStatus GetPresets (CFArrayRef* outData) const;
    virtual OSStatus NewFactoryPresetSet (const AUPreset& inNewFactoryPreset);
    virtual OSStatus NewCustomPresetSet (const AUPreset& inNewCustomPreset);

    // Message thread: user interface components and icon.
    virtual UInt32 GetNumCustomUIComponents() { return 0; }
    virtual void GetUIComponentDescs (ComponentDescription*) {}
    virtual CFURLRef CopyIconLocation() { return nullptr; }

    // Any thread: seconds.
    virtual Float64 GetLatency() { return 0.0; }
    virtual Float64 GetTailTime() { return 0.0; }
    virtual bool SupportsTail() { return false; }

    // Message thread: stream formats.
    virtual bool IsStreamFormatWritable (AudioUnitScope scope, AudioUnitElement element) = 0;
    // The channel configurations the unit supports: their count, and *outInfo
    // pointed at a table the unit keeps (outInfo may be null).
    virtual UInt32 SupportedNumChannels (const AUChannelInfo** outInfo);
    virtual bool ValidFormat (AudioUnitScope inScope, AudioUnitElement inElement,
                              const AudioStreamBasicDescription& inNewFormat);
    // The format of an I/O element; the global scope gives output element 0.
    virtual const AudioStreamBasicDescription& GetStreamFormat (AudioUnitScope inScope, AudioUnitElement inElement);
    virtual OSStatus ChangeStreamFormat (AudioUnitScope inScope, AudioUnitElement inElement,
                                         const AudioStreamBasicDescription& inPrevFormat,
                                         const AudioStreamBasicDescription& inNewFormat);

    // Message thread: scopes of the unit's own (4 and up); none by default.
    virtual AUScope* GetScopeExtended (AudioUnitScope) { return nullptr; }
    // A host thread: tells every listener of the property, in registration
    // order, with no lock held during the calls. A render error is only
    // flagged on the audio thread, and the notification thread tells its
    // listeners while the unit is initialized, never a host's call, so they
    // never run on two threads at once.
    virtual void PropertyChanged (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement);
    // Message thread: a new element for a scope.
    virtual AUElement* CreateElement (AudioUnitScope scope, AudioUnitElement element);

    // Music-device operations, unimplemented here.
    virtual OSStatus PrepareInstrument (MusicDeviceInstrumentID) { return kAudio_UnimplementedError; }
    virtual OSStatus ReleaseInstrument (MusicDeviceInstrumentID) { return kAudio_UnimplementedError; }
    virtual OSStatus MIDIEvent (UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame);
    virtual OSStatus SysEx (const UInt8* inData, UInt32 inLength);
    virtual OSStatus StartNote (MusicDeviceInstrumentID inInstrument, MusicDeviceGroupID inGroupID,
                                NoteInstanceID* outNoteInstanceID, UInt32 inOffsetSampleFrame,
                                const MusicDeviceNoteParams& inParams);
    virtual OSStatus StopNote (MusicDeviceGroupID inGroupID, NoteInstanceID inNoteInstanceID, UInt32 inOffsetSampleFrame);

    // Message thread: buffers and frames.
    virtual void ReallocateBuffers();
    virtual void DeallocateIOBuffers();
    virtual void SetMaxFramesPerSlice (UInt32 nFrames);
    virtual OSStatus CanSetMaxFrames() const;

    // Message thread: channel layouts, forwarded to the I/O element.
    virtual UInt32 GetChannelLayoutTags (AudioUnitScope scope, AudioUnitElement element,
                                         AudioChannelLayoutTag* outLayoutTags);
    virtual UInt32 GetAudioChannelLayout (AudioUnitScope scope, AudioUnitElement element,
                                          AudioChannelLayout* outLayoutPtr, Boolean& outWritable);
    virtual OSStatus SetAudioChannelLayout (AudioUnitScope scope, AudioUnitElement element,
                                            const AudioChannelLayout* inLayout);
    virtual OSStatus RemoveAudioChannelLayout (AudioUnitScope scope, AudioUnitElement element);

    // Audio thread: splits frames at the events' offsets and ramp ends and
    // calls ProcessScheduledSlice for each slice with the events applied.
    virtual OSStatus ProcessScheduledParameters (ParameterEventList& events, UInt32 inFramesToProcess,
                                                 void* inUserData);
    virtual OSStatus ProcessScheduledSlice (void* inUserData, UInt32 inStartFrameInBuffer, UInt32 inSliceFramesToProcess,
                                            UInt32 inTotalBufferFrames);

    //==============================================================================
    // Entry operations.

    // Message thread: creates the input, output and group elements once.
    void CreateElements();
    // Message thread. Initialised, the unit's render errors are told from the
    // notification thread; cleanup stops that without waiting for a delivery
    // in progress (its listener may be waiting for this thread).
    OSStatus DoInitialize();
    void DoCleanup();

    // Message thread: the four property operations of the component entries.
    OSStatus DispatchGetPropertyInfo (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                      UInt32& outDataSize, Boolean& outWritable);
    OSStatus DispatchGetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                  void* outData);
    OSStatus DispatchSetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                  const void* inData, UInt32 inDataSize);
    OSStatus DispatchRemovePropertyValue (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement);

    // The Component Manager's AudioUnit selectors (and can-do for them);
    // every other selector goes on to ComponentBase's dispatch. Operations
    // may throw their status; the entry turns it into the returned status.
    static OSStatus ComponentEntryDispatch (const ComponentParameters* params, AUBase* This);

    // Audio thread: one render call of the host; never throws.
    OSStatus DoRender (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp, UInt32 inBusNumber,
                       UInt32 inNumberFrames, AudioBufferList& ioData);
    OSStatus DoRenderBus (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                          UInt32 inBusNumber, AUIOElement* theOutput, UInt32 inNumberFrames, AudioBufferList& ioData);

    //==============================================================================
    // Lookups: throw kAudioUnitErr_InvalidScope or kAudioUnitErr_InvalidElement.
    AUScope& GetScope (AudioUnitScope inScope);
    AUElement& GetElement (AudioUnitScope inScope, AudioUnitElement inElement);
    AUIOElement& GetIOElement (AudioUnitScope inScope, AudioUnitElement inElement);
    AUInputElement& GetInput (AudioUnitElement inElement);
    AUIOElement& GetOutput (AudioUnitElement inElement)        { return GetIOElement (kAudioUnitScope_Output, inElement); }
    AUScope& Globals() noexcept                                  { return mScopes[0]; }
    AUScope& Inputs() noexcept                                   { return mScopes[1]; }
    AUScope& Outputs() noexcept                                  { return mScopes[2]; }
    AUScope& Groups() noexcept                                   { return mScopes[3]; }

    // Message thread: 0 when RestoreState would apply the whole of inData;
    // else what it answers: kAudioUnitErr_InvalidPropertyValue for anything
    // that is not this unit's class-info dictionary with values of the right
    // types and a "data" blob of whole records (at most kMaxClassInfoDataBytes),
    // kAudioUnitErr_InvalidScope for a record of a scope the unit lacks,
    // kAudioUnitErr_InvalidParameter for an ID an element cannot take.
    OSStatus ValidateState (CFPropertyListRef inData);
    static constexpr UInt64 kMaxClassInfoDataBytes = 1 << 20;

    // Message thread: a factory preset picked by the unit itself; false for a
    // negative number or no name.
    bool SetPresetAsCurrent (const AUPreset& inPreset);
    // The current preset; its name stays owned by the unit.
    AUPreset GetCurrentPreset() const noexcept                   { return mCurrentPreset; }

    // Acquire: a render that sees the unit initialized sees its buffers too.
    bool IsInitialized() const noexcept                          { return mInitialized.load (std::memory_order_acquire); }
    bool HasBegunInitializing() const noexcept                   { return mHasBegunInitializing; }
    UInt32 GetMaxFramesPerSlice() const noexcept                 { return mMaxFramesPerSlice.load (std::memory_order_relaxed); }
    UInt8 AudioUnitAPIVersion() const noexcept                   { return mAudioUnitAPIVersion; }
    AudioTimeStamp GetCurrentRenderTime() const noexcept         { return mCurrentRenderTime.load(); }
    HostCallbackInfo GetHostCallbackInfo() const noexcept        { return mHostCallbackInfo.load(); }
    CFStringRef GetContextName() const noexcept                  { return mContextName; }
    CFStringRef GetNickName() const noexcept                     { return mNickName; }
    ParameterEventList& GetParamEventList() noexcept             { return mParamList; }

private:
    // Any thread: whether the scope holds the element; throws for a scope that does not exist.
    bool elementExists (AudioUnitScope inScope, AudioUnitElement inElement);
    // The element check of the property information: 0, or kAudioUnitErr_InvalidElement.
    OSStatus checkElement (AudioUnitScope inScope, AudioUnitElement inElement);
    // Whether every I/O element's buffer for the maximum frames per slice
    // stays within AUBufferList::kMaxAllocatedBytes.
    bool ioBuffersFit();
    bool isStreamFormatWritableFor (AudioUnitScope inScope, AudioUnitElement inElement);
    OSStatus setStreamFormatProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                      const void* inData, UInt32 inDataSize);
    OSStatus setHostCallbacks (const void* inData, UInt32 inDataSize);
    void clearCurrentRenderTime() noexcept;
    void setCurrentPreset (SInt32 number, CFStringRef name);
    void replaceName (CFStringRef& held, CFStringRef given);
    // Records a render error when none is recorded; audio thread.
    void setLastRenderError (OSStatus error);
    void callRenderNotifications (AudioUnitRenderActionFlags flags, const AudioTimeStamp& inTimeStamp,
                                  UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList& ioData);
    OSStatus renderChecked (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                            UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList& ioData);

    bool mElementsCreated = false;
    std::atomic<bool> mInitialized { false };
    bool mHasBegunInitializing = false;
    const UInt8 mAudioUnitAPIVersion = 2;
    const UInt32 mInitNumInputEls;
    const UInt32 mInitNumOutputEls;
    const UInt32 mInitNumGroupEls;
    AUScope mScopes[4];
    TThreadSafeList<RenderCallback> mRenderCallbacks;
    std::atomic<bool> mRenderCallbacksTouched { false };
    RelaxedRecord<AudioTimeStamp> mCurrentRenderTime;
    // The frames the render at the current render time produced; kNoFramesRendered,
    // which no render asks for, while it has produced none or failed.
    static constexpr UInt32 kNoFramesRendered = ~UInt32 (0);
    std::atomic<UInt32> mCurrentRenderFrames { kNoFramesRendered };
    std::atomic<UInt32> mMaxFramesPerSlice { 0 };
    std::atomic<OSStatus> mLastRenderError { 0 };
    AUPreset mCurrentPreset { -1, nullptr };
    ParameterEventList mParamList;
    // Shared with the notification thread's delivery, which may outlive the unit.
    const std::shared_ptr<AUPropertyListeners> mPropertyListeners = std::make_shared<AUPropertyListeners>();
    // Tells the listeners of a render error while the unit is initialized;
    // woken by the audio thread.
    AUNotificationThread mNotificationThread;
    bool mBuffersAllocated = false;
    CFStringRef mNickName = nullptr;
    RelaxedRecord<HostCallbackInfo> mHostCallbackInfo;
    CFStringRef mContextName = nullptr;
};
