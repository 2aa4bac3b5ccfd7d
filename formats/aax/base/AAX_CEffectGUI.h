#pragma once

// The base of the plug-in's editor object as the host drives it: it connects
// to the host's controller and transport, to the instance's effect-parameters
// object and to the host's view container, and leaves three steps to a
// subclass: making the editor contents, attaching them to the container and
// detaching them.
//
// Lifecycle: constructed (count 0) -> Initialize (contents made) ->
// SetViewContainer (attached, every parameter reported) -> SetViewContainer
// with null (detached) -> Uninitialize -> the last Release deletes it.
//
// Threads: every operation comes from the host's user-interface thread; the
// base takes no lock. Whatever is thrown below an operation that makes or
// drops the host's wrappers (out of memory) answers 0x8000FFFF.

#include "AAX_IEffectGUI.h"

#include <memory>

class AAX_IACFEffectParameters;
class AAX_VController;
class AAX_VTransport;
class AAX_VViewContainer;

class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
    AAX_CEffectGUI();
    ~AAX_CEffectGUI() override;

    // Without a host unknown: -20011, and no contents are made. A second
    // Initialize first undoes the first.
    AAX_Result Initialize (IACFUnknown* host) override;
    AAX_Result Uninitialize() override;

    AAX_Result Op5() override;   // 0

    // A container: the previous one goes first, then the contents are
    // attached and every parameter reported. Null: the contents are detached.
    AAX_Result SetViewContainer (IACFUnknown* viewContainer) override;

    // The base writes nothing; a subclass reports its editor's size.
    AAX_Result GetViewSize (AAX_Point* outSize) override;

    AAX_Result Op8() override;    // 0
    AAX_Result Op9() override;    // 0
    AAX_Result ParameterUpdated (AAX_CParamID id) override;   // 0
    AAX_Result Op11() override;   // -20004
    AAX_Result SetControlHighlightInfo (AAX_CParamID id, AAX_CBoolean highlighted, acfSInt32 colour) override;   // 0

    // The instance's effect-parameters object, or null when the host gave none.
    AAX_IACFEffectParameters* GetEffectParameters() const noexcept   { return effectParameters; }

    // The view container the host handed over, or null.
    AAX_VViewContainer* GetViewContainer() const noexcept   { return viewContainer.get(); }

    // The container's kind (1: a native view) and that view; 0 and null without one.
    acfSInt32 GetViewContainerType();
    void* GetViewContainerPtr();

protected:
    virtual void CreateViewContents() = 0;
    virtual void CreateViewContainer() = 0;
    virtual void DeleteViewContainer() = 0;

    // Calls ParameterUpdated once per parameter, in index order.
    virtual void UpdateAllParameters();

private:
    std::unique_ptr<AAX_VController> controller;
    AAX_IACFEffectParameters* effectParameters = nullptr;   // counted
    std::unique_ptr<AAX_VViewContainer> viewContainer;
    std::unique_ptr<AAX_VTransport> transport;
};
