// The class-info state of AUBase: the dictionary a host stores with its
// project for the instance, and the checks and restore of one given back.

#include "AUBase.h"

#include "CFHolder.h"
#include "ClassInfoData.h"
#include "ClassInfoKeys.h"

#include "formats/audiounit/platform/CoreFoundation.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
// A dictionary that cannot grow stays as it was: the missing entry is an
// out-of-memory failure, not a smaller state.
void setValue (CFMutableDictionaryRef dictionary, CFStringRef key, CFTypeRef value)
{
    CFDictionarySetValue (dictionary, key, value);

    // Adding a key that is already present replaces its value, so reading it back and comparing
    // the pointer tells whether the store took place. The dictionary's callbacks retain the value,
    // which is why the same object comes back.
    if (CFDictionaryGetValue (dictionary, key) != value)
        throw std::bad_alloc();
}

template <typename T>
void setNumber (CFMutableDictionaryRef dictionary, CFStringRef key, CFNumberType type, T value)
{
    // The number is made from the address of value, so T must match the CFNumberType: SInt32 with
    // kCFNumberSInt32Type, Float32 with kCFNumberFloat32Type. The dictionary keeps its own
    // reference, so the holder can release this one when the function returns.
    const auto number = holdCreated (CFNumberCreate (kCFAllocatorDefault, type, &value));
    setValue (dictionary, key, number.get());
}

bool hasType (CFTypeRef value, CFTypeID type)
{
    // The null test comes first because CFGetTypeID needs an object. This lets a missing
    // dictionary entry count as the wrong type.
    return value != nullptr && CFGetTypeID (value) == type;
}

// A required number that must hold exactly this 32-bit value.
bool holdsNumber (CFDictionaryRef dictionary, CFStringRef key, SInt32 expected)
{
    SInt32 value = 0;
    auto number = static_cast<CFNumberRef> (CFDictionaryGetValue (dictionary, key));
    // CFNumberGetValue returns false when the conversion would lose data, such as 1.5 or a 64-bit
    // value outside SInt32. Such a number fails even if it is close to the expected value.
    return hasType (number, CFNumberGetTypeID()) && CFNumberGetValue (number, kCFNumberSInt32Type, &value)
        && value == expected;
}

// An optional value: absent, or of the type.
bool absentOrOfType (CFDictionaryRef dictionary, CFStringRef key, CFTypeID type)
{
    const void* value = CFDictionaryGetValue (dictionary, key);
    return value == nullptr || hasType (value, type);
}
} // namespace

//==============================================================================
OSStatus AUBase::SaveState (CFPropertyListRef* outData)
{
    const auto& keys = GetClassInfoKeys();
    const auto description = GetComponentDescription();

    // Each setValue below throws on failure, and the holder then disposes of the partly built
    // dictionary, so no half-filled state reaches outData.
    auto dictionary = holdCreated (CFDictionaryCreateMutable (kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                       &kCFTypeDictionaryValueCallBacks));
    // The version is always 0 because ValidateState accepts only that value.
    setNumber (dictionary.get(), keys.version, kCFNumberSInt32Type, (SInt32) 0);
    // The four-character codes are cast to SInt32, so codes with the high bit set are stored as
    // negative numbers. ValidateState applies the same cast before comparing, so the values still
    // match.
    setNumber (dictionary.get(), keys.type, kCFNumberSInt32Type, (SInt32) description.componentType);
    setNumber (dictionary.get(), keys.subtype, kCFNumberSInt32Type, (SInt32) description.componentSubType);
    setNumber (dictionary.get(), keys.manufacturer, kCFNumberSInt32Type, (SInt32) description.componentManufacturer);

    {
        const auto data = holdCreated (CFDataCreateMutable (kCFAllocatorDefault, 0));

        // Scopes 0 to 2 (global, input and output) go into one blob in this order, and extended
        // scopes are appended after them. RestoreState reads the blob back record by record, each
        // one starting with its scope number.
        for (AudioUnitScope scope = kAudioUnitScope_Global; scope <= kAudioUnitScope_Output; ++scope)
            mScopes[scope].SaveState (data.get());

        SaveExtendedScopes (data.get());
        setValue (dictionary.get(), keys.data, data.get());
    }

    setValue (dictionary.get(), keys.name, mCurrentPreset.presetName);

    UInt32 renderQuality = 0;

    // Render quality and CPU load are written only when the unit answers them. ValidateState
    // allows both to be absent.
    if (GetProperty (kAudioUnitProperty_RenderQuality, kAudioUnitScope_Global, 0, &renderQuality) == noErr)
        setNumber (dictionary.get(), keys.renderQuality, kCFNumberSInt32Type, (SInt32) renderQuality);

    Float32 cpuLoad = 0.0f;

    if (GetProperty (kAudioUnitProperty_CPULoad, kAudioUnitScope_Global, 0, &cpuLoad) == noErr)
        setNumber (dictionary.get(), keys.cpuLoad, kCFNumberFloat32Type, cpuLoad);

    // The element-name sub-dictionary is added only when some scope has a named element, so a unit
    // with no names saves no empty entry.
    bool anyNamed = false;

    for (const auto& scope : mScopes)
        anyNamed = anyNamed || scope.HasElementWithName();

    if (anyNamed)
    {
        const auto names = holdCreated (CFDictionaryCreateMutable (kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks));

        for (auto& scope : mScopes)
            scope.AddElementNamesToDict (names.get());

        setValue (dictionary.get(), keys.elementName, names.get());
    }

    *outData = dictionary.get();
    // The holder lets go of the dictionary so that the reference handed out through outData stays
    // alive for the caller.
    dictionary.release();
    return noErr;
}

//==============================================================================
OSStatus AUBase::ValidateState (CFPropertyListRef inData)
{
    constexpr OSStatus invalid = kAudioUnitErr_InvalidPropertyValue;

    // This also rejects null, as well as any property list that is not a dictionary.
    if (! hasType (inData, CFDictionaryGetTypeID()))
        return invalid;

    const auto& keys = GetClassInfoKeys();
    const auto dictionary = static_cast<CFDictionaryRef> (inData);
    const auto description = GetComponentDescription();

    // The component's own identity; the type is not compared, so a unit that
    // moved between types keeps its state.
    if (CFDictionaryGetValue (dictionary, keys.part) != nullptr
        || ! holdsNumber (dictionary, keys.version, 0)
        || ! holdsNumber (dictionary, keys.subtype, (SInt32) description.componentSubType)
        || ! holdsNumber (dictionary, keys.manufacturer, (SInt32) description.componentManufacturer))
        return invalid;

    // Everything else is checked before anything is applied, so that a
    // dictionary from outside is applied whole or not at all.
    if (! absentOrOfType (dictionary, keys.data, CFDataGetTypeID())
        || ! absentOrOfType (dictionary, keys.name, CFStringGetTypeID())
        || ! absentOrOfType (dictionary, keys.renderQuality, CFNumberGetTypeID())
        || ! absentOrOfType (dictionary, keys.cpuLoad, CFNumberGetTypeID())
        || ! absentOrOfType (dictionary, keys.elementName, CFDictionaryGetTypeID()))
        return invalid;

    if (auto data = static_cast<CFDataRef> (CFDictionaryGetValue (dictionary, keys.data)))
    {
        const auto length = CFDataGetLength (data);

        // The length is capped before parsing, so the loop below works on a bounded amount of
        // data.
        if (length < 0 || (UInt64) length > kMaxClassInfoDataBytes)
            return invalid;

        ClassInfoDataReader reader (CFDataGetBytePtr (data), (std::size_t) length);

        // Each record is a scope number, an element index and a parameter count, followed by count
        // pairs of parameter ID and value bits, each pair 8 bytes. A truncated header makes the
        // whole state invalid.
        while (reader.GetRemaining() > 0)
        {
            UInt32 scopeNumber = 0, index = 0, count = 0;

            if (! reader.Read (scopeNumber) || ! reader.Read (index) || ! reader.Read (count))
                return invalid;

            // Scope numbers 0 to 3 index the built-in scopes. Any other number must be resolved by
            // GetScopeExtended, and a null result makes the state invalid.
            AUScope* scope = scopeNumber < 4 ? &mScopes[scopeNumber] : GetScopeExtended (scopeNumber);

            if (scope == nullptr)
                return kAudioUnitErr_InvalidScope;

            // This check keeps the count from running past the end of the data. For example, with
            // 20 bytes left at most 2 pairs fit, so a count of 3 is refused. Because of it, the
            // reads just below cannot fail, and their results are not checked.
            if (count > reader.GetRemaining() / 8)
                return invalid;

            const AUElement* element = scope->GetElement (index);

            for (UInt32 i = 0; i < count; ++i)
            {
                UInt32 id = 0, bits = 0;
                reader.Read (id);
                reader.Read (bits);

                // Parameter IDs are checked only for an element that exists; for an unknown index
                // the pairs are just skipped. The value bits are not examined here.
                if (element != nullptr && ! element->AcceptsParameterID (id))
                    return kAudioUnitErr_InvalidParameter;
            }
        }
    }

    if (auto names = static_cast<CFDictionaryRef> (CFDictionaryGetValue (dictionary, keys.elementName)))
    {
        // All four scopes, group included, are checked here, matching the four keys that
        // RestoreState looks up.
        for (AudioUnitScope scope = kAudioUnitScope_Global; scope <= kAudioUnitScope_Group; ++scope)
        {
            const auto key = holdCreated (CreateClassInfoNumberKey (scope));
            auto scopeNames = static_cast<CFDictionaryRef> (CFDictionaryGetValue (names, key.get()));

            if (scopeNames == nullptr)
                continue;

            if (! hasType (scopeNames, CFDictionaryGetTypeID()))
                return invalid;

            const auto count = CFDictionaryGetCount (scopeNames);
            // A negative count is clamped to 0, so the vector size never wraps around.
            std::vector<const void*> values ((std::size_t) std::max<CFIndex> (count, 0));

            // Only the values are fetched. The names inside each scope's dictionary must all be
            // strings for RestoreState to use them.
            if (count > 0)
                CFDictionaryGetKeysAndValues (scopeNames, nullptr, values.data());

            for (const void* value : values)
                if (! hasType (value, CFStringGetTypeID()))
                    return invalid;
        }
    }

    return noErr;
}

OSStatus AUBase::RestoreState (CFPropertyListRef inData)
{
    // Nothing is changed unless the whole dictionary has passed validation first.
    if (const auto result = ValidateState (inData); result != noErr)
        return result;

    const auto& keys = GetClassInfoKeys();
    const auto dictionary = static_cast<CFDictionaryRef> (inData);

    // Made before anything changes: nothing below can run out of memory.
    std::array<CFHolder<CFStringRef>, 4> scopeKeys;

    for (AudioUnitScope scope = 0; scope < 4; ++scope)
        scopeKeys[scope] = holdCreated (CreateClassInfoNumberKey (scope));

    if (auto data = static_cast<CFDataRef> (CFDictionaryGetValue (dictionary, keys.data)))
    {
        // The length was already checked against kMaxClassInfoDataBytes during validation, so this
        // cast cannot lose range.
        ClassInfoDataReader reader (CFDataGetBytePtr (data), (std::size_t) CFDataGetLength (data));
        UInt32 scopeNumber = 0;

        // Each scope number is read here, and that scope's RestoreState then reads the rest of its
        // record from the same reader. Validation has already confirmed that every scope number
        // resolves.
        while (reader.Read (scopeNumber))
            GetScope (scopeNumber).RestoreState (reader);
    }

    auto name = static_cast<CFStringRef> (CFDictionaryGetValue (dictionary, keys.name));
    // The restored state counts as preset -1. It takes its name from the dictionary, or
    // keys.untitled when there is none, and PropertyChanged then tells listeners about the new
    // preset.
    setCurrentPreset (-1, name != nullptr ? name : keys.untitled);
    PropertyChanged (kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0);

    // Values the unit refuses are ignored.
    if (auto number = static_cast<CFNumberRef> (CFDictionaryGetValue (dictionary, keys.renderQuality)))
    {
        SInt32 renderQuality = 0;
        CFNumberGetValue (number, kCFNumberSInt32Type, &renderQuality);

        // Listeners are told of the change only when the unit accepts the value.
        if (SetProperty (kAudioUnitProperty_RenderQuality, kAudioUnitScope_Global, 0, &renderQuality,
                         sizeof (renderQuality)) == noErr)
            PropertyChanged (kAudioUnitProperty_RenderQuality, kAudioUnitScope_Global, 0);
    }

    if (auto number = static_cast<CFNumberRef> (CFDictionaryGetValue (dictionary, keys.cpuLoad)))
    {
        Float32 cpuLoad = 0.0f;
        CFNumberGetValue (number, kCFNumberFloat32Type, &cpuLoad);

        if (SetProperty (kAudioUnitProperty_CPULoad, kAudioUnitScope_Global, 0, &cpuLoad, sizeof (cpuLoad)) == noErr)
            PropertyChanged (kAudioUnitProperty_CPULoad, kAudioUnitScope_Global, 0);
    }

    // Names are applied per scope using the keys made earlier. Scopes with no entry keep their
    // current names.
    if (auto names = static_cast<CFDictionaryRef> (CFDictionaryGetValue (dictionary, keys.elementName)))
        for (AudioUnitScope scope = 0; scope < 4; ++scope)
            if (auto scopeNames = static_cast<CFDictionaryRef> (CFDictionaryGetValue (names, scopeKeys[scope].get())))
                mScopes[scope].RestoreElementNamesFromDict (scopeNames);

    return noErr;
}
