#pragma once

// How the wrappers obtain, use and give back the host's objects.

#include "formats/aax/platform/AAX_IACFDescription.h"
#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/aax/platform/ACFIdentifiers.h"

#include <utility>

namespace AAXHost
{
// The interface asked of object, counted by the host; null when the object is
// null or does not offer it.
template <typename Interface>
Interface* query (IACFUnknown* object, const acfIID& interfaceID)
{
    void* found = nullptr;

    if (object == nullptr || object->QueryInterface (interfaceID, &found) != AAXResult::success)
        return nullptr;

    return static_cast<Interface*> (found);
}

// A new host object of the class, made by the host's component factory (which
// is released again); null when the host offers no factory or refuses.
template <typename Interface>
Interface* create (IACFUnknown* host, const acfCLSID& classID, const acfIID& interfaceID)
{
    auto* factory = query<IACFComponentFactory> (host, ACFIdentifiers::componentFactory);

    if (factory == nullptr)
        return nullptr;

    void* created = nullptr;

    if (factory->CreateInstance (classID, nullptr, interfaceID, &created) != AAXResult::success)
        created = nullptr;

    factory->Release();
    return static_cast<Interface*> (created);
}

// Gives a counted reference back and forgets it.
template <typename Interface>
void release (Interface*& object)
{
    if (object != nullptr)
        object->Release();

    object = nullptr;
}

// The held object for a call; every caller checks for null first, so the
// throw only guards against a wrapper that forgot to.
template <typename Interface>
Interface& require (Interface* object)
{
    if (object == nullptr)
        throw AAXResult::missingHostInterface;

    return *object;
}

// Calls the host's entry on object with the arguments unchanged, or answers
// whenMissing without a call when the host gave no such object.
template <typename Interface, typename Result, typename... Parameters, typename... Arguments>
Result call (Interface* object, Result whenMissing, Result (Interface::*entry) (Parameters...), Arguments&&... arguments)
{
    if (object == nullptr)
        return whenMissing;

    return (require (object).*entry) (std::forward<Arguments> (arguments)...);
}
} // namespace AAXHost
