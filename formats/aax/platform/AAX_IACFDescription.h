#pragma once

// The host's description objects, used while the plug-in registers: the
// component factory that creates them, the collection, the effect and
// component descriptors, the property map, and the host's services. Entry
// numbers count from 0 over the whole table, so entry 3 is the first after
// QueryInterface, AddRef and Release. Entries named OpN are the host's to
// define; the library passes their arguments through unread.

#include "AAX_LayoutChoices.h"
#include "IACFUnknown.h"

// ACFIdentifiers::componentFactory
class IACFComponentFactory : public IACFUnknown
{
public:
    // Entry 3: creates an object of the class (no outer object here) and hands out the interface asked for.
    virtual AAX_Result CreateInstance (const acfCLSID& classID, IACFUnknown* outer, const acfIID& interfaceID,
                                       void** outObject) = 0;

protected:
    ~IACFComponentFactory() = default;
};

// ACFIdentifiers::pluginDefinition: what the registration hands back to the host; its content is the host's.
class IACFPluginDefinition : public IACFUnknown
{
protected:
    ~IACFPluginDefinition() = default;
};

class AAX_IACFPropertyMap;
class AAX_IACFEffectDescriptor;
class AAX_IACFComponentDescriptor;

//==============================================================================
// ACFIdentifiers::collection
class AAX_IACFCollection : public IACFUnknown
{
public:
    virtual AAX_Result Op3 (void*) = 0;
    virtual AAX_Result Op4 (void*) = 0;
    virtual AAX_Result Op5 (void*) = 0;
    virtual AAX_Result Op6 (void*) = 0;
    virtual AAX_Result AddEffect (const char* effectID, AAX_IACFEffectDescriptor* effect) = 0;   // 7
    virtual AAX_Result SetManufacturerName (const char* name) = 0;                              // 8
    virtual AAX_Result AddPackageName (const char* name) = 0;                                   // 9
    virtual AAX_Result SetPackageVersion (acfUInt32 version) = 0;                               // 10
    virtual AAX_Result SetProperties (AAX_IACFPropertyMap* properties) = 0;                     // 11

protected:
    ~AAX_IACFCollection() = default;
};

//==============================================================================
// ACFIdentifiers::effectDescriptor
class AAX_IACFEffectDescriptor : public IACFUnknown
{
public:
    virtual AAX_Result AddComponent (AAX_IACFComponentDescriptor* component) = 0;   // 3
    virtual AAX_Result AddName (const char* name) = 0;                                // 4
    virtual AAX_Result AddCategory (acfUInt32 category) = 0;                          // 5
    virtual AAX_Result Op6 (acfUInt32, void*) = 0;
    virtual AAX_Result AddProcPtr (AAX_CreateObjectProc proc, AAX_CProcPtrID kind) = 0;   // 7
    virtual AAX_Result SetProperties (AAX_IACFPropertyMap* properties) = 0;                 // 8
    virtual AAX_Result Op9 (acfUInt32, void*) = 0;
    virtual AAX_Result Op10 (acfUInt32, void*, AAX_IACFPropertyMap*) = 0;

protected:
    ~AAX_IACFEffectDescriptor() = default;
};

// ACFIdentifiers::effectDescriptorV2
class AAX_IACFEffectDescriptor_V2 : public AAX_IACFEffectDescriptor
{
public:
    virtual AAX_Result Op11 (acfUInt32, acfUInt32, void*, acfUInt32) = 0;

protected:
    ~AAX_IACFEffectDescriptor_V2() = default;
};

//==============================================================================
// ACFIdentifiers::componentDescriptor
class AAX_IACFComponentDescriptor : public IACFUnknown
{
public:
    virtual AAX_Result Op3() = 0;
    virtual AAX_Result Op4 (acfUInt32, acfUInt32) = 0;
    virtual AAX_Result AddAudioIn (AAX_CFieldIndex field) = 0;                  // 5
    virtual AAX_Result AddAudioOut (AAX_CFieldIndex field) = 0;                 // 6
    virtual AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) = 0;        // 7
    virtual AAX_Result Op8 (AAX_CFieldIndex) = 0;
    virtual AAX_Result Op9 (AAX_CFieldIndex) = 0;
    virtual AAX_Result AddSideChainIn (AAX_CFieldIndex field) = 0;              // 10
    virtual AAX_Result AddDataInPort (AAX_CFieldIndex field, acfUInt32 packetSize, acfUInt32 mode) = 0;   // 11
    virtual AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, acfSInt32 stemFormat, const char* name) = 0;   // 12
    virtual AAX_Result AddPrivateData (AAX_CFieldIndex field, acfSInt32 size, acfUInt32 options) = 0;     // 13
    virtual AAX_Result Op14 (acfUInt32, acfUInt32) = 0;
    virtual AAX_Result Op15 (acfUInt32, acfUInt32, void*, acfUInt32) = 0;
    virtual AAX_Result AddProcessProc (AAX_CProcessProc process, AAX_IACFPropertyMap* properties, void* first,
                                       void* second, void* third) = 0;   // 16
    virtual AAX_Result Op17 (void*, void*, AAX_IACFPropertyMap*, acfUInt32, acfUInt32) = 0;
    virtual AAX_Result Op18 (acfUInt32, void*, acfUInt32) = 0;

protected:
    ~AAX_IACFComponentDescriptor() = default;
};

// ACFIdentifiers::componentDescriptorV2
class AAX_IACFComponentDescriptor_V2 : public AAX_IACFComponentDescriptor
{
public:
    virtual AAX_Result Op19 (acfUInt32, acfUInt32) = 0;

protected:
    ~AAX_IACFComponentDescriptor_V2() = default;
};

//==============================================================================
// ACFIdentifiers::propertyMap
class AAX_IACFPropertyMap : public IACFUnknown
{
public:
    // Entry 3: non-zero when the property is set, its value then written to outValue.
    virtual AAX_CBoolean GetProperty (AAX_CPropertyID property, AAX_CPropertyValue* outValue) = 0;
    virtual AAX_Result AddProperty (AAX_CPropertyID property, AAX_CPropertyValue value) = 0;   // 4
    virtual AAX_Result RemoveProperty (AAX_CPropertyID property) = 0;                         // 5

protected:
    ~AAX_IACFPropertyMap() = default;
};

// ACFIdentifiers::propertyMapV2
class AAX_IACFPropertyMap_V2 : public AAX_IACFPropertyMap
{
public:
    virtual AAX_Result Op6 (AAX_CPropertyID, const void*, acfUInt32) = 0;
    virtual AAX_CBoolean Op7 (AAX_CPropertyID, const void**, acfUInt32*) = 0;

protected:
    ~AAX_IACFPropertyMap_V2() = default;
};

//==============================================================================
// ACFIdentifiers::hostServices
class AAX_IACFHostServices : public IACFUnknown
{
public:
    virtual AAX_Result Op3 (const char*, acfSInt32, const char*) = 0;
    virtual AAX_Result Trace (acfUInt32 priority, const char* message) = 0;   // 4

protected:
    ~AAX_IACFHostServices() = default;
};
