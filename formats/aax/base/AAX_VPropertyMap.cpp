/*
 * Wraps one host property map created through the host's factory, plus the optional second version
 * queried from that map. Reads return a boolean, false when the map is missing; writes return a
 * result code. Only the host's map is held, not its unknown.
 */
#include "AAX_VPropertyMap.h"

#include "AAX_HostObjects.h"

AAX_VPropertyMap::AAX_VPropertyMap (IACFUnknown* host)
{
    propertyMap = AAXHost::create<AAX_IACFPropertyMap> (host, ACFIdentifiers::propertyMapClass,
                                                        ACFIdentifiers::propertyMap);
    propertyMapV2 = AAXHost::query<AAX_IACFPropertyMap_V2> (propertyMap, ACFIdentifiers::propertyMapV2);
}

AAX_VPropertyMap::~AAX_VPropertyMap()
{
    AAXHost::release (propertyMapV2);
    AAXHost::release (propertyMap);
}

AAX_IACFPropertyMap* AAX_VPropertyMap::hostObjectOf (AAX_IPropertyMap* map)
{
    auto* wrapper = dynamic_cast<AAX_VPropertyMap*> (map);
    return wrapper != nullptr ? wrapper->GetHostObject() : nullptr;
}

AAX_CBoolean AAX_VPropertyMap::GetProperty (AAX_CPropertyID property, AAX_CPropertyValue* outValue)
{
    // Any nonzero answer from the host becomes 1, and a missing map reads as not set; this wrapper
    // writes nothing to outValue itself.
    return AAXHost::call (propertyMap, AAX_CBoolean (0), &AAX_IACFPropertyMap::GetProperty, property, outValue) != 0;
}

AAX_Result AAX_VPropertyMap::AddProperty (AAX_CPropertyID property, AAX_CPropertyValue value)
{
    return AAXHost::call (propertyMap, AAXResult::hostObjectMissing, &AAX_IACFPropertyMap::AddProperty,
                          property, value);
}

AAX_Result AAX_VPropertyMap::RemoveProperty (AAX_CPropertyID property)
{
    return AAXHost::call (propertyMap, AAXResult::hostObjectMissing, &AAX_IACFPropertyMap::RemoveProperty, property);
}

AAX_Result AAX_VPropertyMap::Op6 (AAX_CPropertyID property, const void* values, acfUInt32 count)
{
    // When the map lacks the second version, calls on it report not supported, and the read
    // reports false.
    return AAXHost::call (propertyMapV2, AAXResult::notSupported, &AAX_IACFPropertyMap_V2::Op6,
                          property, values, count);
}

AAX_CBoolean AAX_VPropertyMap::Op7 (AAX_CPropertyID property, const void** outValues, acfUInt32* outCount)
{
    return AAXHost::call (propertyMapV2, AAX_CBoolean (0), &AAX_IACFPropertyMap_V2::Op7, property, outValues, outCount) != 0;
}
