#pragma once

// The host's view container for the editor: the native view to attach to,
// its size, modifier keys and parameter mouse events. Holds the host's
// interface, not its unknown. The host's user-interface thread.

#include "AAX_IInstanceServices.h"

class IACFUnknown;
class AAX_IACFViewContainer;

class AAX_VViewContainer final : public AAX_IViewContainer
{
public:
    explicit AAX_VViewContainer (IACFUnknown* host);
    AAX_VViewContainer (const AAX_VViewContainer&) = delete;
    AAX_VViewContainer& operator= (const AAX_VViewContainer&) = delete;
    ~AAX_VViewContainer() override;

    acfSInt32 GetType() override;   // 0 without a host object
    void* GetPtr() override;        // null without a host object
    AAX_Result GetModifiers (acfUInt32* outModifiers) override;
    AAX_Result SetViewSize (AAX_Point& size) override;   // 0 without a host object
    AAX_Result HandleParameterMouseDown (AAX_CParamID parameter, acfUInt32 modifiers) override;
    AAX_Result HandleParameterMouseDrag (AAX_CParamID parameter, acfUInt32 modifiers) override;
    AAX_Result HandleParameterMouseUp (AAX_CParamID parameter, acfUInt32 modifiers) override;

private:
    AAX_IACFViewContainer* viewContainer = nullptr;
};
