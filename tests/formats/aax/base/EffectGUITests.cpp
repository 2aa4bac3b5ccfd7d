// The effect-GUI base, with a stand-in view that records what the base asks
// of it, on the recording host; the host answers the instance's
// effect-parameters object as a real host does.

#include "FakeAaxHost.h"
#include "StubEffectParameters.h"

#include "formats/aax/base/AAX_CBinaryDisplayDelegate.h"
#include "formats/aax/base/AAX_CBinaryTaperDelegate.h"
#include "formats/aax/base/AAX_CEffectGUI.h"
#include "formats/aax/base/AAX_CEffectParameters.h"
#include "formats/aax/base/AAX_CLinearTaperDelegate.h"
#include "formats/aax/base/AAX_CNumberDisplayDelegate.h"
#include "formats/aax/base/AAX_CParameter.h"
#include "formats/aax/base/AAX_VViewContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Three parameters, so that the walk over them shows its order.
class ThreeParameters final : public AAX_CEffectParameters
{
public:
    AAX_Result EffectInit() override
    {
        // The bypass goes in first, so the attach walk reports it before "0" and "1"; it is
        // registered under masterBypassID, which the walk reports as "MasterBypassID".
        GetParameterTable().AddParameter (new AAX_CParameter<bool> (masterBypassID, "Master Bypass", false,
                                                                    AAX_CBinaryTaperDelegate<bool>(),
                                                                    AAX_CBinaryDisplayDelegate<bool> ("bypass", "on"), true));

        // Identifier and name are the same text, so the recorded updates read "updated 0" and
        // "updated 1" in this order.
        for (const char* id : { "0", "1" })
            GetParameterTable().AddParameter (new AAX_CParameter<float> (id, id, 0.0f, AAX_CLinearTaperDelegate<float, 0> (0, 1),
                                                                         AAX_CNumberDisplayDelegate<float, 3u, 0u>(), true));
        // The base calls this during Initialize; every parameter is in the table before the effect
        // is handed to the host.
        return AAXResult::success;
    }
};

// Records every call the base makes to the subclass, and what it saw then.
class RecordingView final : public AAX_CEffectGUI
{
public:
    // One short tag per base callback, in call order; tests compare the whole vector, so any
    // extra, missing or reordered callback shows.
    std::vector<std::string> calls;
    // Starts at -1 so a test can tell that CreateViewContainer never ran apart from an attach that
    // saw container kind 0.
    acfSInt32 typeWhenAttached = -1;
    void* viewWhenAttached = nullptr;
    // Set during CreateViewContents; the attach test expects true, so the base has already looked
    // up the effect when it creates the contents.
    bool hadEffectWhenCreated = false;

    // Records the update, then forwards it so the base's own answer (success in the interface
    // test) is still returned.
    AAX_Result ParameterUpdated (AAX_CParamID id) override
    {
        calls.push_back (std::string ("updated ") + id);
        return AAX_CEffectGUI::ParameterUpdated (id);
    }

private:
    // Runs during a successful Initialize, before any container is attached; the recorded order
    // puts "contents" ahead of "attach".
    void CreateViewContents() override
    {
        calls.push_back ("contents");
        hadEffectWhenCreated = GetEffectParameters() != nullptr;
    }

    // Kind and native pointer are captured at attach time, because after a detach both read back
    // as 0 and null.
    void CreateViewContainer() override
    {
        calls.push_back ("attach");
        typeWhenAttached = GetViewContainerType();
        viewWhenAttached = GetViewContainerPtr();
    }

    // The attach test expects exactly one "detach" after SetViewContainer(nullptr).
    void DeleteViewContainer() override
    {
        calls.push_back ("detach");
    }
};

// One instance as a host holds it: the effect counted and initialised, the
// editor object counted.
struct Instance
{
    // The effect is counted and initialised before the host is told about it, so when the view
    // asks the host for the instance's effect parameters it receives a ready one with its table
    // filled.
    Instance()
    {
        effect->AddRef();
        effect->Initialize (host.unknown());
        // The host answers the effect through its V2 interface; the GUI base later hands it out
        // compared as the first-version interface.
        host.instanceEffect = static_cast<AAX_IACFEffectParameters_V2*> (effect);
        view->AddRef();
        // The host's view container will hand out the address of nativeView as its native view.
        host.viewContainer().nativeView = &nativeView;
    }

    // Each object is uninitialised before it is released, view first, since an initialised view
    // holds a reference to the effect.
    ~Instance()
    {
        view->Uninitialize();
        view->Release();
        effect->Uninitialize();
        effect->Release();
    }

    // The host's view container, seen as the IACFUnknown that SetViewContainer takes.
    IACFUnknown* container()   { return static_cast<AAX_IACFViewContainer*> (&host.viewContainer()); }

    FakeAaxHost host;
    // Both objects come from new and are counted in the constructor; the Release calls in the
    // destructor end their lives, not a delete.
    ThreeParameters* effect = new ThreeParameters();
    RecordingView* view = new RecordingView();
    int nativeView = 0;
};
} // namespace

TEST (AaxEffectGUI, InitializeWithoutAHostMakesNothing)
{
    Instance instance;
    // Without a host unknown, Initialize answers noHostUnknown and runs none of the subclass
    // hooks, so "contents" is never recorded.
    EXPECT_EQ (instance.view->Initialize (nullptr), AAXResult::noHostUnknown);
    EXPECT_TRUE (instance.view->calls.empty());
    EXPECT_EQ (instance.view->GetEffectParameters(), nullptr);

    // Nothing to walk without the effect: attaching reports no parameter.
    EXPECT_EQ (instance.view->SetViewContainer (instance.container()), AAXResult::success);
    // Only "attach" is recorded: with no effect held, the base reports no parameter updates.
    EXPECT_EQ (instance.view->calls, (std::vector<std::string> { "attach" }));
}

TEST (AaxEffectGUI, AttachingReportsEveryParameterInOrderAndDetachingOnce)
{
    Instance instance;
    ASSERT_EQ (instance.view->Initialize (instance.host.unknown()), AAXResult::success);
    EXPECT_TRUE (instance.view->hadEffectWhenCreated);
    // The GUI base holds exactly the effect object that the host returned for this instance.
    EXPECT_EQ (instance.view->GetEffectParameters(), static_cast<AAX_IACFEffectParameters*> (instance.effect));

    EXPECT_EQ (instance.view->SetViewContainer (instance.container()), AAXResult::success);
    // The host's view container answers kind 1 and the address of nativeView; the view sees both
    // already set while it attaches.
    EXPECT_EQ (instance.view->typeWhenAttached, 1);
    EXPECT_EQ (instance.view->viewWhenAttached, &instance.nativeView);

    // Passing null detaches: the hook runs once, then container, kind and pointer are all cleared.
    EXPECT_EQ (instance.view->SetViewContainer (nullptr), AAXResult::success);
    EXPECT_EQ (instance.view->GetViewContainer(), nullptr);
    EXPECT_EQ (instance.view->GetViewContainerType(), 0);
    EXPECT_EQ (instance.view->GetViewContainerPtr(), nullptr);

    // Full order: contents on Initialize, attach, one update per parameter in table order, then
    // detach.
    EXPECT_EQ (instance.view->calls, (std::vector<std::string> { "contents", "attach", "updated MasterBypassID",
                                                                 "updated 0", "updated 1", "detach" }));
}

TEST (AaxEffectGUI, ASecondContainerReplacesTheFirst)
{
    Instance instance;
    ASSERT_EQ (instance.view->Initialize (instance.host.unknown()), AAXResult::success);

    instance.view->SetViewContainer (instance.container());
    // The host container holds one reference after the first attach and still one after the
    // second, so replacing a container releases the hold on the previous one.
    EXPECT_EQ (instance.host.viewContainer().references(), 1);
    instance.view->SetViewContainer (instance.container());
    EXPECT_EQ (instance.host.viewContainer().references(), 1);

    // A container without the view interface: kind 0, no view.
    instance.host.offers.viewContainer = false;
    // With offers.viewContainer false, the host's unknown answers no view-container interface;
    // attaching it still drops the earlier hold (count 0) and attaches with kind 0 and no view.
    instance.view->SetViewContainer (instance.host.unknown());
    EXPECT_EQ (instance.host.viewContainer().references(), 0);
    EXPECT_EQ (instance.view->typeWhenAttached, 0);
    EXPECT_EQ (instance.view->viewWhenAttached, nullptr);
}

TEST (AaxEffectGUI, UninitializeGivesBackEverythingItHeld)
{
    Instance instance;
    // AddRef returns the new count, so one less is the current count; the Release right after
    // undoes the probe.
    const int effectReferencesBefore = (int) instance.effect->AddRef() - 1;
    instance.effect->Release();
    // Baseline of host references before the view takes any.
    const int hostReferencesBefore = instance.host.outstandingReferences();

    ASSERT_EQ (instance.view->Initialize (instance.host.unknown()), AAXResult::success);
    instance.view->SetViewContainer (instance.container());

    EXPECT_EQ (instance.view->Uninitialize(), AAXResult::success);
    EXPECT_EQ (instance.view->GetEffectParameters(), nullptr);
    EXPECT_EQ (instance.view->GetViewContainer(), nullptr);
    // After Uninitialize the host references and the effect count are both back at their
    // baselines, and the effect and container are cleared.
    EXPECT_EQ (instance.host.outstandingReferences(), hostReferencesBefore);
    EXPECT_EQ ((int) instance.effect->AddRef() - 1, effectReferencesBefore);
    instance.effect->Release();

    // Initialising twice holds one of each, not two.
    ASSERT_EQ (instance.view->Initialize (instance.host.unknown()), AAXResult::success);
    // A second Initialize replaces the held effect instead of adding a hold: the count is baseline
    // plus one, not plus two.
    ASSERT_EQ (instance.view->Initialize (instance.host.unknown()), AAXResult::success);
    EXPECT_EQ ((int) instance.effect->AddRef() - 1, effectReferencesBefore + 1);
    instance.effect->Release();
}

TEST (AaxEffectGUI, AnswersItsInterfaceAndTheHostsEntries)
{
    Instance instance;
    auto& view = *instance.view;

    void* found = nullptr;
    // The GUI identifier answers the view through its GUI interface with its count raised, hence
    // the Release after the check.
    EXPECT_EQ (view.QueryInterface (ACFIdentifiers::effectGUI, &found), AAXResult::success);
    EXPECT_EQ (found, static_cast<AAX_IACFEffectGUI*> (&view));
    static_cast<IACFUnknown*> (found)->Release();

    // found is preset to a non-null value to show that a refused query writes null.
    found = &instance;
    EXPECT_EQ (view.QueryInterface (ACFIdentifiers::effectParameters, &found), AAXResult::noInterface);
    EXPECT_EQ (found, nullptr);

    // GetViewSize succeeds and leaves the point as it was given.
    AAX_Point size { 1.0f, 2.0f };
    EXPECT_EQ (view.GetViewSize (&size), AAXResult::success);
    EXPECT_EQ (size.height, 1.0f);
    EXPECT_EQ (size.width, 2.0f);
    // These entries answer fixed results; Op11 alone answers hostObjectMissing.
    EXPECT_EQ (view.Op5(), AAXResult::success);
    EXPECT_EQ (view.Op8(), AAXResult::success);
    EXPECT_EQ (view.Op9(), AAXResult::success);
    EXPECT_EQ (view.Op11(), AAXResult::hostObjectMissing);
    EXPECT_EQ (view.ParameterUpdated ("0"), AAXResult::success);
    EXPECT_EQ (view.SetControlHighlightInfo ("0", 1, 2), AAXResult::success);
}

TEST (AaxEffectGUI, AFailingParameterWalkReportsNothing)
{
    // An effect that declines every question: the walk stops at the count.
    FakeAaxHost host;
    // This effect is counted and handed to the host but never initialised.
    auto* effect = new StubEffectParameters();
    effect->AddRef();
    host.instanceEffect = static_cast<AAX_IACFEffectParameters_V2*> (effect);

    auto* view = new RecordingView();
    view->AddRef();
    ASSERT_EQ (view->Initialize (host.unknown()), AAXResult::success);
    view->SetViewContainer (static_cast<AAX_IACFViewContainer*> (&host.viewContainer()));
    // The count request fails, so the walk reports no parameter and only "contents" and "attach"
    // are recorded.
    EXPECT_EQ (view->calls, (std::vector<std::string> { "contents", "attach" }));

    view->Release();
    effect->Release();
}
