/*
 * Three levels build one registration: the collection gives effect descriptors, an effect
 * descriptor gives component descriptors, and each level can give property maps that are filled
 * and then attached with SetProperties or passed to AddProcessProc. The OpN members hold their
 * table slots without a name, so the named entries after them keep the host's positions; moving or
 * removing one shifts every later slot.
 */
#pragma once

// The library's side of the description objects: what the framework's
// description hook sees while the plug-in registers, and the host's services.
// Each is implemented by an AAX_V wrapper over the host's object; the slot
// order of every table follows the host's entries. Creating operations hand
// out wrappers that stay owned by the object that made them. Registration
// thread only.

#include "formats/aax/platform/AAX_LayoutChoices.h"

// A set of property values keyed by property identifier, handed out by the collection, an effect
// descriptor or a component descriptor.
class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;

    // True when the property is set; its value then goes to outValue.
    virtual AAX_CBoolean GetProperty (AAX_CPropertyID property, AAX_CPropertyValue* outValue) = 0;
    virtual AAX_Result AddProperty (AAX_CPropertyID property, AAX_CPropertyValue value) = 0;
    virtual AAX_Result RemoveProperty (AAX_CPropertyID property) = 0;
    virtual AAX_Result Op6 (AAX_CPropertyID, const void*, acfUInt32) = 0;
    virtual AAX_CBoolean Op7 (AAX_CPropertyID, const void**, acfUInt32*) = 0;
};

// Describes one component of an effect: its audio, side-chain, data and private-data fields, each
// named by a field index, and its process procedures.
class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;

    virtual AAX_Result Op3() = 0;
    virtual AAX_Result AddAudioIn (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) = 0;
    virtual AAX_Result Op8 (AAX_CFieldIndex) = 0;
    virtual AAX_Result Op9 (AAX_CFieldIndex) = 0;
    virtual AAX_Result AddSideChainIn (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddDataInPort (AAX_CFieldIndex field, acfUInt32 packetSize, acfUInt32 mode) = 0;
    virtual AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, acfSInt32 stemFormat, const char* name) = 0;
    virtual AAX_Result AddPrivateData (AAX_CFieldIndex field, acfSInt32 size, acfUInt32 options) = 0;
    virtual AAX_Result Op19 (acfUInt32, acfUInt32) = 0;
    virtual AAX_Result Op14 (acfUInt32, acfUInt32) = 0;
    virtual AAX_Result Op18 (acfUInt32, void*, acfUInt32) = 0;
    virtual AAX_Result Op15 (acfUInt32, acfUInt32, void*, acfUInt32) = 0;
    virtual AAX_Result Op4 (acfUInt32, acfUInt32) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_IPropertyMap* DuplicatePropertyMap (AAX_IPropertyMap* source) = 0;
    virtual AAX_Result AddProcessProc (AAX_CProcessProc process, AAX_IPropertyMap* properties, void* first,
                                       void* second, void* third) = 0;
    virtual AAX_Result Op17 (void*, void*, AAX_IPropertyMap*, acfUInt32, acfUInt32) = 0;
};

// One effect as the host will list it; the placeholder hook fills only its name and category
// before handing it to the collection.
class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;

    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent (AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName (const char* name) = 0;
    virtual AAX_Result AddCategory (acfUInt32 category) = 0;
    virtual AAX_Result Op6 (acfUInt32, void*) = 0;
    virtual AAX_Result AddProcPtr (AAX_CreateObjectProc proc, AAX_CProcPtrID kind) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result SetProperties (AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result Op9 (acfUInt32, void*) = 0;
    virtual AAX_Result Op10 (acfUInt32, void*, AAX_IPropertyMap*) = 0;
    virtual AAX_Result Op11 (acfUInt32, acfUInt32, void*, acfUInt32) = 0;
};

// The object handed to the description hook: GetEffectDescriptions passes it straight to the
// installed hook, and the placeholder uses NewDescriptor, AddEffect and the three package entries.
class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;

    // The placeholder treats a null answer as a missing host object.
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* effect) = 0;
    virtual AAX_Result SetManufacturerName (const char* name) = 0;
    virtual AAX_Result AddPackageName (const char* name) = 0;
    virtual AAX_Result SetPackageVersion (acfUInt32 version) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result SetProperties (AAX_IPropertyMap* properties) = 0;
};

// The host's services outside a running instance: a trace entry, with one unnamed slot kept before
// it for the table order.
class AAX_IHostServices
{
public:
    virtual ~AAX_IHostServices() = default;

    virtual AAX_Result Op3 (const char*, acfSInt32, const char*) = 0;
    virtual AAX_Result Trace (acfUInt32 priority, const char* message) = 0;
};
