/*
 * Answers both effect-parameters identifiers with the same pointer, counted through the
 * controlling unknown; every other identifier, and a null out pointer, goes to the
 * reference-counting base.
 */
#include "AAX_IEffectParameters.h"

#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/aax/platform/ACFIdentifiers.h"

AAX_Result AAX_IEffectParameters::InternalQueryInterface (const acfIID& interfaceID, void** outInterface)
{
    if (outInterface != nullptr
        && (interfaceID == ACFIdentifiers::effectParameters || interfaceID == ACFIdentifiers::effectParametersV2))
    {
        // One table serves both versions: the second extends the first.
        auto* effect = static_cast<AAX_IACFEffectParameters_V2*> (this);
        *outInterface = effect;
        effect->AddRef();
        return AAXResult::success;
    }

    return CACFUnknown::InternalQueryInterface (interfaceID, outInterface);
}
