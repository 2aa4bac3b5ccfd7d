/*
 * Links the editor to the host. Initialize wraps the host's controller and transport, asks the
 * host for the instance's effect-parameters object and has the subclass make its contents.
 * SetViewContainer attaches or detaches those contents, and Uninitialize drops every host object.
 * Each of these three runs inside AAX_CallReturningResult, so an exception becomes a result code;
 * the remaining operations answer fixed results for a subclass to replace.
 */
#include "AAX_CEffectGUI.h"

#include "AAX_CString.h"
#include "AAX_EntryResult.h"
#include "AAX_HostObjects.h"
#include "AAX_VController.h"
#include "AAX_VTransport.h"
#include "AAX_VViewContainer.h"

#include "formats/aax/platform/AAX_IACFEffectParameters.h"

AAX_CEffectGUI::AAX_CEffectGUI() = default;

AAX_CEffectGUI::~AAX_CEffectGUI()
{
    // Qualified, so this class's Uninitialize runs without a virtual call and releases the host
    // objects still held.
    AAX_CEffectGUI::Uninitialize();
}

AAX_Result AAX_CEffectGUI::Initialize (IACFUnknown* host)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        // A second Initialize first releases what the first one took.
        if (controller != nullptr)
            Uninitialize();

        // The controller is made before the host check, so even a failed Initialize holds one,
        // which the next Initialize or Uninitialize drops.
        controller = std::make_unique<AAX_VController> (host);

        if (host == nullptr)
            return AAXResult::noHostUnknown;

        // Stays null when the host offers no such object; UpdateAllParameters then does nothing.
        effectParameters = AAXHost::query<AAX_IACFEffectParameters> (host, ACFIdentifiers::effectParameters);
        transport = std::make_unique<AAX_VTransport> (host);

        // Contents are made only after the effect parameters and transport are in place.
        CreateViewContents();
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        // Every host object is let go, the view container's wrapper included, without
        // DeleteViewContainer being called.
        AAXHost::release (effectParameters);
        controller.reset();
        viewContainer.reset();
        transport.reset();
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectGUI::Op5()
{
    return AAXResult::success;
}

AAX_Result AAX_CEffectGUI::SetViewContainer (IACFUnknown* container)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        if (container != nullptr)
        {
            // The previous container's host object is released before the next is asked for.
            viewContainer.reset();
            viewContainer = std::make_unique<AAX_VViewContainer> (container);
            // Contents are attached before every parameter is reported through ParameterUpdated.
            CreateViewContainer();
            UpdateAllParameters();
        }
        else
        {
            // The wrapper goes before the subclass detaches its contents.
            viewContainer.reset();
            DeleteViewContainer();
        }

        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectGUI::GetViewSize (AAX_Point*)
{
    return AAXResult::success;
}

AAX_Result AAX_CEffectGUI::Op8()
{
    return AAXResult::success;
}

AAX_Result AAX_CEffectGUI::Op9()
{
    return AAXResult::success;
}

AAX_Result AAX_CEffectGUI::ParameterUpdated (AAX_CParamID)
{
    return AAXResult::success;
}

AAX_Result AAX_CEffectGUI::Op11()
{
    // Unlike its neighbours, this answers hostObjectMissing.
    return AAXResult::hostObjectMissing;
}

AAX_Result AAX_CEffectGUI::SetControlHighlightInfo (AAX_CParamID, AAX_CBoolean, acfSInt32)
{
    return AAXResult::success;
}

acfSInt32 AAX_CEffectGUI::GetViewContainerType()
{
    return viewContainer != nullptr ? viewContainer->GetType() : 0;
}

void* AAX_CEffectGUI::GetViewContainerPtr()
{
    return viewContainer != nullptr ? viewContainer->GetPtr() : nullptr;
}

void AAX_CEffectGUI::UpdateAllParameters()
{
    if (effectParameters == nullptr)
        return;

    acfSInt32 count = 0;

    // A failed count or a negative one reports nothing.
    if (effectParameters->GetNumberOfParameters (&count) != AAXResult::success || count < 0)
        return;

    for (acfSInt32 index = 0; index < count; ++index)
    {
        AAX_CString id;

        // IDs the parameters object cannot give are skipped; the rest go to ParameterUpdated,
        // which does nothing in this base.
        if (effectParameters->GetParameterIDFromIndex (index, &id) == AAXResult::success)
            ParameterUpdated (id.CString());
    }
}
