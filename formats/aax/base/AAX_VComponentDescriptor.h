#pragma once

// A host component descriptor: one channel configuration of the effect, with
// its fields, properties and processing procedure. Owns the property maps it
// makes; keeps the host's unknown (counted) to make them.

#include "AAX_IDescription.h"
#include "AAX_VPropertyMap.h"

#include <memory>
#include <vector>

class IACFUnknown;
class AAX_IACFComponentDescriptor;
class AAX_IACFComponentDescriptor_V2;

class AAX_VComponentDescriptor final : public AAX_IComponentDescriptor
{
public:
    explicit AAX_VComponentDescriptor (IACFUnknown* host);
    AAX_VComponentDescriptor (const AAX_VComponentDescriptor&) = delete;
    AAX_VComponentDescriptor& operator= (const AAX_VComponentDescriptor&) = delete;
    ~AAX_VComponentDescriptor() override;

    AAX_Result Op3() override;
    AAX_Result AddAudioIn (AAX_CFieldIndex field) override;
    AAX_Result AddAudioOut (AAX_CFieldIndex field) override;
    AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) override;
    AAX_Result Op8 (AAX_CFieldIndex) override;
    AAX_Result Op9 (AAX_CFieldIndex) override;
    AAX_Result AddSideChainIn (AAX_CFieldIndex field) override;
    AAX_Result AddDataInPort (AAX_CFieldIndex field, acfUInt32 packetSize, acfUInt32 mode) override;
    AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, acfSInt32 stemFormat, const char* name) override;
    AAX_Result AddPrivateData (AAX_CFieldIndex field, acfSInt32 size, acfUInt32 options) override;
    AAX_Result Op19 (acfUInt32, acfUInt32) override;
    AAX_Result Op14 (acfUInt32, acfUInt32) override;
    AAX_Result Op18 (acfUInt32, void*, acfUInt32) override;
    AAX_Result Op15 (acfUInt32, acfUInt32, void*, acfUInt32) override;
    AAX_Result Op4 (acfUInt32, acfUInt32) override;
    AAX_IPropertyMap* NewPropertyMap() override;

    // A new map holding every property from 10 to 351 that source has set.
    AAX_IPropertyMap* DuplicatePropertyMap (AAX_IPropertyMap* source) override;

    AAX_Result AddProcessProc (AAX_CProcessProc process, AAX_IPropertyMap* properties, void* first, void* second,
                               void* third) override;
    AAX_Result Op17 (void*, void*, AAX_IPropertyMap*, acfUInt32, acfUInt32) override;

    AAX_IACFComponentDescriptor* GetHostObject() const noexcept   { return descriptor; }

    // The host object behind a descriptor handed out by a wrapper; null for null.
    static AAX_IACFComponentDescriptor* hostObjectOf (AAX_IComponentDescriptor* component);

private:
    IACFUnknown* hostUnknown = nullptr;
    AAX_IACFComponentDescriptor* descriptor = nullptr;
    AAX_IACFComponentDescriptor_V2* descriptorV2 = nullptr;
    std::vector<std::unique_ptr<AAX_VPropertyMap>> propertyMaps;
};
