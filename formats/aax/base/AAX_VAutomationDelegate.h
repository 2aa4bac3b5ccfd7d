#pragma once

// The host's automation for one instance: parameters register with it, ask
// it to set values (the host answers with an update of the effect), report
// their values and begin and end gestures. Holds the host's interface, not
// its unknown.

#include "AAX_IInstanceServices.h"

class IACFUnknown;
class AAX_IACFAutomationDelegate;

class AAX_VAutomationDelegate final : public AAX_IAutomationDelegate
{
public:
    explicit AAX_VAutomationDelegate (IACFUnknown* host);
    AAX_VAutomationDelegate (const AAX_VAutomationDelegate&) = delete;
    AAX_VAutomationDelegate& operator= (const AAX_VAutomationDelegate&) = delete;
    ~AAX_VAutomationDelegate() override;

    AAX_Result RegisterParameter (AAX_CParamID parameter) override;
    AAX_Result UnregisterParameter (AAX_CParamID parameter) override;
    AAX_Result PostSetValueRequest (AAX_CParamID parameter, double normalized) override;
    AAX_Result PostCurrentValue (AAX_CParamID parameter, double normalized) override;
    AAX_Result PostTouchRequest (AAX_CParamID parameter) override;
    AAX_Result PostReleaseRequest (AAX_CParamID parameter) override;
    AAX_Result Op9 (AAX_CParamID, void*) override;

private:
    AAX_IACFAutomationDelegate* automation = nullptr;
};
