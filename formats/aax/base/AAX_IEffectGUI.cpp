/*
 * Answers the effect-GUI identifier with this object, counted through the controlling unknown;
 * every other identifier, and a null out pointer, goes to the reference-counting base.
 */
#include "AAX_IEffectGUI.h"

#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/aax/platform/ACFIdentifiers.h"

AAX_Result AAX_IEffectGUI::InternalQueryInterface (const acfIID& interfaceID, void** outInterface)
{
    if (outInterface != nullptr && interfaceID == ACFIdentifiers::effectGUI)
    {
        auto* gui = static_cast<AAX_IACFEffectGUI*> (this);
        *outInterface = gui;
        gui->AddRef();
        return AAXResult::success;
    }

    return CACFUnknown::InternalQueryInterface (interfaceID, outInterface);
}
