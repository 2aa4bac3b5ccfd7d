#pragma once

// The host's effect-GUI interface joined with the reference-counting part:
// the base of every editor object the library creates. The unknown's three
// operations go to the controlling unknown; the object answers the effect-GUI
// interface itself.

#include "CACFUnknown.h"

#include "formats/aax/platform/AAX_IACFEffectGUI.h"

class AAX_IEffectGUI : public AAX_IACFEffectGUI, public CACFUnknown
{
public:
    AAX_Result QueryInterface (const acfIID& interfaceID, void** outInterface) override
    {
        return GetOuterUnknown()->QueryInterface (interfaceID, outInterface);
    }

    acfUInt32 AddRef() override    { return GetOuterUnknown()->AddRef(); }
    acfUInt32 Release() override   { return GetOuterUnknown()->Release(); }

    AAX_Result InternalQueryInterface (const acfIID& interfaceID, void** outInterface) override;

    ~AAX_IEffectGUI() override = default;
};
