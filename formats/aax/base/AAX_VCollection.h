#pragma once

// The host's collection: what the plug-in registers. Lives only while
// ACFRegisterPlugin runs; owns the effect descriptors and property maps it
// makes and keeps the host's unknown (counted) to make them.

#include "AAX_IDescription.h"
#include "AAX_VEffectDescriptor.h"
#include "AAX_VPropertyMap.h"

#include <memory>
#include <vector>

class IACFUnknown;
class AAX_IACFCollection;

class AAX_VCollection final : public AAX_ICollection
{
public:
    explicit AAX_VCollection (IACFUnknown* host);
    AAX_VCollection (const AAX_VCollection&) = delete;
    AAX_VCollection& operator= (const AAX_VCollection&) = delete;
    ~AAX_VCollection() override;

    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* effect) override;   // null effect: -20004
    AAX_Result SetManufacturerName (const char* name) override;
    AAX_Result AddPackageName (const char* name) override;
    AAX_Result SetPackageVersion (acfUInt32 version) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties (AAX_IPropertyMap* properties) override;

    AAX_IACFCollection* GetHostObject() const noexcept   { return collection; }

private:
    IACFUnknown* hostUnknown = nullptr;
    AAX_IACFCollection* collection = nullptr;
    std::vector<std::unique_ptr<AAX_VEffectDescriptor>> effectDescriptors;
    std::vector<std::unique_ptr<AAX_VPropertyMap>> propertyMaps;
};
