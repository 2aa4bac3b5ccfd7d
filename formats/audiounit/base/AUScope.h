#pragma once

// One of a unit's scopes (global, input, output, group): its elements, owned.

#include "AUElement.h"

#include <vector>

class AUBase;
class AUScope;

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

private:
    friend void AUScope_SetNumberOfElements (AUScope& scope, UInt32 numberOfElements);

    AUBase* mCreator = nullptr;
    AudioUnitScope mScope = 0;
    std::vector<AUElement*> mElements;
};
