// The plug-in library's AudioUnit entries (declared in AUEntries.h).

#include "AUEntries.h"
#include "JuceAU.h"

#include "formats/audiounit/base/ComponentEntry.h"

#include <type_traits>

// Plain C linkage, so the host finds both entries by the exact names the export map lists.
extern "C"
{
AudioComponentPlugInInterface* Quorlin2AUFactory (const AudioComponentDescription* inDesc)
{
    return AudioComponentFactory<JuceAU>::Factory (inDesc);
}

ComponentResult Quorlin2AUEntry (ComponentParameters* params, Handle storage)
{
    return ComponentEntryPoint<JuceAU>::Dispatch (params, storage);
}
}

// Fails the build if the entry's signature ever differs from the Component Manager routine type
// that the host calls it through.
static_assert (std::is_same_v<decltype (&Quorlin2AUEntry), ComponentRoutineProcPtr>);
