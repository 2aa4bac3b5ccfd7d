/*
 * Wraps the host's view-container interface for the editor. The constructor asks the host's
 * unknown for it once, each method forwards to it through AAXHost::call, and the destructor
 * releases it. The second argument of each call is the answer given when there is no container, as
 * the header notes for GetType, GetPtr and SetViewSize.
 */
#include "AAX_VViewContainer.h"

#include "AAX_HostObjects.h"

#include "formats/aax/platform/AAX_IACFInstance.h"

AAX_VViewContainer::AAX_VViewContainer (IACFUnknown* host)
    : viewContainer (AAXHost::query<AAX_IACFViewContainer> (host, ACFIdentifiers::viewContainer))
{
}

AAX_VViewContainer::~AAX_VViewContainer()
{
    // Lets go of the reference the constructor's query took. Copying is deleted, so only one
    // object ever releases it.
    AAXHost::release (viewContainer);
}

acfSInt32 AAX_VViewContainer::GetType()
{
    return AAXHost::call (viewContainer, 0, &AAX_IACFViewContainer::GetType);
}

void* AAX_VViewContainer::GetPtr()
{
    return AAXHost::call (viewContainer, static_cast<void*> (nullptr), &AAX_IACFViewContainer::GetPtr);
}

AAX_Result AAX_VViewContainer::GetModifiers (acfUInt32* outModifiers)
{
    // Without a container this answers notSupported, and the editor's mouse forwarding then sends
    // 0 as the modifiers.
    return AAXHost::call (viewContainer, AAXResult::notSupported, &AAX_IACFViewContainer::GetModifiers, outModifiers);
}

AAX_Result AAX_VViewContainer::SetViewSize (AAX_Point& size)
{
    // Unlike the other result calls, the fallback here is success, so a caller setting the size
    // hears no error when there is no container.
    return AAXHost::call (viewContainer, AAXResult::success, &AAX_IACFViewContainer::SetViewSize, size);
}

AAX_Result AAX_VViewContainer::HandleParameterMouseDown (AAX_CParamID parameter, acfUInt32 modifiers)
{
    // The three mouse handlers share one signature, so the editor's forwarding can pick any of
    // them through one member pointer.
    return AAXHost::call (viewContainer, AAXResult::notSupported, &AAX_IACFViewContainer::HandleParameterMouseDown,
                          parameter, modifiers);
}

AAX_Result AAX_VViewContainer::HandleParameterMouseDrag (AAX_CParamID parameter, acfUInt32 modifiers)
{
    return AAXHost::call (viewContainer, AAXResult::notSupported, &AAX_IACFViewContainer::HandleParameterMouseDrag,
                          parameter, modifiers);
}

AAX_Result AAX_VViewContainer::HandleParameterMouseUp (AAX_CParamID parameter, acfUInt32 modifiers)
{
    return AAXHost::call (viewContainer, AAXResult::notSupported, &AAX_IACFViewContainer::HandleParameterMouseUp,
                          parameter, modifiers);
}
