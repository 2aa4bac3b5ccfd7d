/*
 * Wraps one host component descriptor and forwards each call to it, turning wrapper property maps
 * into the host maps behind them. The constructor takes a counted reference on the host's unknown,
 * creates the descriptor through it and asks the descriptor for its second version, which may be
 * absent. Calls on that second version report not supported rather than a missing object. Property
 * maps made here, duplicates included, belong to this descriptor and live until it is destroyed.
 */
#include "AAX_VComponentDescriptor.h"

#include "AAX_HostObjects.h"

namespace
{
// The property numbers a duplicated map carries over.
constexpr AAX_CPropertyID firstCopiedProperty = 10;
// Both bounds are inclusive, so DuplicatePropertyMap probes all 342 ids from 10 through 351 and
// none outside them.
constexpr AAX_CPropertyID lastCopiedProperty = 351;
} // namespace

AAX_VComponentDescriptor::AAX_VComponentDescriptor (IACFUnknown* host)
{
    // With no host the descriptor stays empty, and forwarded calls then meet null host objects.
    if (host == nullptr)
        return;

    hostUnknown = host;
    hostUnknown->AddRef();

    descriptor = AAXHost::create<AAX_IACFComponentDescriptor> (host, ACFIdentifiers::componentDescriptorClass,
                                                               ACFIdentifiers::componentDescriptor);
    // Queried from the descriptor, not from the host, so it is null whenever the host's descriptor
    // lacks the second version.
    descriptorV2 = AAXHost::query<AAX_IACFComponentDescriptor_V2> (descriptor, ACFIdentifiers::componentDescriptorV2);
}

AAX_VComponentDescriptor::~AAX_VComponentDescriptor()
{
    // The owned maps go first, then the second version, the descriptor and the unknown: the
    // reverse of the order in which they were obtained.
    propertyMaps.clear();
    AAXHost::release (descriptorV2);
    AAXHost::release (descriptor);
    AAXHost::release (hostUnknown);
}

AAX_IACFComponentDescriptor* AAX_VComponentDescriptor::hostObjectOf (AAX_IComponentDescriptor* component)
{
    // The cast yields null both for a null pointer and for a descriptor of any other class, so the
    // host then receives a null object.
    auto* wrapper = dynamic_cast<AAX_VComponentDescriptor*> (component);
    return wrapper != nullptr ? wrapper->GetHostObject() : nullptr;
}

AAX_Result AAX_VComponentDescriptor::Op3()
{
    // Every forwarder has this form: the host object, the result to report if that object is
    // missing, the member to call, and the arguments passed through unchanged.
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::Op3);
}

AAX_Result AAX_VComponentDescriptor::AddAudioIn (AAX_CFieldIndex field)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::AddAudioIn, field);
}

AAX_Result AAX_VComponentDescriptor::AddAudioOut (AAX_CFieldIndex field)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::AddAudioOut, field);
}

AAX_Result AAX_VComponentDescriptor::AddAudioBufferLength (AAX_CFieldIndex field)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::AddAudioBufferLength,
                          field);
}

AAX_Result AAX_VComponentDescriptor::Op8 (AAX_CFieldIndex field)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::Op8, field);
}

AAX_Result AAX_VComponentDescriptor::Op9 (AAX_CFieldIndex field)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::Op9, field);
}

AAX_Result AAX_VComponentDescriptor::AddSideChainIn (AAX_CFieldIndex field)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::AddSideChainIn,
                          field);
}

AAX_Result AAX_VComponentDescriptor::AddDataInPort (AAX_CFieldIndex field, acfUInt32 packetSize, acfUInt32 mode)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::AddDataInPort,
                          field, packetSize, mode);
}

AAX_Result AAX_VComponentDescriptor::AddAuxOutputStem (AAX_CFieldIndex field, acfSInt32 stemFormat, const char* name)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::AddAuxOutputStem,
                          field, stemFormat, name);
}

AAX_Result AAX_VComponentDescriptor::AddPrivateData (AAX_CFieldIndex field, acfSInt32 size, acfUInt32 options)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::AddPrivateData,
                          field, size, options);
}

AAX_Result AAX_VComponentDescriptor::Op19 (acfUInt32 first, acfUInt32 second)
{
    // Only this call goes through the second version, so its fallback when that version is absent
    // is the not-supported result.
    return AAXHost::call (descriptorV2, AAXResult::notSupported, &AAX_IACFComponentDescriptor_V2::Op19, first, second);
}

AAX_Result AAX_VComponentDescriptor::Op14 (acfUInt32 first, acfUInt32 second)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::Op14, first, second);
}

AAX_Result AAX_VComponentDescriptor::Op18 (acfUInt32 first, void* data, acfUInt32 size)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::Op18,
                          first, data, size);
}

AAX_Result AAX_VComponentDescriptor::Op15 (acfUInt32 first, acfUInt32 second, void* data, acfUInt32 size)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::Op15,
                          first, second, data, size);
}

AAX_Result AAX_VComponentDescriptor::Op4 (acfUInt32 first, acfUInt32 second)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::Op4, first, second);
}

AAX_IPropertyMap* AAX_VComponentDescriptor::NewPropertyMap()
{
    propertyMaps.push_back (std::make_unique<AAX_VPropertyMap> (hostUnknown));
    return propertyMaps.back().get();
}

AAX_IPropertyMap* AAX_VComponentDescriptor::DuplicatePropertyMap (AAX_IPropertyMap* source)
{
    // The copy is made before the null check, so even a null source yields a fresh, empty map
    // owned by this descriptor.
    auto* copy = NewPropertyMap();

    if (source == nullptr)
        return copy;

    for (auto property = firstCopiedProperty; property <= lastCopiedProperty; ++property)
    {
        AAX_CPropertyValue value = 0;

        // Only properties the source reports as set are added. For a source holding 12 = 5 and 400
        // = 1, the copy gets 12 = 5 alone, because 400 lies past the last copied id.
        if (source->GetProperty (property, &value))
            copy->AddProperty (property, value);
    }

    return copy;
}

AAX_Result AAX_VComponentDescriptor::AddProcessProc (AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                                     void* first, void* second, void* third)
{
    // The wrapper map is turned into its host map here. A map not made by this wrapper family
    // reaches the host as null.
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::AddProcessProc,
                          process, AAX_VPropertyMap::hostObjectOf (properties), first, second, third);
}

AAX_Result AAX_VComponentDescriptor::Op17 (void* first, void* second, AAX_IPropertyMap* properties,
                                           acfUInt32 third, acfUInt32 fourth)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFComponentDescriptor::Op17,
                          first, second, AAX_VPropertyMap::hostObjectOf (properties), third, fourth);
}
