#pragma once

// The description hook that ACFRegisterPlugin calls: it describes the
// plug-in's effects through the collection and answers 0, or a code that
// stops the registration.
//
// The framework's side installs its description with
// AAX_SetEffectDescriptionsProc before the host registers the plug-in (at
// load). Until then, and in programs without it, a placeholder describes the
// effect's names and identity without components or procedures, so a host
// learns what the library is but cannot instantiate it.

#include "AAX_IDescription.h"

using AAX_EffectDescriptionsProc = AAX_Result (*) (AAX_ICollection* collection);

AAX_Result GetEffectDescriptions (AAX_ICollection* collection);

// Installs proc (null restores the placeholder); returns the one it replaces.
AAX_EffectDescriptionsProc AAX_SetEffectDescriptionsProc (AAX_EffectDescriptionsProc proc);

AAX_Result AAX_DescribeEffectPlaceholder (AAX_ICollection* collection);
