/*
 * Wraps the host's collection so the plug-in can register effects, names, a version and
 * properties, and owns every effect descriptor and property map it hands out. The constructor
 * takes a counted reference on the host's unknown and creates the collection through it. Each
 * setter forwards to that object, passing along the result to report if it is missing. Pointers
 * from NewDescriptor and NewPropertyMap stay valid until the collection is destroyed.
 */
#include "AAX_VCollection.h"

#include "AAX_HostObjects.h"

AAX_VCollection::AAX_VCollection (IACFUnknown* host)
{
    // A null host leaves every pointer null, so later calls meet no host object and new children
    // are built with a null unknown.
    if (host == nullptr)
        return;

    hostUnknown = host;
    hostUnknown->AddRef();

    collection = AAXHost::create<AAX_IACFCollection> (host, ACFIdentifiers::collectionClass, ACFIdentifiers::collection);
}

AAX_VCollection::~AAX_VCollection()
{
    // Children are destroyed first, each dropping its own reference on the unknown, before the
    // collection and the unknown are released here.
    effectDescriptors.clear();
    propertyMaps.clear();
    AAXHost::release (collection);
    AAXHost::release (hostUnknown);
}

AAX_IEffectDescriptor* AAX_VCollection::NewDescriptor()
{
    effectDescriptors.push_back (std::make_unique<AAX_VEffectDescriptor> (hostUnknown));
    return effectDescriptors.back().get();
}

AAX_Result AAX_VCollection::AddEffect (const char* effectID, AAX_IEffectDescriptor* effect)
{
    if (effect == nullptr)
        return AAXResult::hostObjectMissing;

    return AAXHost::call (collection, AAXResult::hostObjectMissing, &AAX_IACFCollection::AddEffect, effectID,
                          AAX_VEffectDescriptor::hostObjectOf (effect));
}

AAX_Result AAX_VCollection::SetManufacturerName (const char* name)
{
    return AAXHost::call (collection, AAXResult::hostObjectMissing, &AAX_IACFCollection::SetManufacturerName, name);
}

AAX_Result AAX_VCollection::AddPackageName (const char* name)
{
    return AAXHost::call (collection, AAXResult::hostObjectMissing, &AAX_IACFCollection::AddPackageName, name);
}

AAX_Result AAX_VCollection::SetPackageVersion (acfUInt32 version)
{
    return AAXHost::call (collection, AAXResult::hostObjectMissing, &AAX_IACFCollection::SetPackageVersion, version);
}

AAX_IPropertyMap* AAX_VCollection::NewPropertyMap()
{
    propertyMaps.push_back (std::make_unique<AAX_VPropertyMap> (hostUnknown));
    return propertyMaps.back().get();
}

AAX_Result AAX_VCollection::SetProperties (AAX_IPropertyMap* properties)
{
    return AAXHost::call (collection, AAXResult::hostObjectMissing, &AAX_IACFCollection::SetProperties,
                          AAX_VPropertyMap::hostObjectOf (properties));
}
