/*
 * Wraps the host's automation delegate: the constructor asks the host for the interface once and
 * holds the counted reference until destruction, and every operation forwards to the host entry of
 * the same name with its arguments unchanged. When the host does not offer the interface the
 * wrapper still works, but each operation answers hostObjectMissing without calling anything.
 */
#include "AAX_VAutomationDelegate.h"

#include "AAX_HostObjects.h"

#include "formats/aax/platform/AAX_IACFInstance.h"

// A null host, or one without the interface, leaves automation null; nothing is thrown here.
AAX_VAutomationDelegate::AAX_VAutomationDelegate (IACFUnknown* host)
    : automation (AAXHost::query<AAX_IACFAutomationDelegate> (host, ACFIdentifiers::automationDelegate))
{
}

AAX_VAutomationDelegate::~AAX_VAutomationDelegate()
{
    // Releasing also sets the pointer to null, so the reference is given back once.
    AAXHost::release (automation);
}

AAX_Result AAX_VAutomationDelegate::RegisterParameter (AAX_CParamID parameter)
{
    return AAXHost::call (automation, AAXResult::hostObjectMissing, &AAX_IACFAutomationDelegate::RegisterParameter,
                          parameter);
}

AAX_Result AAX_VAutomationDelegate::UnregisterParameter (AAX_CParamID parameter)
{
    return AAXHost::call (automation, AAXResult::hostObjectMissing, &AAX_IACFAutomationDelegate::UnregisterParameter,
                          parameter);
}

AAX_Result AAX_VAutomationDelegate::PostSetValueRequest (AAX_CParamID parameter, double normalized)
{
    return AAXHost::call (automation, AAXResult::hostObjectMissing, &AAX_IACFAutomationDelegate::PostSetValueRequest,
                          parameter, normalized);
}

AAX_Result AAX_VAutomationDelegate::PostCurrentValue (AAX_CParamID parameter, double normalized)
{
    return AAXHost::call (automation, AAXResult::hostObjectMissing, &AAX_IACFAutomationDelegate::PostCurrentValue,
                          parameter, normalized);
}

AAX_Result AAX_VAutomationDelegate::PostTouchRequest (AAX_CParamID parameter)
{
    return AAXHost::call (automation, AAXResult::hostObjectMissing, &AAX_IACFAutomationDelegate::PostTouchRequest,
                          parameter);
}

AAX_Result AAX_VAutomationDelegate::PostReleaseRequest (AAX_CParamID parameter)
{
    return AAXHost::call (automation, AAXResult::hostObjectMissing, &AAX_IACFAutomationDelegate::PostReleaseRequest,
                          parameter);
}

AAX_Result AAX_VAutomationDelegate::Op9 (AAX_CParamID parameter, void* data)
{
    return AAXHost::call (automation, AAXResult::hostObjectMissing, &AAX_IACFAutomationDelegate::Op9, parameter, data);
}
