#pragma once

// One of a unit's scopes (global, input, output, group): its elements, owned.

#include "AUElement.h"

#include <vector>

class AUBase;
class AUScope;
class ClassInfoDataReader;

// Message thread: shrinking deletes elements from the end; growing asks the
// owner to create each new element, in increasing index order.
void AUScope_SetNumberOfElements (AUScope& scope, UInt32 numberOfElements);

class AUScope
{
public:
    AUScope() = default;
    // Message thread: deletes the elements.
    ~AUScope();

    AUScope (const AUScope&) = delete;
    AUScope& operator= (const AUScope&) = delete;

    // Message thread, before the scope is given elements.
    void Initialize (AUBase* creator, AudioUnitScope scope) noexcept   { mCreator = creator; mScope = scope; }

    AudioUnitScope GetScope() const noexcept                         { return mScope; }
    UInt32 GetNumberOfElements() const noexcept                      { return (UInt32) mElements.size(); }
    // Any thread: the element, or null past the end.
    AUElement* GetElement (UInt32 index) const noexcept              { return index < mElements.size() ? mElements[index] : nullptr; }

    // Message thread: the class-info records of the elements that hold
    // parameters: scope number, element index, then the element's record.
    void SaveState (CFMutableDataRef data);
    // Message thread: one record, from after its scope number; the values
    // are set when the element exists and skipped otherwise. The reader
    // holds a whole record whose IDs the element takes (checked beforehand).
    void RestoreState (ClassInfoDataReader& reader);

    // Message thread: element names in the class-info state, keyed by the
    // element index as decimal text.
    bool HasElementWithName() const noexcept;
    // Adds this scope's names, under its number as decimal text; throws
    // std::bad_alloc when a dictionary or key cannot be made.
    void AddElementNamesToDict (CFMutableDictionaryRef namesDict);
    // Names the elements the dictionary's keys give, below the element
    // count; other keys are ignored. Every value is a CFString (checked beforehand).
    void RestoreElementNamesFromDict (CFDictionaryRef namesDict);

private:
    friend void AUScope_SetNumberOfElements (AUScope& scope, UInt32 numberOfElements);

    AUBase* mCreator = nullptr;
    AudioUnitScope mScope = 0;
    std::vector<AUElement*> mElements;
};
