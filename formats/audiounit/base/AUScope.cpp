/*
 * Keeps a scope's elements as owned pointers, grows and shrinks that list, and writes and reads
 * the scope's share of the class-info state. Parameters go into a big-endian blob, and element
 * names go into a dictionary keyed by decimal text. AUScope_SetNumberOfElements asks mCreator for
 * each new element, so Initialize must have run before the scope is first sized. SaveState writes
 * one record per element that has parameters, and RestoreState reads back one such record at a
 * time, after its caller has already consumed the scope number.
 */
#include "AUScope.h"

#include "AUBase.h"
#include "ClassInfoData.h"

#include "formats/audiounit/platform/CoreFoundation.h"

#include <cstdio>
#include <cstring>

AUScope::~AUScope()
{
    // Every element is deleted here, so any pointer handed out by GetElement dangles once the
    // scope is gone.
    for (auto* element : mElements)
        delete element;
}

void AUScope_SetNumberOfElements (AUScope& scope, UInt32 numberOfElements)
{
    auto& elements = scope.mElements;

    // Shrinking deletes from the back, so the elements that survive keep their indices: going from
    // 5 to 2 deletes index 4, then index 3.
    while (elements.size() > numberOfElements)
    {
        delete elements.back();
        elements.pop_back();
    }

    if (elements.size() < numberOfElements)
    {
        // With the capacity reserved, push_back cannot reallocate, so an element that
        // CreateElement has just returned cannot be lost to a failed growth.
        elements.reserve (numberOfElements);

        // Growing from 2 to 5 creates indices 2, 3 and 4 in that order, and each index passed to
        // CreateElement is the slot the element lands in.
        for (auto index = (UInt32) elements.size(); index < numberOfElements; ++index)
            elements.push_back (scope.mCreator->CreateElement (scope.mScope, index));
    }
}

//==============================================================================
void AUScope::SaveState (CFMutableDataRef data)
{
    for (UInt32 index = 0; index < GetNumberOfElements(); ++index)
    {
        AUElement* element = mElements[index];

        // An element without parameters writes nothing, so the element count is not saved and
        // index numbers may skip.
        if (element->GetNumberOfParameters() == 0)
            continue;

        // The header is the scope and the index; RestoreState reads what follows as a count and
        // that many ID/value-bit pairs.
        AppendBigEndianUInt32 (data, mScope);
        AppendBigEndianUInt32 (data, index);
        element->SaveState (data);
    }
}

void AUScope::RestoreState (ClassInfoDataReader& reader)
{
    UInt32 index = 0, count = 0;

    // A truncated header stops quietly, leaving the reader wherever the failed read left it.
    if (! reader.Read (index) || ! reader.Read (count))
        return;

    // An index past the end gives null. The loop still consumes the pairs, so the reader ends
    // after this record either way and the next record stays aligned.
    AUElement* element = GetElement (index);

    for (UInt32 i = 0; i < count; ++i)
    {
        UInt32 id = 0, bits = 0;

        // A short pair ends the restore, and the values already set stay set.
        if (! reader.Read (id) || ! reader.Read (bits))
            return;

        if (element != nullptr)
        {
            AudioUnitParameterValue value;
            // Copying the bits reinterprets the saved word as the float it came from; for example,
            // the bits 0x3F800000 give 1.0.
            std::memcpy (&value, &bits, sizeof (value));
            element->SetParameter (id, value, false);
        }
    }
}

//==============================================================================

bool AUScope::HasElementWithName() const noexcept
{
    for (const auto* element : mElements)
        if (element->HasName())
            return true;

    return false;
}

void AUScope::AddElementNamesToDict (CFMutableDictionaryRef namesDict)
{
    // When no element has a name, this scope adds no entry at all, not even an empty dictionary.
    if (! HasElementWithName())
        return;

    auto names = CFDictionaryCreateMutable (kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                            &kCFTypeDictionaryValueCallBacks);

    if (names == nullptr)
        throw std::bad_alloc();

    // Key creation can throw std::bad_alloc. The handler releases the names dictionary so it does
    // not leak, then rethrows.
    try
    {
        for (UInt32 index = 0; index < GetNumberOfElements(); ++index)
        {
            if (! mElements[index]->HasName())
                continue;

            // Element 3, for example, goes under the key "3".
            auto key = CreateClassInfoNumberKey (index);
            CFDictionarySetValue (names, key, mElements[index]->GetName());
            CFRelease (key);
        }

        auto scopeKey = CreateClassInfoNumberKey (mScope);
        CFDictionarySetValue (namesDict, scopeKey, names);
        CFRelease (scopeKey);
    }
    catch (...)
    {
        CFRelease (names);
        throw;
    }

    // Drops the reference from CFDictionaryCreateMutable; after a successful add, the names
    // dictionary lives on only through namesDict.
    CFRelease (names);
}

void AUScope::RestoreElementNamesFromDict (CFDictionaryRef namesDict)
{
    const auto count = CFDictionaryGetCount (namesDict);

    if (count <= 0)
        return;

    // CFDictionaryGetKeysAndValues fills both arrays in matching order, so keys[i] names
    // values[i].
    std::vector<const void*> keys ((std::size_t) count), values ((std::size_t) count);
    CFDictionaryGetKeysAndValues (namesDict, keys.data(), values.data());

    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        char text[32];
        unsigned index = 0;

        // A key that is not ASCII, is longer than 31 characters, or does not start with digits is
        // skipped. Because sscanf reads only the leading digits, "2x" still names element 2.
        if (! CFStringGetCString (static_cast<CFStringRef> (keys[i]), text, sizeof (text), kCFStringEncodingASCII)
            || std::sscanf (text, "%u", &index) != 1)
            continue;

        // Indices at or past the element count are ignored, so the names dictionary may name more
        // elements than the scope has.
        if (index < GetNumberOfElements())
            mElements[index]->SetName (static_cast<CFStringRef> (values[i]));
    }
}
