/*
 * Wraps one host effect descriptor, forwarding names, category, creation procedures, properties
 * and components, with wrapper maps and component descriptors turned into the host objects behind
 * them. It takes a counted reference on the host's unknown so that the component descriptors and
 * property maps it makes can create their own host objects, and it owns those until it is
 * destroyed. The optional second version is queried from the descriptor, and its one call reports
 * not supported when that version is absent.
 */
#include "AAX_VEffectDescriptor.h"

#include "AAX_HostObjects.h"

AAX_VEffectDescriptor::AAX_VEffectDescriptor (IACFUnknown* host)
{
    if (host == nullptr)
        return;

    hostUnknown = host;
    hostUnknown->AddRef();

    descriptor = AAXHost::create<AAX_IACFEffectDescriptor> (host, ACFIdentifiers::effectDescriptorClass,
                                                            ACFIdentifiers::effectDescriptor);
    descriptorV2 = AAXHost::query<AAX_IACFEffectDescriptor_V2> (descriptor, ACFIdentifiers::effectDescriptorV2);
}

AAX_VEffectDescriptor::~AAX_VEffectDescriptor()
{
    // Components go before maps. Each child holds its own reference on the unknown, and all of
    // them are gone before this descriptor's host objects and unknown are released.
    componentDescriptors.clear();
    propertyMaps.clear();
    AAXHost::release (descriptorV2);
    AAXHost::release (descriptor);
    AAXHost::release (hostUnknown);
}

AAX_IACFEffectDescriptor* AAX_VEffectDescriptor::hostObjectOf (AAX_IEffectDescriptor* effect)
{
    auto* wrapper = dynamic_cast<AAX_VEffectDescriptor*> (effect);
    // Also null for a descriptor of any other class, because the cast yields null.
    return wrapper != nullptr ? wrapper->GetHostObject() : nullptr;
}

AAX_IComponentDescriptor* AAX_VEffectDescriptor::NewComponentDescriptor()
{
    // Each call adds a new component and none is reused; the pointer stays valid until this
    // descriptor is destroyed.
    componentDescriptors.push_back (std::make_unique<AAX_VComponentDescriptor> (hostUnknown));
    return componentDescriptors.back().get();
}

AAX_Result AAX_VEffectDescriptor::AddComponent (AAX_IComponentDescriptor* component)
{
    // A component not made by this wrapper family reaches the host as null.
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFEffectDescriptor::AddComponent,
                          AAX_VComponentDescriptor::hostObjectOf (component));
}

AAX_Result AAX_VEffectDescriptor::AddName (const char* name)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFEffectDescriptor::AddName, name);
}

AAX_Result AAX_VEffectDescriptor::AddCategory (acfUInt32 category)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFEffectDescriptor::AddCategory, category);
}

AAX_Result AAX_VEffectDescriptor::Op6 (acfUInt32 value, void* data)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFEffectDescriptor::Op6, value, data);
}

AAX_Result AAX_VEffectDescriptor::AddProcPtr (AAX_CreateObjectProc proc, AAX_CProcPtrID kind)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFEffectDescriptor::AddProcPtr, proc, kind);
}

AAX_IPropertyMap* AAX_VEffectDescriptor::NewPropertyMap()
{
    propertyMaps.push_back (std::make_unique<AAX_VPropertyMap> (hostUnknown));
    return propertyMaps.back().get();
}

AAX_Result AAX_VEffectDescriptor::SetProperties (AAX_IPropertyMap* properties)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFEffectDescriptor::SetProperties,
                          AAX_VPropertyMap::hostObjectOf (properties));
}

AAX_Result AAX_VEffectDescriptor::Op9 (acfUInt32 value, void* data)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFEffectDescriptor::Op9, value, data);
}

AAX_Result AAX_VEffectDescriptor::Op10 (acfUInt32 value, void* data, AAX_IPropertyMap* properties)
{
    return AAXHost::call (descriptor, AAXResult::hostObjectMissing, &AAX_IACFEffectDescriptor::Op10,
                          value, data, AAX_VPropertyMap::hostObjectOf (properties));
}

AAX_Result AAX_VEffectDescriptor::Op11 (acfUInt32 first, acfUInt32 second, void* data, acfUInt32 size)
{
    // The only call on the second version; its absence yields not supported rather than a missing
    // object.
    return AAXHost::call (descriptorV2, AAXResult::notSupported, &AAX_IACFEffectDescriptor_V2::Op11,
                          first, second, data, size);
}
