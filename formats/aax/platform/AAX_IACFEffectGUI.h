#pragma once

// The effect's editor object as the host drives it (ACFIdentifiers::effectGUI).
// The library implements it; the host calls it. Entries named OpN are the
// host's to define.

#include "AAX_LayoutChoices.h"
#include "IACFUnknown.h"

class AAX_IACFEffectGUI : public IACFUnknown
{
public:
    virtual AAX_Result Initialize (IACFUnknown* host) = 0;                                   // 3
    virtual AAX_Result Uninitialize() = 0;                                                   // 4
    virtual AAX_Result Op5() = 0;
    virtual AAX_Result SetViewContainer (IACFUnknown* viewContainer) = 0;                    // 6, null detaches
    virtual AAX_Result GetViewSize (AAX_Point* outSize) = 0;                           // 7
    virtual AAX_Result Op8() = 0;
    virtual AAX_Result Op9() = 0;
    virtual AAX_Result ParameterUpdated (AAX_CParamID id) = 0;                               // 10
    virtual AAX_Result Op11() = 0;
    virtual AAX_Result SetControlHighlightInfo (AAX_CParamID id, AAX_CBoolean highlighted, acfSInt32 colour) = 0;   // 12

protected:
    ~AAX_IACFEffectGUI() = default;
};
