#pragma once

// A host property map: numbered properties with 32-bit values, attached to
// the collection, an effect or a component. Made through the host's factory;
// it does not keep the host's unknown.

#include "AAX_IDescription.h"

class IACFUnknown;
class AAX_IACFPropertyMap;
class AAX_IACFPropertyMap_V2;

class AAX_VPropertyMap final : public AAX_IPropertyMap
{
public:
    explicit AAX_VPropertyMap (IACFUnknown* host);
    AAX_VPropertyMap (const AAX_VPropertyMap&) = delete;
    AAX_VPropertyMap& operator= (const AAX_VPropertyMap&) = delete;
    ~AAX_VPropertyMap() override;

    AAX_CBoolean GetProperty (AAX_CPropertyID property, AAX_CPropertyValue* outValue) override;
    AAX_Result AddProperty (AAX_CPropertyID property, AAX_CPropertyValue value) override;
    AAX_Result RemoveProperty (AAX_CPropertyID property) override;
    AAX_Result Op6 (AAX_CPropertyID, const void*, acfUInt32) override;
    AAX_CBoolean Op7 (AAX_CPropertyID, const void**, acfUInt32*) override;

    AAX_IACFPropertyMap* GetHostObject() const noexcept   { return propertyMap; }

    // The host object behind a map handed out by a wrapper; null for null.
    static AAX_IACFPropertyMap* hostObjectOf (AAX_IPropertyMap* map);

private:
    AAX_IACFPropertyMap* propertyMap = nullptr;
    AAX_IACFPropertyMap_V2* propertyMapV2 = nullptr;
};
