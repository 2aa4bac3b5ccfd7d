// The entry layer: Open and Close of a factory's record, the method entries
// its Lookup hands out, and AUBase's stage of the Component Manager dispatch.
// Both paths share one implementation of each call.

#include "ComponentEntry.h"

#include <cstring>
#include <vector>

namespace
{
// Steps back from the instance to the record that holds it by subtracting the offset of
// mInstanceStorage. This requires the ComponentBase to begin at mInstanceStorage, which is where
// AP_Open constructs it.
AudioComponentPlugInInstance& recordOf (ComponentBase& instance) noexcept
{
    return *reinterpret_cast<AudioComponentPlugInInstance*> (reinterpret_cast<unsigned char*> (&instance)
                                                             - offsetof (AudioComponentPlugInInstance, mInstanceStorage));
}

// An instance that a factory's record holds: destroyed in place, and the
// record freed with it.
OSStatus disposeRecord (ComponentBase& instance)
{
    auto& record = recordOf (instance);

    // PreDestructor and the in-place destructor run inside one guarded call. If either fails, the
    // status is returned and the record stays allocated.
    const auto result = AUCallReturningStatus ([&]
    {
        instance.PreDestructor();
        record.mDestruct (record.mInstanceStorage);
        return noErr;
    });

    if (result == noErr)
        std::free (&record);

    return result;
}

// A method entry's call: the instance is held while it runs.
template <typename Call>
OSStatus callUnit (void* self, Call&& call) noexcept
{
    // self is the factory's record. Its instance is taken to be an AUBase, since the method
    // entries only call AUBase members.
    auto& unit = static_cast<AUBase&> (*static_cast<AudioComponentPlugInInstance*> (self)->GetInstance());
    // The hold is taken before the call, so a close made during the call, by a listener or by
    // another thread, only drops the host's hold. Disposal then waits until this hold goes, after
    // the status has been computed.
    const ComponentBase::CallHold hold (unit);
    return AUCallReturningStatus ([&] { return call (unit); });
}

// Properties whose value holds a Core Foundation object retained for the
// caller: part of one would hand over a reference nobody can release.
bool returnsObject (AudioUnitPropertyID id) noexcept
{
    switch (id)
    {
        case kAudioUnitProperty_ClassInfo:
        case kAudioUnitProperty_ParameterInfo:
        case kAudioUnitProperty_ParameterValueStrings:
        case kAudioUnitProperty_FactoryPresets:
        case kAudioUnitProperty_ContextName:
        case kAudioUnitProperty_ElementName:
        case kAudioUnitProperty_CocoaUI:
        case kAudioUnitProperty_ParameterStringFromValue:
        case kAudioUnitProperty_ParameterClumpName:
        case kAudioUnitProperty_PresentPreset:
        case kAudioUnitProperty_IconLocation:
        case kAudioUnitProperty_NickName:
        case kMusicDeviceProperty_MIDIXMLNames:
            return true;

        default:
            return false;
    }
}

//==============================================================================
// The calls as both entries make them, with their argument checks.
OSStatus getPropertyInfo (AUBase& unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                          UInt32* outDataSize, Boolean* outWritable)
{
    // The outputs are written whenever their pointer is given, even when the result is an error.
    // Either pointer may be null.
    UInt32 size = 0;
    Boolean writable = false;
    const auto result = unit.DispatchGetPropertyInfo (id, scope, element, size, writable);

    if (outDataSize != nullptr)
        *outDataSize = size;

    if (outWritable != nullptr)
        *outWritable = writable;

    return result;
}

OSStatus getProperty (AUBase& unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                      void* outData, UInt32* ioDataSize)
{
    // A null size pointer is refused outright, because both branches below need it.
    if (ioDataSize == nullptr)
        return kAudio_ParamError;

    UInt32 size = 0;
    Boolean writable = false;

    // A null outData makes this a size query: the full size is reported and no value is read.
    if (outData == nullptr)
    {
        const auto result = unit.DispatchGetPropertyInfo (id, scope, element, size, writable);

        if (result == noErr)
            *ioDataSize = size;

        return result;
    }

    const UInt32 capacity = *ioDataSize;

    // A data pointer with zero capacity is refused, since nothing could be copied into it.
    if (capacity == 0)
        return kAudio_ParamError;

    // The info call gives the full size, so the caller's capacity can be compared against it
    // before any value is produced.
    if (const auto result = unit.DispatchGetPropertyInfo (id, scope, element, size, writable); result != noErr)
        return result;

    OSStatus result;

    // A buffer too small for an object's reference is refused before the
    // object is made or retained.
    if (capacity < size && returnsObject (id))
        return kAudio_ParamError;

    // Take a capacity of 4 and a size of 12: all 12 bytes are read into a temporary, the first 4
    // are copied out, and *ioDataSize stays 4.
    if (capacity < size)
    {
        // The property is read whole and the caller gets what fits.
        std::vector<char> whole (size);
        result = unit.DispatchGetProperty (id, scope, element, whole.data());

        if (result == noErr)
            std::memcpy (outData, whole.data(), capacity);
    }
    else
    {
        // When the capacity is large enough, the value is written in place and the size reported
        // is the real one. A capacity of 16 with a size of 8 reports 8.
        result = unit.DispatchGetProperty (id, scope, element, outData);

        if (result == noErr)
            *ioDataSize = size;
    }

    // Any failure reports zero bytes, whichever branch ran.
    if (result != noErr)
        *ioDataSize = 0;

    return result;
}

OSStatus setProperty (AUBase& unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                      const void* inData, UInt32 inDataSize)
{
    // Data with a size sets the value, and no data with a zero size removes it. A pointer without
    // a size, or a size without a pointer, is a parameter error.
    if (inData != nullptr && inDataSize != 0)
        return unit.DispatchSetProperty (id, scope, element, inData, inDataSize);

    if (inData == nullptr && inDataSize == 0)
        return unit.DispatchRemovePropertyValue (id, scope, element);

    return kAudio_ParamError;
}

OSStatus getParameter (AUBase& unit, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                       AudioUnitParameterValue* outValue)
{
    return outValue != nullptr ? unit.GetParameter (id, scope, element, *outValue) : kAudio_ParamError;
}

OSStatus render (AUBase& unit, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                 UInt32 inOutputBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData)
{
    if (inTimeStamp == nullptr || ioData == nullptr)
        return kAudio_ParamError;

    // A null flags pointer is replaced by a local zero so that DoRender always gets a reference.
    // Whatever DoRender writes into it is then discarded.
    AudioUnitRenderActionFlags noFlags = 0;
    return unit.DoRender (ioActionFlags != nullptr ? *ioActionFlags : noFlags, *inTimeStamp, inOutputBusNumber,
                          inNumberFrames, *ioData);
}

//==============================================================================
// The method entries of the factory's record.
OSStatus AUMethodInitialize (void* self)
{
    return callUnit (self, [&] (AUBase& unit) { return unit.DoInitialize(); });
}

OSStatus AUMethodUninitialize (void* self)
{
    // DoCleanup gives no status, so this answers noErr unless the call fails through the wrapper.
    return callUnit (self, [] (AUBase& unit) { unit.DoCleanup(); return noErr; });
}

OSStatus AUMethodGetPropertyInfo (void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                  UInt32* outDataSize, Boolean* outWritable)
{
    return callUnit (self, [&] (AUBase& unit) { return getPropertyInfo (unit, id, scope, element, outDataSize, outWritable); });
}

OSStatus AUMethodGetProperty (void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void* outData, UInt32* ioDataSize)
{
    return callUnit (self, [&] (AUBase& unit) { return getProperty (unit, id, scope, element, outData, ioDataSize); });
}

OSStatus AUMethodSetProperty (void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              const void* inData, UInt32 inDataSize)
{
    return callUnit (self, [&] (AUBase& unit) { return setProperty (unit, id, scope, element, inData, inDataSize); });
}

OSStatus AUMethodGetParameter (void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                               AudioUnitParameterValue* outValue)
{
    return callUnit (self, [&] (AUBase& unit) { return getParameter (unit, id, scope, element, outValue); });
}

OSStatus AUMethodSetParameter (void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                               AudioUnitParameterValue value, UInt32 bufferOffset)
{
    return callUnit (self, [&] (AUBase& unit) { return unit.SetParameter (id, scope, element, value, bufferOffset); });
}

OSStatus AUMethodReset (void* self, AudioUnitScope scope, AudioUnitElement element)
{
    return callUnit (self, [&] (AUBase& unit) { return unit.Reset (scope, element); });
}

OSStatus AUMethodAddPropertyListener (void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon)
{
    return callUnit (self, [&] (AUBase& unit) { return unit.AddPropertyListener (id, proc, refCon); });
}

OSStatus AUMethodRemovePropertyListener (void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc)
{
    // The plain remove passes a null refCon and false, unlike the with-user-data entry below,
    // which passes its refCon and true.
    return callUnit (self, [&] (AUBase& unit) { return unit.RemovePropertyListener (id, proc, nullptr, false); });
}

OSStatus AUMethodRender (void* self, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                         UInt32 inOutputBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData)
{
    return callUnit (self, [&] (AUBase& unit)
    {
        return render (unit, ioActionFlags, inTimeStamp, inOutputBusNumber, inNumberFrames, ioData);
    });
}

OSStatus AUMethodAddRenderNotify (void* self, AURenderCallback proc, void* refCon)
{
    return callUnit (self, [&] (AUBase& unit) { return unit.AddRenderNotification (proc, refCon); });
}

OSStatus AUMethodRemoveRenderNotify (void* self, AURenderCallback proc, void* refCon)
{
    return callUnit (self, [&] (AUBase& unit) { return unit.RemoveRenderNotification (proc, refCon); });
}

OSStatus AUMethodScheduleParameters (void* self, const AudioUnitParameterEvent* events, UInt32 numEvents)
{
    return callUnit (self, [&] (AUBase& unit) { return unit.ScheduleParameter (events, numEvents); });
}

OSStatus AUMethodRemovePropertyListenerWithUserData (void* self, AudioUnitPropertyID id,
                                                     AudioUnitPropertyListenerProc proc, void* refCon)
{
    return callUnit (self, [&] (AUBase& unit) { return unit.RemovePropertyListener (id, proc, refCon, true); });
}

template <typename Function>
AudioComponentMethod asMethod (Function function) noexcept
{
    // Every entry is cast to the generic method type. The host calls each one with its selector's
    // own argument list, so each function's parameters must match its selector.
    return reinterpret_cast<AudioComponentMethod> (function);
}
} // namespace

//==============================================================================
AudioComponentMethod AUBaseLookup::Lookup (SInt16 selector)
{
    // Selectors not listed return null, which the host takes to mean the selector is unsupported.
    switch (selector)
    {
        case kAudioUnitInitializeSelect:                          return asMethod (&AUMethodInitialize);
        case kAudioUnitUninitializeSelect:                        return asMethod (&AUMethodUninitialize);
        case kAudioUnitGetPropertyInfoSelect:                     return asMethod (&AUMethodGetPropertyInfo);
        case kAudioUnitGetPropertySelect:                         return asMethod (&AUMethodGetProperty);
        case kAudioUnitSetPropertySelect:                         return asMethod (&AUMethodSetProperty);
        case kAudioUnitGetParameterSelect:                        return asMethod (&AUMethodGetParameter);
        case kAudioUnitSetParameterSelect:                        return asMethod (&AUMethodSetParameter);
        case kAudioUnitResetSelect:                               return asMethod (&AUMethodReset);
        case kAudioUnitAddPropertyListenerSelect:                 return asMethod (&AUMethodAddPropertyListener);
        case kAudioUnitRemovePropertyListenerSelect:              return asMethod (&AUMethodRemovePropertyListener);
        case kAudioUnitRenderSelect:                              return asMethod (&AUMethodRender);
        case kAudioUnitAddRenderNotifySelect:                     return asMethod (&AUMethodAddRenderNotify);
        case kAudioUnitRemoveRenderNotifySelect:                  return asMethod (&AUMethodRemoveRenderNotify);
        case kAudioUnitScheduleParametersSelect:                  return asMethod (&AUMethodScheduleParameters);
        case kAudioUnitRemovePropertyListenerWithUserDataSelect:  return asMethod (&AUMethodRemovePropertyListenerWithUserData);
        default:                                                  return nullptr;
    }
}

//==============================================================================
OSStatus ComponentBase::AP_Open (void* self, AudioComponentInstance compInstance)
{
    // Without a record there is nothing to free or construct.
    if (self == nullptr)
        return kAudio_ParamError;

    auto* record = static_cast<AudioComponentPlugInInstance*> (self);
    ComponentBase* instance = nullptr;

    const auto result = AUCallReturningStatus ([&]
    {
        // The scope covers construction, SetDisposer and PostConstructor, and it is released
        // before any failure cleanup below runs.
        const NewInstanceScope newInstance (kAudioComponentInstance);
        // The instance is constructed in the record's storage, which is where recordOf expects it
        // to begin.
        instance = static_cast<ComponentBase*> (record->mConstruct (record->mInstanceStorage, compInstance));
        // Set straight after construction, so that a later close destroys the instance in place
        // and frees the record instead of deleting the instance.
        instance->SetDisposer (&disposeRecord);
        instance->PostConstructor();
        return noErr;
    });

    // If the constructor failed, instance is still null and only the record is freed. If a later
    // step failed, the constructed instance is destroyed first.
    if (result != noErr)
    {
        // The host will not close a record that failed to open: what was
        // made goes with it.
        if (instance != nullptr)
            AUCallReturningStatus ([&] { record->mDestruct (record->mInstanceStorage); return noErr; });

        std::free (record);
    }

    return result;
}

OSStatus ComponentBase::AP_Close (void* self)
{
    if (self == nullptr)
        return kAudio_ParamError;

    auto* record = static_cast<AudioComponentPlugInInstance*> (self);
    // This closes the instance. The record is freed by disposeRecord when the hold count reaches
    // zero, which may happen after this returns, at the end of a call in progress.
    return AUCallReturningStatus ([&] { return record->GetInstance()->CloseByHost(); });
}

//==============================================================================
OSStatus AUBase::ComponentEntryDispatch (const ComponentParameters* params, AUBase* This)
{
    if (params == nullptr || This == nullptr)
        return kAudio_ParamError;

    const auto& p = *params;

    // Arguments are taken by 1-based position, in the same order as the method entry's parameters
    // after self.
    switch (p.what)
    {
        case kAudioUnitInitializeSelect:
            return This->DoInitialize();

        case kAudioUnitUninitializeSelect:
            This->DoCleanup();
            return noErr;

        case kAudioUnitGetPropertyInfoSelect:
            return getPropertyInfo (*This, getComponentArgument<AudioUnitPropertyID> (p, 1),
                                    getComponentArgument<AudioUnitScope> (p, 2), getComponentArgument<AudioUnitElement> (p, 3),
                                    getComponentArgument<UInt32*> (p, 4), getComponentArgument<Boolean*> (p, 5));

        case kAudioUnitGetPropertySelect:
            return getProperty (*This, getComponentArgument<AudioUnitPropertyID> (p, 1),
                                getComponentArgument<AudioUnitScope> (p, 2), getComponentArgument<AudioUnitElement> (p, 3),
                                getComponentArgument<void*> (p, 4), getComponentArgument<UInt32*> (p, 5));

        case kAudioUnitSetPropertySelect:
            return setProperty (*This, getComponentArgument<AudioUnitPropertyID> (p, 1),
                                getComponentArgument<AudioUnitScope> (p, 2), getComponentArgument<AudioUnitElement> (p, 3),
                                getComponentArgument<const void*> (p, 4), getComponentArgument<UInt32> (p, 5));

        case kAudioUnitGetParameterSelect:
            return getParameter (*This, getComponentArgument<AudioUnitParameterID> (p, 1),
                                 getComponentArgument<AudioUnitScope> (p, 2), getComponentArgument<AudioUnitElement> (p, 3),
                                 getComponentArgument<AudioUnitParameterValue*> (p, 4));

        case kAudioUnitSetParameterSelect:
            return This->SetParameter (getComponentArgument<AudioUnitParameterID> (p, 1),
                                       getComponentArgument<AudioUnitScope> (p, 2),
                                       getComponentArgument<AudioUnitElement> (p, 3),
                                       getComponentArgument<AudioUnitParameterValue> (p, 4),
                                       getComponentArgument<UInt32> (p, 5));

        case kAudioUnitResetSelect:
            return This->Reset (getComponentArgument<AudioUnitScope> (p, 1), getComponentArgument<AudioUnitElement> (p, 2));

        case kAudioUnitAddPropertyListenerSelect:
            return This->AddPropertyListener (getComponentArgument<AudioUnitPropertyID> (p, 1),
                                              getComponentArgument<AudioUnitPropertyListenerProc> (p, 2),
                                              getComponentArgument<void*> (p, 3));

        case kAudioUnitRenderSelect:
            return render (*This, getComponentArgument<AudioUnitRenderActionFlags*> (p, 1),
                           getComponentArgument<const AudioTimeStamp*> (p, 2), getComponentArgument<UInt32> (p, 3),
                           getComponentArgument<UInt32> (p, 4), getComponentArgument<AudioBufferList*> (p, 5));

        case kAudioUnitAddRenderNotifySelect:
            return This->AddRenderNotification (getComponentArgument<AURenderCallback> (p, 1),
                                                getComponentArgument<void*> (p, 2));

        case kAudioUnitRemoveRenderNotifySelect:
            return This->RemoveRenderNotification (getComponentArgument<AURenderCallback> (p, 1),
                                                   getComponentArgument<void*> (p, 2));

        case kAudioUnitScheduleParametersSelect:
            return This->ScheduleParameter (getComponentArgument<const AudioUnitParameterEvent*> (p, 1),
                                            getComponentArgument<UInt32> (p, 2));

        case kAudioUnitRemovePropertyListenerWithUserDataSelect:
            return This->RemovePropertyListener (getComponentArgument<AudioUnitPropertyID> (p, 1),
                                                 getComponentArgument<AudioUnitPropertyListenerProc> (p, 2),
                                                 getComponentArgument<void*> (p, 3), true);

        // The first group of selectors is always supported. The second group is supported only
        // when AudioUnitAPIVersion is above 1. Any other selector goes on to ComponentBase's range
        // check.
        case kComponentCanDoSelect:
            switch (getComponentArgument<SInt16> (p, 1))
            {
                case kAudioUnitInitializeSelect:
                case kAudioUnitUninitializeSelect:
                case kAudioUnitGetPropertyInfoSelect:
                case kAudioUnitGetPropertySelect:
                case kAudioUnitSetPropertySelect:
                case kAudioUnitGetParameterSelect:
                case kAudioUnitSetParameterSelect:
                case kAudioUnitResetSelect:
                case kAudioUnitAddPropertyListenerSelect:
                    return 1;

                case kAudioUnitRenderSelect:
                case kAudioUnitAddRenderNotifySelect:
                case kAudioUnitRemoveRenderNotifySelect:
                case kAudioUnitScheduleParametersSelect:
                case kAudioUnitRemovePropertyListenerWithUserDataSelect:
                    return This->AudioUnitAPIVersion() > 1 ? 1 : 0;

                default:
                    // Asking about the close selector, for example, reaches ComponentBase, which
                    // answers 1 because the close selector falls within its range.
                    return ComponentBase::ComponentEntryDispatch (params, This);
            }

        default:
            // Version, can-do ranges and close are answered by ComponentBase, and any other
            // selector gets badComponentSelector there.
            return ComponentBase::ComponentEntryDispatch (params, This);
    }
}
