#pragma once

// The host's effect-parameters interface joined with the reference-counting
// part: the base of every effect-parameters object the library creates. The
// unknown's three operations go to the controlling unknown; the object
// answers both versions of the effect-parameters interface itself.

#include "CACFUnknown.h"

#include "formats/aax/platform/AAX_IACFEffectParameters.h"

class AAX_IEffectParameters : public AAX_IACFEffectParameters_V2, public CACFUnknown
{
public:
    AAX_Result QueryInterface (const acfIID& interfaceID, void** outInterface) override
    {
        return GetOuterUnknown()->QueryInterface (interfaceID, outInterface);
    }

    acfUInt32 AddRef() override    { return GetOuterUnknown()->AddRef(); }
    acfUInt32 Release() override   { return GetOuterUnknown()->Release(); }

    AAX_Result InternalQueryInterface (const acfIID& interfaceID, void** outInterface) override;

    ~AAX_IEffectParameters() override = default;
};
