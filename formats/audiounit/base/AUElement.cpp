/*
 * Keeps an element's parameter records in a map keyed by ID, or, after UseIndexedParameters, in a
 * vector indexed by ID. findParameter is the one lookup: it throws for an index past the vector
 * and gives null for an ID the map lacks. GetParameterEvent turns that null into a throw, while
 * storeParameter adds a map entry unless the unit is initialized. SetParameter and
 * SetScheduledEvent both build a ParameterMapEvent that goes through storeParameter, and SaveState
 * writes out the current values.
 */
#include "AUElement.h"

#include "AUBase.h"
#include "ClassInfoData.h"

#include "formats/audiounit/platform/AudioUnitConstants.h"
#include "formats/audiounit/platform/CoreFoundation.h"

#include <cstring>
#include <vector>

AUElement::AUElement (AUBase& audioUnit)
    : mAudioUnit (audioUnit)
{
}

AUElement::~AUElement()
{
    CFRelease (mElementName);
}

UInt32 AUElement::GetNumberOfParameters()
{
    // The count follows whichever store is active.
    return (UInt32) (mUseIndexedParameters ? mIndexedParameters.size() : mParameters.size());
}

void AUElement::GetParameterList (AudioUnitParameterID* outList)
{
    if (mUseIndexedParameters)
    {
        for (UInt32 i = 0; i < (UInt32) mIndexedParameters.size(); ++i)
            outList[i] = i;
    }
    else
    {
        // std::map iterates in ascending key order, which gives the sorted ID list.
        for (const auto& entry : mParameters)
            *outList++ = entry.first;
    }
}

void AUElement::UseIndexedParameters (UInt32 numberOfParameters)
{
    // resize keeps the existing records and default-constructs the new ones; the map is kept but
    // ignored from here on.
    mIndexedParameters.resize (numberOfParameters);
    mUseIndexedParameters = true;
}

ParameterMapEvent* AUElement::findParameter (AudioUnitParameterID id)
{
    if (mUseIndexedParameters)
    {
        // An index past the count throws rather than returning null, so an indexed element can
        // never gain entries through storeParameter.
        if (id >= mIndexedParameters.size())
            throw kAudioUnitErr_InvalidParameter;

        return &mIndexedParameters[id];
    }

    const auto found = mParameters.find (id);
    return found != mParameters.end() ? &found->second : nullptr;
}

const ParameterMapEvent& AUElement::GetParameterEvent (AudioUnitParameterID id) const
{
    // const_cast only shares the lookup; the record is not changed here.
    if (auto* record = const_cast<AUElement*> (this)->findParameter (id))
        return *record;

    throw kAudioUnitErr_InvalidParameter;
}

AudioUnitParameterValue AUElement::GetParameter (AudioUnitParameterID id) const
{
    return GetParameterEvent (id).mValue1;
}

void AUElement::storeParameter (AudioUnitParameterID id, const ParameterMapEvent& record, bool okWhenInitialized)
{
    // An existing record is overwritten in either store whatever the unit's state.
    if (auto* existing = findParameter (id))
    {
        *existing = record;
        return;
    }

    // An initialized unit has announced its parameter list; an unknown ID
    // arriving then is not made up, unless the caller says so.
    if (mAudioUnit.IsInitialized() && ! okWhenInitialized)
        return;

    // Only map elements reach here, since an indexed lookup either finds a record or throws.
    mParameters.emplace (id, record);
}

void AUElement::SetParameter (AudioUnitParameterID id, AudioUnitParameterValue value, bool okWhenInitialized)
{
    // Only the type and values change; the record's offset and durations stay as they were.
    if (auto* existing = findParameter (id))
    {
        existing->mEventType = kParameterEvent_Immediate;
        existing->mValue1 = existing->mValue2 = value;
        return;
    }

    ParameterMapEvent record;
    record.mValue1 = record.mValue2 = value;
    storeParameter (id, record, okWhenInitialized);
}

void AUElement::SetScheduledEvent (AudioUnitParameterID id, const AudioUnitParameterEvent& event, UInt32 sliceStart,
                                   UInt32 sliceFrames, bool okWhenInitialized)
{
    ParameterMapEvent record;
    record.mSliceDurationFrames = sliceFrames;

    // Any event type other than immediate is taken as a ramp.
    if (event.eventType == kParameterEvent_Immediate)
    {
        record.mEventType = kParameterEvent_Immediate;
        record.mDurationInFrames = sliceFrames;
        record.mValue1 = record.mValue2 = event.eventValues.immediate.value;
    }
    else
    {
        const auto& ramp = event.eventValues.ramp;
        record.mEventType = kParameterEvent_Ramped;
        // Kept to 32 bits as the record holds them; the difference is computed wide.
        record.mBufferOffset = (SInt32) (UInt32) ((SInt64) ramp.startBufferOffset - (SInt64) sliceStart);
        record.mDurationInFrames = ramp.durationInFrames;
        record.mValue1 = ramp.startValue;
        record.mValue2 = ramp.endValue;
    }

    storeParameter (id, record, okWhenInitialized);
}

void AUElement::SetName (CFStringRef name)
{
    // Retaining before releasing keeps the string alive when the same name is set again.
    CFRetain (name);
    CFRelease (mElementName);
    mElementName = name;
}

bool AUElement::AcceptsParameterID (AudioUnitParameterID id) const noexcept
{
    // The same rule findParameter enforces, checked without throwing.
    return ! mUseIndexedParameters || id < mIndexedParameters.size();
}

void AUElement::SaveState (CFMutableDataRef data)
{
    const auto count = GetNumberOfParameters();
    // All IDs are gathered first, then each value is read back by its ID.
    std::vector<AudioUnitParameterID> ids (count);

    if (count > 0)
        GetParameterList (ids.data());

    AppendBigEndianUInt32 (data, count);

    for (const auto id : ids)
    {
        const auto value = GetParameter (id);
        UInt32 bits;
        // memcpy copies the float's bits into an integer without aliasing through a pointer cast.
        std::memcpy (&bits, &value, sizeof (bits));
        AppendBigEndianUInt32 (data, id);
        AppendBigEndianUInt32 (data, bits);
    }
}
