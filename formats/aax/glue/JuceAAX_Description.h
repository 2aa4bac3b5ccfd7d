#pragma once

// The plug-in's description as the host registers it: one effect with its
// names, category, the two creation procedures and one component per
// channel configuration the processor supports. Registration thread.

#include "formats/aax/base/AAX_IDescription.h"

namespace AAXClasses
{
// 0 when the effect descriptor was made, else -20004; the results of the
// single description calls are the host's and are not checked.
AAX_Result GetEffectDescriptions (AAX_ICollection* collection);
} // namespace AAXClasses
