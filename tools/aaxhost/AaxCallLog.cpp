/*
 * Keeps the ordered, bounded record of calls behind a mutex: add formats each call and appends it
 * through makeRoom, and the readers copy entries under the same lock. Arguments turn into text
 * through describeText, describeIdentifier and describePointer, which map null to "null", known
 * identifiers to their names and registered pointers to the names given with namePointer.
 */
#include "AaxCallLog.h"

#include "formats/aax/platform/ACFIdentifiers.h"

#include <cstddef>
#include <utility>

namespace
{
// Searched in order by describeIdentifier; an identifier not listed prints as the text
// acfUIDToText gives it.
const std::pair<acfUID, const char*> knownIdentifiers[] = {
    { ACFIdentifiers::unknown, "unknown" },
    { ACFIdentifiers::componentFactory, "componentFactory" },
    { ACFIdentifiers::pluginDefinition, "pluginDefinition" },
    { ACFIdentifiers::collectionClass, "collectionClass" },
    { ACFIdentifiers::collection, "collection" },
    { ACFIdentifiers::effectDescriptorClass, "effectDescriptorClass" },
    { ACFIdentifiers::effectDescriptor, "effectDescriptor" },
    { ACFIdentifiers::effectDescriptorV2, "effectDescriptorV2" },
    { ACFIdentifiers::componentDescriptorClass, "componentDescriptorClass" },
    { ACFIdentifiers::componentDescriptor, "componentDescriptor" },
    { ACFIdentifiers::componentDescriptorV2, "componentDescriptorV2" },
    { ACFIdentifiers::propertyMapClass, "propertyMapClass" },
    { ACFIdentifiers::propertyMap, "propertyMap" },
    { ACFIdentifiers::propertyMapV2, "propertyMapV2" },
    { ACFIdentifiers::hostServicesClass, "hostServicesClass" },
    { ACFIdentifiers::hostServices, "hostServices" },
    { ACFIdentifiers::controller, "controller" },
    { ACFIdentifiers::controllerV2, "controllerV2" },
    { ACFIdentifiers::automationDelegate, "automationDelegate" },
    { ACFIdentifiers::transport, "transport" },
    { ACFIdentifiers::transportV2, "transportV2" },
    { ACFIdentifiers::viewContainer, "viewContainer" },
    { ACFIdentifiers::effectParameters, "effectParameters" },
    { ACFIdentifiers::effectParametersV2, "effectParametersV2" },
    { ACFIdentifiers::effectGUI, "effectGUI" },
};
} // namespace

void AaxCallLog::clear()
{
    const std::lock_guard<std::mutex> lock (mutex);
    // droppedEntries is not reset, so dropped keeps counting across clears.
    entries.clear();
}

std::size_t AaxCallLog::dropped() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return droppedEntries;
}

// With the lock held. Halving, not one at a time: each entry moves at most
// once per halving, so a call stays cheap however long the run.
void AaxCallLog::makeRoom()
{
    // Called from add before each push, so entries never pass the limit. With limit 100000 and
    // 100000 entries, older is 50000: the first 50000 go, 50000 remain and the push makes 50001.
    if (limit == 0 || entries.size() < limit)
        return;

    const auto older = entries.size() - limit / 2;
    entries.erase (entries.begin(), entries.begin() + (std::ptrdiff_t) older);
    droppedEntries += older;
}

std::vector<std::string> AaxCallLog::snapshot() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // A copy, made under the lock, so callers can walk it while other threads keep adding.
    return entries;
}

std::vector<std::string> AaxCallLog::callsTo (const std::string& object) const
{
    std::vector<std::string> calls;
    // An entry matches only when the object name is followed by ".op", so callsTo("transport")
    // takes "transport.op3(...)" but not "transportV2.op1()".
    const auto prefix = object + ".op";
    const std::lock_guard<std::mutex> lock (mutex);

    for (const auto& entry : entries)
    {
        if (entry.compare (0, prefix.size(), prefix) == 0)
            calls.push_back (entry);
    }

    return calls;
}

std::string AaxCallLog::describeText (const char* text)
{
    return text != nullptr ? '"' + std::string (text) + '"' : "null";
}

std::string AaxCallLog::describeIdentifier (const acfUID& identifier)
{
    for (const auto& [known, name] : knownIdentifiers)
    {
        if (known == identifier)
            return name;
    }

    return acfUIDToText (identifier);
}

std::string AaxCallLog::describePointer (const void* pointer) const
{
    if (pointer == nullptr)
        return "null";

    if (auto found = pointerNames.find (pointer); found != pointerNames.end())
        return found->second;

    // Pointers never named all print as this same word, so the log text does not depend on
    // addresses.
    return "pointer";
}
