#pragma once

// One element of a scope: the parameter values it holds (by ID in a map, or
// by index in a vector) and an optional name. The elements of the input and
// output scopes are I/O elements (AUIOElement.h).

#include "formats/audiounit/platform/AudioUnitABI.h"

#include <map>
#include <vector>

class AUBase;
class AUIOElement;

// The value of one parameter, or the part of a scheduled event that falls
// into the current slice: an immediate value (value 1 = value 2) or a ramp
// from value 1 to value 2.
struct ParameterMapEvent
{
    AUParameterEventType mEventType = 1;
    SInt32 mBufferOffset = 0;          // relative to the slice start
    UInt32 mDurationInFrames = 0;
    AudioUnitParameterValue mValue1 = 0.0f;
    AudioUnitParameterValue mValue2 = 0.0f;
    UInt32 mSliceDurationFrames = 0;
};

static_assert (sizeof (ParameterMapEvent) == 24);

class AUElement
{
public:
    // Message thread.
    explicit AUElement (AUBase& audioUnit);
    // Message thread: releases the name.
    virtual ~AUElement();

    AUElement (const AUElement&) = delete;
    AUElement& operator= (const AUElement&) = delete;

    // Any thread.
    virtual UInt32 GetNumberOfParameters();
    // Any thread: the IDs, 0 to n - 1 when indexed, else in ascending order;
    // outList has room for GetNumberOfParameters entries.
    virtual void GetParameterList (AudioUnitParameterID* outList);
    // Message thread: keeps n parameters by index; new ones are immediate zeros.
    virtual void UseIndexedParameters (UInt32 numberOfParameters);
    // Any thread: the element's I/O view, or null.
    virtual AUIOElement* AsIOElement()                             { return nullptr; }

    // Any thread: value 1 of the parameter; throws kAudioUnitErr_InvalidParameter for an ID not held.
    AudioUnitParameterValue GetParameter (AudioUnitParameterID id) const;
    // Any thread: an immediate value. A map element that does not hold the ID
    // adds it, except on an initialized unit when okWhenInitialized is false.
    // Throws kAudioUnitErr_InvalidParameter for an index past an indexed element's count.
    void SetParameter (AudioUnitParameterID id, AudioUnitParameterValue value, bool okWhenInitialized = false);
    // Audio thread: the part of a scheduled event that falls into the slice
    // starting at sliceStart and sliceFrames long; the same rules as SetParameter.
    void SetScheduledEvent (AudioUnitParameterID id, const AudioUnitParameterEvent& event, UInt32 sliceStart,
                            UInt32 sliceFrames, bool okWhenInitialized = false);
    // Any thread: whether SetParameter takes the ID without throwing (any ID
    // for a map element, one below the count for an indexed one).
    bool AcceptsParameterID (AudioUnitParameterID id) const noexcept;
    // Message thread: the class-info record of the element's parameters: the
    // count, then each ID and its value's bits, big-endian (ClassInfoData.h).
    void SaveState (CFMutableDataRef data);

    // Any thread: the record of a parameter; throws kAudioUnitErr_InvalidParameter for an ID not held.
    const ParameterMapEvent& GetParameterEvent (AudioUnitParameterID id) const;

    // Message thread: the name (retained while held), or null.
    CFStringRef GetName() const noexcept                          { return mElementName; }
    void SetName (CFStringRef name);
    bool HasName() const noexcept                                 { return mElementName != nullptr; }

    AUBase& GetAudioUnit() const noexcept                         { return mAudioUnit; }

private:
    // The record for id, or null when a map element does not hold it.
    ParameterMapEvent* findParameter (AudioUnitParameterID id);
    // Stores record for id by the rules of SetParameter.
    void storeParameter (AudioUnitParameterID id, const ParameterMapEvent& record, bool okWhenInitialized);

    AUBase& mAudioUnit;
    std::map<AudioUnitParameterID, ParameterMapEvent> mParameters;
    bool mUseIndexedParameters = false;
    std::vector<ParameterMapEvent> mIndexedParameters;
    CFStringRef mElementName = nullptr;
};
