#pragma once

// A host effect descriptor: the effect's names, category, creation
// procedures and components. Owns the component descriptors and property
// maps it makes; keeps the host's unknown (counted) to make them.

#include "AAX_IDescription.h"
#include "AAX_VComponentDescriptor.h"
#include "AAX_VPropertyMap.h"

#include <memory>
#include <vector>

class IACFUnknown;
class AAX_IACFEffectDescriptor;
class AAX_IACFEffectDescriptor_V2;

class AAX_VEffectDescriptor final : public AAX_IEffectDescriptor
{
public:
    explicit AAX_VEffectDescriptor (IACFUnknown* host);
    AAX_VEffectDescriptor (const AAX_VEffectDescriptor&) = delete;
    AAX_VEffectDescriptor& operator= (const AAX_VEffectDescriptor&) = delete;
    ~AAX_VEffectDescriptor() override;

    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddComponent (AAX_IComponentDescriptor* component) override;
    AAX_Result AddName (const char* name) override;
    AAX_Result AddCategory (acfUInt32 category) override;
    AAX_Result Op6 (acfUInt32, void*) override;
    AAX_Result AddProcPtr (AAX_CreateObjectProc proc, AAX_CProcPtrID kind) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties (AAX_IPropertyMap* properties) override;
    AAX_Result Op9 (acfUInt32, void*) override;
    AAX_Result Op10 (acfUInt32, void*, AAX_IPropertyMap*) override;
    AAX_Result Op11 (acfUInt32, acfUInt32, void*, acfUInt32) override;

    AAX_IACFEffectDescriptor* GetHostObject() const noexcept   { return descriptor; }

    // The host object behind a descriptor handed out by a wrapper; null for null.
    static AAX_IACFEffectDescriptor* hostObjectOf (AAX_IEffectDescriptor* effect);

private:
    IACFUnknown* hostUnknown = nullptr;
    AAX_IACFEffectDescriptor* descriptor = nullptr;
    AAX_IACFEffectDescriptor_V2* descriptorV2 = nullptr;
    std::vector<std::unique_ptr<AAX_VComponentDescriptor>> componentDescriptors;
    std::vector<std::unique_ptr<AAX_VPropertyMap>> propertyMaps;
};
