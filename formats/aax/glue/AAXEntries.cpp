// The plug-in library's AAX side: the library's seven exports answer for it,
// and its description is installed as the library is loaded, before a host
// can register it.

#include "JuceAAX_Description.h"

#include "formats/aax/base/AAX_EffectDescriptions.h"

namespace
{
const bool descriptionInstalled = (AAX_SetEffectDescriptionsProc (&AAXClasses::GetEffectDescriptions), true);
} // namespace
