// The property dispatch of AUBase: the properties the base answers itself,
// and the hand-over of every other one to the overridable operations.

#include "AUBase.h"

#include "AUFastDispatch.h"
#include "CoreAudioUtilities.h"
#include "PropertyData.h"

#include "formats/audiounit/platform/CoreFoundation.h"

#include <algorithm>
#include <cstring>

namespace
{
// Get reports this 32-byte size and copies exactly this many bytes out. Set accepts up to the full
// struct, so the two directions can move different amounts.
constexpr UInt32 kHostCallbacksGetSize = 32;   // host data and the first three procedures
// Set copies at most this many bytes from the caller. A shorter buffer fills only the front of a
// zeroed struct, so the fields it does not reach are stored as zero.
constexpr UInt32 kHostCallbacksSetSize = sizeof (HostCallbackInfo);
} // namespace

//==============================================================================
bool AUBase::elementExists (AudioUnitScope inScope, AudioUnitElement inElement)
{
    // An element exists exactly when its scope returns a non-null element for the index; no other
    // check is made.
    return GetScope (inScope).GetElement (inElement) != nullptr;
}

// Converts the existence test into the status the dispatchers return: noErr, or
// kAudioUnitErr_InvalidElement when the scope has no such element.
OSStatus AUBase::checkElement (AudioUnitScope inScope, AudioUnitElement inElement)
{
    return elementExists (inScope, inElement) ? noErr : kAudioUnitErr_InvalidElement;
}

// Decides whether the sample rate or stream format of an element may be set. It is used both to
// report writability in GetPropertyInfo and to gate writes in setStreamFormatProperty.
bool AUBase::isStreamFormatWritableFor (AudioUnitScope inScope, AudioUnitElement inElement)
{
    switch (inScope)
    {
        case kAudioUnitScope_Global:
            // The global scope has no format of its own here; its writability is taken from output
            // element 0.
            return IsStreamFormatWritable (kAudioUnitScope_Output, 0);

        case kAudioUnitScope_Input:
            // An upstream unit decides the format of an input it feeds.
            if (GetInput (inElement).HasConnection())
                return false;

            // Reached only for an unconnected input, so the overridable check is asked only when
            // no upstream unit owns the format.
            return IsStreamFormatWritable (kAudioUnitScope_Input, inElement);

        case kAudioUnitScope_Output:
            return IsStreamFormatWritable (kAudioUnitScope_Output, inElement);

        default:
            // Every scope other than global, input and output is reported as not writable.
            return false;
    }
}

//==============================================================================
OSStatus AUBase::DispatchGetPropertyInfo (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                          UInt32& outDataSize, Boolean& outWritable)
{
    // Fills the size and writability of each property the base handles itself, and passes every
    // other ID to the overridable GetPropertyInfo. Most cases set both outputs before calling
    // checkElement, so a caller still gets them filled when the element turns out not to exist.
    const bool global = inScope == kAudioUnitScope_Global;

    switch (inID)
    {
        case kAudioUnitProperty_ClassInfo:
            if (! global) return kAudioUnitErr_InvalidScope;
            outDataSize = sizeof (CFPropertyListRef);
            outWritable = true;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_MakeConnection:
            if (! global && inScope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
            outDataSize = sizeof (AudioUnitConnection);
            outWritable = true;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_SampleRate:
            outDataSize = sizeof (Float64);
            outWritable = isStreamFormatWritableFor (inScope, inElement);
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_ParameterList:
        {
            UInt32 count = 0;
            // A null list asks the override only for the count. Its status is returned even when
            // the count is zero.
            const auto result = GetParameterList (inScope, nullptr, count);
            // The byte size is computed in 64 bits and clamped to the largest UInt32, so a huge
            // count cannot wrap. For example, 3 parameters of 4-byte IDs give 12 bytes.
            outDataSize = (UInt32) std::min<UInt64> ((UInt64) count * sizeof (AudioUnitParameterID), 0xFFFFFFFFu);
            outWritable = false;
            return result;
        }

        case kAudioUnitProperty_ParameterInfo:
            outDataSize = sizeof (AudioUnitParameterInfo);
            outWritable = false;
            return noErr;

        case kAudioUnitProperty_FastDispatch:
            if (! global) return kAudioUnitErr_InvalidScope;
            // The fast-dispatch pointers are offered only to Component Manager instances; other
            // kinds of instance see the property as absent.
            if (GetInstanceKind() != kComponentMgrInstance) return kAudioUnitErr_InvalidProperty;
            outDataSize = sizeof (void*);
            outWritable = false;
            return noErr;

        case kAudioUnitProperty_StreamFormat:
            outDataSize = sizeof (AudioStreamBasicDescription);
            outWritable = isStreamFormatWritableFor (inScope, inElement);
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_ElementCount:
            outDataSize = sizeof (UInt32);
            outWritable = BusCountWritable (inScope);
            return noErr;

        case kAudioUnitProperty_Latency:
        case kAudioUnitProperty_TailTime:
            if (! global) return kAudioUnitErr_InvalidScope;
            // Latency and tail time share the global-only scope rule. Tail time also disappears as
            // a property when SupportsTail is false.
            if (inID == kAudioUnitProperty_TailTime && ! SupportsTail()) return kAudioUnitErr_InvalidProperty;
            outDataSize = sizeof (Float64);
            outWritable = false;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_SupportedNumChannels:
        {
            if (! global) return kAudioUnitErr_InvalidScope;
            // A null table pointer asks only for the number of entries. A count of zero makes the
            // property not exist, rather than report an empty list.
            const auto count = SupportedNumChannels (nullptr);
            if (count == 0) return kAudioUnitErr_InvalidProperty;
            outDataSize = (UInt32) std::min<UInt64> ((UInt64) count * sizeof (AUChannelInfo), 0xFFFFFFFFu);
            outWritable = false;
            return checkElement (inScope, inElement);
        }

        case kAudioUnitProperty_MaximumFramesPerSlice:
            if (! global) return kAudioUnitErr_InvalidScope;
            outDataSize = sizeof (UInt32);
            outWritable = true;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_ParameterValueStrings:
            // Calling with a null array only probes whether the element has value strings. Any
            // failure is passed on unchanged, and the reported size is one CFArrayRef.
            if (const auto result = GetParameterValueStrings (inScope, inElement, nullptr); result != noErr)
                return result;
            outDataSize = sizeof (CFArrayRef);
            outWritable = false;
            return noErr;

        case kAudioUnitProperty_GetUIComponentList:
        {
            if (! global) return kAudioUnitErr_InvalidScope;
            const auto count = GetNumCustomUIComponents();
            if (count == 0) return kAudioUnitErr_InvalidProperty;
            outDataSize = (UInt32) std::min<UInt64> ((UInt64) count * sizeof (ComponentDescription), 0xFFFFFFFFu);
            outWritable = false;
            return checkElement (inScope, inElement);
        }

        case kAudioUnitProperty_AudioChannelLayout:
            // outWritable is reset first because GetAudioChannelLayout only fills it, through its
            // last argument, when it has a layout to report.
            outWritable = false;
            outDataSize = GetAudioChannelLayout (inScope, inElement, nullptr, outWritable);

            // A non-zero size means a layout is present, and that size, including its channel
            // descriptions, is what the caller must allocate.
            if (outDataSize != 0)
                return noErr;

            // No layout yet: settable when the element names layouts it takes.
            return GetChannelLayoutTags (inScope, inElement, nullptr) != 0 ? kAudioUnitErr_InvalidPropertyValue
                                                                           : kAudioUnitErr_InvalidProperty;

        case kAudioUnitProperty_LastRenderError:
            if (! global) return kAudioUnitErr_InvalidScope;
            outDataSize = sizeof (OSStatus);
            outWritable = false;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_SetRenderCallback:
            if (! global && inScope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
            outDataSize = sizeof (AURenderCallbackStruct);
            outWritable = true;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_FactoryPresets:
            if (! global) return kAudioUnitErr_InvalidScope;
            if (const auto result = GetPresets (nullptr); result != noErr)
                return result;
            outDataSize = sizeof (CFArrayRef);
            outWritable = false;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_ContextName:
        case kAudioUnitProperty_NickName:
            if (! global) return kAudioUnitErr_InvalidScope;
            outDataSize = sizeof (CFStringRef);
            outWritable = true;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_HostCallbacks:
            if (! global) return kAudioUnitErr_InvalidScope;
            // The size reported is the 32-byte prefix, not sizeof (HostCallbackInfo), matching
            // what DispatchGetProperty copies out.
            outDataSize = kHostCallbacksGetSize;
            outWritable = true;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_ElementName:
            outDataSize = sizeof (CFStringRef);
            outWritable = true;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_SupportedChannelLayoutTags:
        {
            const auto count = GetChannelLayoutTags (inScope, inElement, nullptr);
            if (count == 0) return kAudioUnitErr_InvalidProperty;
            outDataSize = (UInt32) std::min<UInt64> ((UInt64) count * sizeof (AudioChannelLayoutTag), 0xFFFFFFFFu);
            outWritable = false;
            return noErr;
        }

        case kAudioUnitProperty_ParameterClumpName:
            outDataSize = sizeof (AudioUnitParameterNameInfo);
            outWritable = false;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_PresentPreset:
            if (! global) return kAudioUnitErr_InvalidScope;
            outDataSize = sizeof (AUPreset);
            outWritable = true;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_IconLocation:
        {
            if (! global) return kAudioUnitErr_InvalidScope;
            // The URL is copied only to learn whether one exists, and is released at once to
            // balance the copy. DispatchGetProperty copies it again for the caller.
            CFURLRef location = CopyIconLocation();
            if (location == nullptr) return kAudioUnitErr_InvalidProperty;
            CFRelease (location);
            outDataSize = sizeof (CFURLRef);
            outWritable = false;
            return checkElement (inScope, inElement);
        }

        case kAudioUnitProperty_ShouldAllocateBuffer:
            // Buffer allocation is a per-bus setting, so global and other scopes are refused here
            // and in DispatchSetProperty.
            if (inScope != kAudioUnitScope_Input && inScope != kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
            outDataSize = sizeof (UInt32);
            outWritable = true;
            return checkElement (inScope, inElement);

        case kAudioUnitProperty_ParameterHistoryInfo:
            // Two Float32 values, the pair that DispatchGetProperty reads from and writes back to
            // the caller's buffer.
            outDataSize = 2 * sizeof (Float32);
            outWritable = false;
            return noErr;

        case kAudioUnitProperty_LastRenderSampleTime:
            outDataSize = sizeof (Float64);
            outWritable = false;
            return checkElement (inScope, inElement);

        default:
            return GetPropertyInfo (inID, inScope, inElement, outDataSize, outWritable);
    }
}

//==============================================================================
OSStatus AUBase::DispatchGetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                      void* outData)
{
    // The buffer size is not passed in, so every case writes assuming the caller sized outData
    // from DispatchGetPropertyInfo. A null buffer is the only thing checked here.
    if (outData == nullptr)
        return kAudio_ParamError;

    switch (inID)
    {
        case kAudioUnitProperty_ClassInfo:
            // The output is set to null before SaveState runs, so a caller never reads a stale
            // pointer if saving fails without writing.
            writePropertyValue<CFPropertyListRef> (outData, nullptr);
            return SaveState (static_cast<CFPropertyListRef*> (outData));

        case kAudioUnitProperty_SampleRate:
            writePropertyValue (outData, GetStreamFormat (inScope, inElement).mSampleRate);
            return noErr;

        case kAudioUnitProperty_ParameterList:
        {
            UInt32 count = 0;
            // The count is local and discarded. The list is written straight into outData, whose
            // size the caller took from the info call.
            return GetParameterList (inScope, static_cast<AudioUnitParameterID*> (outData), count);
        }

        case kAudioUnitProperty_ParameterInfo:
            return GetParameterInfo (inScope, inElement, *static_cast<AudioUnitParameterInfo*> (outData));

        case kAudioUnitProperty_FastDispatch:
            if (GetInstanceKind() != kComponentMgrInstance)
                return kAudioUnitErr_InvalidProperty;

            // For this property the element selects which function pointer is returned. Any other
            // selector goes to the overridable GetProperty.
            switch (inElement)
            {
                case kAudioUnitGetParameterSelect:  writePropertyValue (outData, &AUBaseFastGetParameter); return noErr;
                case kAudioUnitSetParameterSelect:  writePropertyValue (outData, &AUBaseFastSetParameter); return noErr;
                case kAudioUnitRenderSelect:        writePropertyValue (outData, &AUBaseFastRender); return noErr;
                default:                            return GetProperty (inID, inScope, inElement, outData);
            }

        case kAudioUnitProperty_StreamFormat:
            writePropertyValue (outData, GetStreamFormat (inScope, inElement));
            return noErr;

        case kAudioUnitProperty_ElementCount:
            // Reports how many elements the scope holds, the same count that SetBusCount changes
            // in DispatchSetProperty.
            writePropertyValue (outData, GetScope (inScope).GetNumberOfElements());
            return noErr;

        case kAudioUnitProperty_Latency:
            writePropertyValue (outData, GetLatency());
            return noErr;

        case kAudioUnitProperty_SupportedNumChannels:
        {
            const AUChannelInfo* table = nullptr;
            // SupportedNumChannels hands back a pointer to its own table and the entry count. The
            // entries are copied, not the pointer.
            const auto count = SupportedNumChannels (&table);

            // With no table, or a count of zero, the buffer is left untouched and the call still
            // returns noErr.
            if (count != 0 && table != nullptr)
                std::memcpy (outData, table, (std::size_t) count * sizeof (AUChannelInfo));

            return noErr;
        }

        case kAudioUnitProperty_MaximumFramesPerSlice:
            writePropertyValue (outData, GetMaxFramesPerSlice());
            return noErr;

        case kAudioUnitProperty_ParameterValueStrings:
            return GetParameterValueStrings (inScope, inElement, static_cast<CFArrayRef*> (outData));

        case kAudioUnitProperty_GetUIComponentList:
            GetUIComponentDescs (static_cast<ComponentDescription*> (outData));
            return noErr;

        case kAudioUnitProperty_AudioChannelLayout:
        {
            Boolean writable = false;
            // The returned size doubles as a presence flag: zero maps to
            // kAudioUnitErr_InvalidProperty. The writable flag filled here is discarded.
            return GetAudioChannelLayout (inScope, inElement, static_cast<AudioChannelLayout*> (outData), writable) != 0
                       ? noErr : kAudioUnitErr_InvalidProperty;
        }

        case kAudioUnitProperty_TailTime:
            if (! SupportsTail())
                return kAudioUnitErr_InvalidProperty;

            writePropertyValue (outData, GetTailTime());
            return noErr;

        case kAudioUnitProperty_LastRenderError:
            // The stored error is swapped back to noErr as it is read, so each render error is
            // reported to one reader once. Relaxed ordering orders no other memory around it.
            writePropertyValue (outData, mLastRenderError.exchange (noErr, std::memory_order_relaxed));
            return noErr;

        case kAudioUnitProperty_FactoryPresets:
            // As with ClassInfo, null is written first so a failed GetPresets leaves the caller a
            // null array.
            writePropertyValue<CFArrayRef> (outData, nullptr);
            return GetPresets (static_cast<CFArrayRef*> (outData));

        case kAudioUnitProperty_ContextName:
            if (mContextName == nullptr)
                return kAudioUnitErr_InvalidPropertyValue;

            // The name is retained for the caller, who gets its own reference and must release it.
            // An unset name returns kAudioUnitErr_InvalidPropertyValue.
            writePropertyValue (outData, static_cast<CFStringRef> (CFRetain (mContextName)));
            return noErr;

        case kAudioUnitProperty_HostCallbacks:
        {
            const auto callbacks = GetHostCallbackInfo();
            // Only the 32-byte prefix of the snapshot is copied, matching the size
            // DispatchGetPropertyInfo reported.
            std::memcpy (outData, &callbacks, kHostCallbacksGetSize);
            return noErr;
        }

        case kAudioUnitProperty_ElementName:
        {
            AUElement* element = GetScope (inScope).GetElement (inElement);

            if (element == nullptr)
                return kAudioUnitErr_InvalidElement;

            // An element that exists but has no name reports an invalid value, not an invalid
            // element.
            if (! element->HasName())
                return kAudioUnitErr_InvalidPropertyValue;

            // As with the context name, the caller receives a retained reference it owns.
            writePropertyValue (outData, static_cast<CFStringRef> (CFRetain (element->GetName())));
            return noErr;
        }

        case kAudioUnitProperty_SupportedChannelLayoutTags:
            // The tag count doubles as a presence flag, and zero tags makes the property not
            // exist.
            return GetChannelLayoutTags (inScope, inElement, static_cast<AudioChannelLayoutTag*> (outData)) != 0
                       ? noErr : kAudioUnitErr_InvalidProperty;

        case kAudioUnitProperty_ParameterClumpName:
        {
            auto* nameInfo = static_cast<AudioUnitParameterNameInfo*> (outData);

            // The struct is in/out: the caller supplies inID and inDesiredLength, and outName is
            // filled. A clump ID of zero is refused.
            if (nameInfo->inID == 0)
                return kAudioUnitErr_InvalidPropertyValue;

            // A negative desired length is clamped to zero before the signed-to-unsigned cast. For
            // example, -5 becomes 0 rather than a huge unsigned value.
            const auto desiredLength = (UInt32) std::max<SInt32> (nameInfo->inDesiredLength, 0);
            const auto result = CopyClumpName (inScope, nameInfo->inID, desiredLength, &nameInfo->outName);

            // kAudioUnitErr_InvalidProperty from CopyClumpName hands the request to the
            // overridable GetProperty. Any other status, including noErr, is returned as is.
            return result == kAudioUnitErr_InvalidProperty ? GetProperty (inID, inScope, inElement, outData) : result;
        }

        case kAudioUnitProperty_PresentPreset:
        {
            // The stored preset is copied and its name retained, so the caller owns one reference
            // while the unit keeps its own.
            AUPreset preset = mCurrentPreset;
            CFRetain (preset.presetName);
            writePropertyValue (outData, preset);
            return noErr;
        }

        case kAudioUnitProperty_IconLocation:
        {
            // The copied URL is handed to the caller without a release here, so the caller takes
            // over that reference.
            CFURLRef location = CopyIconLocation();

            if (location == nullptr)
                return kAudioUnitErr_InvalidProperty;

            writePropertyValue (outData, location);
            return noErr;
        }

        case kAudioUnitProperty_ShouldAllocateBuffer:
            // The bool is widened to a UInt32 of exactly 1 or 0, matching the 4-byte size reported
            // by the info call.
            writePropertyValue<UInt32> (outData, GetIOElement (inScope, inElement).WillAllocateBuffer() ? 1 : 0);
            return noErr;

        case kAudioUnitProperty_ParameterHistoryInfo:
        {
            Float32 values[2] {};
            // The caller's buffer carries two Float32 values in, which the method may read and
            // update. They are copied into a local array and written back afterwards, whatever
            // status it returns.
            std::memcpy (values, outData, sizeof (values));
            const auto result = GetParameterHistoryInfo (inScope, inElement, values[0], values[1]);
            std::memcpy (outData, values, sizeof (values));
            return result;
        }

        case kAudioUnitProperty_NickName:
            writePropertyValue (outData, static_cast<CFStringRef> (CFRetain (mNickName)));
            return noErr;

        case kAudioUnitProperty_LastRenderSampleTime:
            // The sample time is the Float64 that loadFirst reads from the current render time,
            // not a value computed here.
            writePropertyValue (outData, mCurrentRenderTime.loadFirst<Float64>());
            return noErr;

        default:
            return GetProperty (inID, inScope, inElement, outData);
    }
}

//==============================================================================
OSStatus AUBase::setStreamFormatProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                          const void* inData, UInt32 inDataSize)
{
    // Only the bytes before mReserved are taken from the caller. mReserved is the last field of
    // the description, so this covers every field that carries format data.
    constexpr UInt32 comparedBytes = offsetof (AudioStreamBasicDescription, mReserved);

    // A sample rate must be exactly 8 bytes. A stream format needs at least the bytes up to
    // mReserved, so a longer buffer is accepted and its extra bytes are ignored.
    if (inID == kAudioUnitProperty_SampleRate ? inDataSize != sizeof (Float64) : inDataSize < comparedBytes)
        return kAudioUnitErr_InvalidPropertyValue;

    if (! elementExists (inScope, inElement))
        return kAudioUnitErr_InvalidElement;

    // The new format starts as a copy of the current one, so a sample-rate write changes
    // mSampleRate and keeps every other field.
    const AudioStreamBasicDescription current = GetStreamFormat (inScope, inElement);
    AudioStreamBasicDescription format = current;

    if (inID == kAudioUnitProperty_SampleRate)
    {
        format.mSampleRate = readPropertyValue<Float64> (inData);
    }
    else
    {
        std::memcpy (&format, inData, comparedBytes);
        // mReserved is forced to zero, so whatever the caller left there cannot change the value
        // passed on.
        format.mReserved = 0;
    }

    // Validation runs before the writability check, so an unsupported format reports
    // kAudioUnitErr_FormatNotSupported even on an element that cannot be written.
    if (! ValidFormat (inScope, inElement, format))
        return kAudioUnitErr_FormatNotSupported;

    // Setting a format equal to the current one succeeds with no change, even on a connected input
    // that is not writable.
    if (CAStreamBasicDescription_IsEqual (format, current))
        return noErr;

    if (! isStreamFormatWritableFor (inScope, inElement))
        return kAudioUnitErr_PropertyNotWritable;

    // ChangeStreamFormat receives both the old and the new description, so the override can see
    // what changed.
    return ChangeStreamFormat (inScope, inElement, current, format);
}

OSStatus AUBase::setHostCallbacks (const void* inData, UInt32 inDataSize)
{
    // Copies no more than the struct holds. With 16 bytes given, only the first 16 bytes are
    // copied and the rest of the stored struct stays zero.
    const auto count = std::min (inDataSize, kHostCallbacksSetSize);
    // The previous callbacks are read before the store, so they can be compared afterwards.
    const auto held = GetHostCallbackInfo();

    HostCallbackInfo given {};
    std::memcpy (&given, inData, count);
    mHostCallbackInfo.store (given);

    // Only the bytes the caller supplied are compared. A difference beyond them is stored but
    // sends no change notification.
    if (std::memcmp (&given, &held, count) != 0)
        PropertyChanged (kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0);

    return noErr;
}

OSStatus AUBase::DispatchSetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                      const void* inData, UInt32 inDataSize)
{
    // Unlike the get path, the caller passes a size. Each case checks it before reading inData,
    // which is only tested for null here.
    if (inData == nullptr)
        return kAudio_ParamError;

    const bool global = inScope == kAudioUnitScope_Global;

    switch (inID)
    {
        case kAudioUnitProperty_ClassInfo:
            // The size is checked before the scope, so a request with both wrong reports
            // kAudioUnitErr_InvalidPropertyValue.
            if (inDataSize != sizeof (CFPropertyListRef)) return kAudioUnitErr_InvalidPropertyValue;
            if (! global) return kAudioUnitErr_InvalidScope;
            return RestoreState (readPropertyValue<CFPropertyListRef> (inData));

        case kAudioUnitProperty_MakeConnection:
            // The connection is read by value from the caller's bytes. Longer buffers are
            // accepted, and no scope is checked before SetConnection.
            if (inDataSize < sizeof (AudioUnitConnection)) return kAudioUnitErr_InvalidPropertyValue;
            return SetConnection (readPropertyValue<AudioUnitConnection> (inData));

        case kAudioUnitProperty_SampleRate:
        case kAudioUnitProperty_StreamFormat:
            return setStreamFormatProperty (inID, inScope, inElement, inData, inDataSize);

        case kAudioUnitProperty_ElementCount:
        {
            if (inDataSize != sizeof (UInt32)) return kAudioUnitErr_InvalidPropertyValue;
            // A scope whose bus count is fixed refuses the write before SetBusCount is ever
            // called.
            if (! BusCountWritable (inScope)) return kAudioUnitErr_PropertyNotWritable;

            if (const auto result = SetBusCount (inScope, readPropertyValue<UInt32> (inData)); result != noErr)
                return result;

            // Listeners hear of the new count only after SetBusCount succeeds.
            PropertyChanged (inID, inScope, inElement);
            return noErr;
        }

        case kAudioUnitProperty_MaximumFramesPerSlice:
        {
            if (inDataSize != sizeof (UInt32)) return kAudioUnitErr_InvalidPropertyValue;

            // The override can veto the change with its own status before the frame count is even
            // read.
            if (const auto result = CanSetMaxFrames(); result != noErr)
                return result;

            const auto frames = readPropertyValue<UInt32> (inData);

            // Frame counts above kMaxFramesPerSliceLimit are refused as invalid. Zero is not
            // caught here.
            if (frames > kMaxFramesPerSliceLimit)
                return kAudioUnitErr_InvalidPropertyValue;

            SetMaxFramesPerSlice (frames);
            return noErr;
        }

        case kAudioUnitProperty_SetExternalBuffer:
        {
            if (inDataSize < sizeof (AudioUnitExternalBuffer)) return kAudioUnitErr_InvalidPropertyValue;
            // External buffers are accepted only once the unit is initialized, the reverse of the
            // ShouldAllocateBuffer rule.
            if (! IsInitialized()) return kAudioUnitErr_Uninitialized;

            const auto buffer = readPropertyValue<AudioUnitExternalBuffer> (inData);

            // The buffer address must be a multiple of 16 bytes, otherwise the call returns
            // kAudio_ParamError.
            if (reinterpret_cast<std::uintptr_t> (buffer.buffer) % 16 != 0)
                return kAudio_ParamError;

            // Every scope other than input is treated as output, so a global-scope request lands
            // on the output element with that index.
            auto& element = GetIOElement (inScope == kAudioUnitScope_Input ? kAudioUnitScope_Input : kAudioUnitScope_Output,
                                          inElement);
            return element.UseExternalBuffer (buffer);
        }

        case kAudioUnitProperty_AudioChannelLayout:
        {
            // The layout is variable-length. The size with zero descriptions is the header that
            // must be present before the description count can be read.
            const auto headerSize = getAudioChannelLayoutSize (0);

            if (inDataSize < headerSize)
                return kAudioUnitErr_InvalidPropertyValue;

            // The count is read through its byte offset rather than through a cast struct, after
            // the header size has been confirmed.
            const auto numberOfDescriptions = readPropertyValue<UInt32> (static_cast<const char*> (inData)
                                                                 + offsetof (AudioChannelLayout, mNumberChannelDescriptions));

            // The full size is then checked against the count. For example, 2 descriptions need
            // the header plus two descriptions' worth of bytes.
            if (inDataSize < getAudioChannelLayoutSize (numberOfDescriptions))
                return kAudioUnitErr_InvalidPropertyValue;

            if (const auto result = SetAudioChannelLayout (inScope, inElement, static_cast<const AudioChannelLayout*> (inData));
                result != noErr)
                return result;

            PropertyChanged (inID, inScope, inElement);
            return noErr;
        }

        case kAudioUnitProperty_SetRenderCallback:
        {
            if (inDataSize < sizeof (AURenderCallbackStruct)) return kAudioUnitErr_InvalidPropertyValue;
            const auto callback = readPropertyValue<AURenderCallbackStruct> (inData);
            // Only the element index is forwarded; the scope of the request is not used for this
            // property.
            return SetInputCallback (kAudioUnitProperty_SetRenderCallback, inElement, callback.inputProc,
                                     callback.inputProcRefCon);
        }

        case kAudioUnitProperty_ContextName:
        case kAudioUnitProperty_NickName:
            // The two names check in opposite orders: context name checks the size first, nickname
            // the scope first. A request wrong in both therefore gets a different error for each.
            if (inID == kAudioUnitProperty_ContextName)
            {
                if (inDataSize != sizeof (CFStringRef)) return kAudioUnitErr_InvalidPropertyValue;
                if (! global) return kAudioUnitErr_InvalidScope;
            }
            else
            {
                if (! global) return kAudioUnitErr_InvalidScope;
                if (inDataSize != sizeof (CFStringRef)) return kAudioUnitErr_InvalidPropertyValue;
            }

            // The ID picks which stored name replaceName updates, and both names send a change
            // notification on success.
            replaceName (inID == kAudioUnitProperty_ContextName ? mContextName : mNickName, readPropertyValue<CFStringRef> (inData));
            PropertyChanged (inID, inScope, inElement);
            return noErr;

        case kAudioUnitProperty_HostCallbacks:
            if (! global) return kAudioUnitErr_InvalidScope;
            return setHostCallbacks (inData, inDataSize);

        case kAudioUnitProperty_ElementName:
        {
            AUElement* element = GetScope (inScope).GetElement (inElement);

            if (element == nullptr) return kAudioUnitErr_InvalidElement;
            // The element is looked up before the size is checked, so a missing element is
            // reported first.
            if (inDataSize != sizeof (CFStringRef)) return kAudioUnitErr_InvalidPropertyValue;

            element->SetName (readPropertyValue<CFStringRef> (inData));
            PropertyChanged (inID, inScope, inElement);
            return noErr;
        }

        case kAudioUnitProperty_PresentPreset:
        {
            if (inDataSize != sizeof (AUPreset)) return kAudioUnitErr_InvalidPropertyValue;
            if (! global) return kAudioUnitErr_InvalidScope;

            const auto preset = readPropertyValue<AUPreset> (inData);
            OSStatus result;

            // A negative preset number marks a custom preset, which must carry a name. A zero or
            // positive number is treated as a factory preset.
            if (preset.presetNumber < 0)
            {
                if (preset.presetName == nullptr)
                    return kAudioUnitErr_InvalidPropertyValue;

                result = NewCustomPresetSet (preset);
            }
            else
            {
                result = NewFactoryPresetSet (preset);
            }

            if (result != noErr)
                return result;

            // Listeners are notified only after the override accepts the preset.
            PropertyChanged (inID, inScope, inElement);
            return noErr;
        }

        case kAudioUnitProperty_ShouldAllocateBuffer:
        {
            if (inScope != kAudioUnitScope_Input && inScope != kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
            if (! elementExists (inScope, inElement)) return kAudioUnitErr_InvalidElement;
            if (inDataSize != sizeof (UInt32)) return kAudioUnitErr_InvalidPropertyValue;
            // The checks run in the order scope, element, size, then state. The allocation choice
            // can change only while the unit is not initialized.
            if (IsInitialized()) return kAudioUnitErr_Initialized;

            // Any non-zero value means allocate. For example, 2 is taken the same as 1.
            GetIOElement (inScope, inElement).SetWillAllocateBuffer (readPropertyValue<UInt32> (inData) != 0);
            return noErr;
        }

        default:
        {
            // Each ID not handled above goes to the overridable SetProperty, and a notification is
            // sent only when it returns noErr.
            const auto result = SetProperty (inID, inScope, inElement, inData, inDataSize);

            if (result == noErr)
                PropertyChanged (inID, inScope, inElement);

            return result;
        }
    }
}

//==============================================================================
OSStatus AUBase::DispatchRemovePropertyValue (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement)
{
    // Handles removal for four properties and passes the rest to the overridable
    // RemovePropertyValue.
    switch (inID)
    {
        case kAudioUnitProperty_AudioChannelLayout:
            // Notification follows only a successful removal by the override.
            if (const auto result = RemoveAudioChannelLayout (inScope, inElement); result != noErr)
                return result;

            PropertyChanged (inID, inScope, inElement);
            return noErr;

        case kAudioUnitProperty_ContextName:
            // The context name is cleared for any scope, with no change notification here.
            replaceName (mContextName, nullptr);
            return noErr;

        case kAudioUnitProperty_HostCallbacks:
        {
            if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;

            const auto held = GetHostCallbackInfo();
            // A zero-filled struct stands for no callbacks. Listeners are notified only when
            // something other than all zeros was held.
            const HostCallbackInfo none {};

            if (std::memcmp (&held, &none, sizeof (HostCallbackInfo)) != 0)
            {
                mHostCallbackInfo.store (none);
                PropertyChanged (inID, inScope, inElement);
            }

            return noErr;
        }

        case kAudioUnitProperty_NickName:
            if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            // The nickname is cleared and listeners are told even if no name was set.
            replaceName (mNickName, nullptr);
            PropertyChanged (inID, inScope, inElement);
            return noErr;

        default:
            return RemovePropertyValue (inID, inScope, inElement);
    }
}
