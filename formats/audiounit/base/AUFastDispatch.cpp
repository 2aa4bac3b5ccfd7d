/*
 * Provides three C entry points that match the Audio Unit fast-dispatch proc types, checked at
 * compile time, and forwards each to an AUBase. Each rejects null pointers, casts the storage
 * argument to the unit and keeps a ComponentBase::CallHold on it for the call. It then runs the
 * member call inside AUCallReturningStatus, so a thrown error comes back as a status.
 */
#include "AUFastDispatch.h"

#include "AUBase.h"
#include "AUEntryStatus.h"

#include <type_traits>

// A signature that drifts from the proc type stops the build instead of handing the host a
// mismatched pointer.
static_assert (std::is_same_v<decltype (&AUBaseFastGetParameter), AudioUnitGetParameterProc>);
static_assert (std::is_same_v<decltype (&AUBaseFastSetParameter), AudioUnitSetParameterProc>);
static_assert (std::is_same_v<decltype (&AUBaseFastRender), AudioUnitRenderProc>);

OSStatus AUBaseFastGetParameter (void* inComponentStorage, AudioUnitParameterID inID, AudioUnitScope inScope,
                                 AudioUnitElement inElement, AudioUnitParameterValue* outValue)
{
    if (inComponentStorage == nullptr || outValue == nullptr)
        return kAudio_ParamError;

    // The storage argument must be the AUBase object itself; nothing here checks its type.
    auto& unit = *static_cast<AUBase*> (inComponentStorage);
    // The hold is made before the call and outlives it, including when the call throws.
    const ComponentBase::CallHold hold (unit);

    return AUCallReturningStatus ([&]
    {
        return unit.GetParameter (inID, inScope, inElement, *outValue);
    });
}

OSStatus AUBaseFastSetParameter (void* inComponentStorage, AudioUnitParameterID inID, AudioUnitScope inScope,
                                 AudioUnitElement inElement, AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames)
{
    if (inComponentStorage == nullptr)
        return kAudio_ParamError;

    auto& unit = *static_cast<AUBase*> (inComponentStorage);
    const ComponentBase::CallHold hold (unit);

    return AUCallReturningStatus ([&]
    {
        return unit.SetParameter (inID, inScope, inElement, inValue, inBufferOffsetInFrames);
    });
}

OSStatus AUBaseFastRender (void* inComponentStorage, AudioUnitRenderActionFlags* ioActionFlags,
                           const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                           AudioBufferList* ioData)
{
    if (inComponentStorage == nullptr || inTimeStamp == nullptr || ioData == nullptr)
        return kAudio_ParamError;

    // A null flags pointer is replaced by a local zero so DoRender still gets a reference; any
    // flags it sets are then dropped.
    AudioUnitRenderActionFlags noFlags = 0;
    auto& unit = *static_cast<AUBase*> (inComponentStorage);
    const ComponentBase::CallHold hold (unit);

    return AUCallReturningStatus ([&]
    {
        return unit.DoRender (ioActionFlags != nullptr ? *ioActionFlags : noFlags, *inTimeStamp, inOutputBusNumber,
                              inNumberFrames, *ioData);
    });
}
