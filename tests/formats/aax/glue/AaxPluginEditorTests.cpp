// The built plug-in's editor in a host's X window, driven only through the
// library's AAX exports and the editor object its procedure makes, as a
// Linux AAX host drives it: the view size, the view container naming the
// host's window, detaching and attaching again, and closing in every order a
// host may choose. AAX hosts have no idle call, so the test only waits while
// the editor runs. Each test runs with an X server of its own.

#include "AaxPluginFixture.h"
#include "HostWindow.h"

#include "tests/support/HostWindowTest.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace aaxtest;

namespace
{
constexpr int editorWidth = 700, editorHeight = 340;

// The Feedback L knob's picture, on the linked page (the default).
const juce::Rectangle<int> feedbackKnob { 401, 210, 75, 76 };
const std::string feedbackParameter = "4";

void waitFor (int milliseconds)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}

// Waits in 10 ms steps until the condition holds: the steps it took, -1
// after five seconds (a loaded machine under the sanitizers can take seconds
// over what is quick).
int stepsUntil (const std::function<bool()>& condition)
{
    constexpr int maxSteps = 500;

    for (int step = 0; step < maxSteps; ++step)
    {
        if (condition())
            return step;

        waitFor (10);
    }

    return condition() ? maxSteps : -1;
}

AAX_Result viewSizeOf (AAX_IACFEffectGUI& editor, AAX_Point& size)
{
    size = {};
    return editor.GetViewSize (&size);
}

// An editor object of the plug-in's, counted once, as a host holds it.
AAX_IACFEffectGUI* makeEditorObject()
{
    void* found = nullptr;
    auto* made = plugin().getGUIProc()();

    if (made == nullptr || made->QueryInterface (ACFIdentifiers::effectGUI, &found) != AAXResult::success)
        return nullptr;

    return static_cast<AAX_IACFEffectGUI*> (found);
}

IACFUnknown* containerOf (FakeAaxHost& host, acfSInt32 type, unsigned long window)
{
    host.viewContainer().type = type;
    host.viewContainer().nativeView = reinterpret_cast<void*> (static_cast<std::uintptr_t> (window));
    return static_cast<AAX_IACFViewContainer*> (&host.viewContainer());
}

class AaxPluginEditor : public HostWindowTest
{
protected:
    AaxPluginEditor() : HostWindowTest (editorWidth, editorHeight) {}

    void TearDown() override
    {
        HostWindowTest::TearDown();
        EXPECT_EQ (library().canUnloadNow(), 0);
    }

    // Attaches the instance's editor to the host's window and lets it paint.
    void open (AaxInstance& instance)
    {
        std::string error;
        ASSERT_TRUE (instance.openEditor (host->getId(), error)) << error;
        ASSERT_EQ (host->getChildren().size(), 1u);
        waitFor (150);
    }
};
} // namespace

//==============================================================================
TEST_F (AaxPluginEditor, AttachingEmbedsA700By340ChildAndDetachingRemovesIt)
{
    auto instance = makeInstance();
    const int viewableBefore = HostWindow::countViewableWindows();

    // Initialize makes the editor, which reports its size before it shows.
    std::string error;
    ASSERT_TRUE (instance->createEditor (error)) << error;
    auto& editor = *instance->getEditor();
    AAX_Point size {};
    EXPECT_EQ (viewSizeOf (editor, size), AAXResult::success);
    EXPECT_EQ (size.width, (float) editorWidth);
    EXPECT_EQ (size.height, (float) editorHeight);
    EXPECT_TRUE (host->getChildren().empty());

    // The child exists on the server as soon as SetViewContainer returns.
    EXPECT_EQ (instance->attachEditor (host->getId()), AAXResult::success);
    const auto children = host->getChildren();
    ASSERT_EQ (children.size(), 1u);
    EXPECT_EQ (children[0].width, editorWidth);
    EXPECT_EQ (children[0].height, editorHeight);
    EXPECT_EQ (children[0].x, 0);
    EXPECT_EQ (children[0].y, 0);
    EXPECT_TRUE (children[0].mapped);

    waitFor (150);
    const auto picture = host->capture();
    writePng (picture, QUORLIN_SCREENSHOT_DIR "/aax-editor-in-host-window.png");
    EXPECT_GT (differenceBetween (picture, juce::Image (juce::Image::RGB, editorWidth, editorHeight, true)), 0.5);

    // Detached: the editor's window is gone from the server.
    EXPECT_EQ (instance->detachEditor(), AAXResult::success);
    EXPECT_TRUE (host->getChildren().empty());
    EXPECT_FALSE (host->windowExists (children[0].id));

    // Attached again: a new editor, the same picture once it has painted.
    EXPECT_EQ (instance->attachEditor (host->getId()), AAXResult::success);
    const auto again = host->getChildren();
    ASSERT_EQ (again.size(), 1u);
    EXPECT_EQ (again[0].width, editorWidth);
    EXPECT_EQ (again[0].height, editorHeight);
    EXPECT_GE (stepsUntil ([&] { return differenceBetween (host->capture(), picture) == 0.0; }), 0);
    EXPECT_EQ (viewSizeOf (editor, size), AAXResult::success);
    EXPECT_EQ (size.width, (float) editorWidth);

    // A second container naming the same window keeps the one editor there.
    EXPECT_EQ (instance->attachEditor (host->getId()), AAXResult::success);
    EXPECT_EQ (host->getChildren().size(), 1u);

    instance->closeEditor();
    EXPECT_TRUE (host->getChildren().empty());
    EXPECT_EQ (HostWindow::countViewableWindows(), viewableBefore);
}

TEST_F (AaxPluginEditor, HostAutomationShowsOnTheKnobAndNothingGoesBack)
{
    auto instance = makeInstance();
    open (*instance);
    const auto before = host->capture();
    auto& log = instance->getHost().log;
    log.clear();

    // The host's update reaches the processor; the editor reads it on its timer.
    EXPECT_EQ (instance->setParameter (feedbackParameter, 0.95), AAXResult::success);
    EXPECT_EQ (instance->getEditor()->ParameterUpdated (feedbackParameter.c_str()), AAXResult::success);
    const int steps = stepsUntil ([&] { return differenceBetween (before, host->capture(), feedbackKnob) > 0.02; });
    EXPECT_GE (steps, 0) << "the knob never moved";
    EXPECT_LE (steps, 10);

    // Only the host's own request and its answer: the editor's mirror of the
    // value sends nothing back.
    waitFor (100);
    EXPECT_EQ (log.callsTo ("automation"),
               (std::vector<std::string> { "automation.op7(\"4\")", "automation.op5(\"4\",0.95)", "automation.op6(\"4\",0.95)",
                                           "automation.op8(\"4\")" }));
}

TEST_F (AaxPluginEditor, AKnobDraggedWithThePointerReachesTheHostAsOneGesture)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    auto instance = makeInstance();
    open (*instance);
    auto& log = instance->getHost().log;
    log.clear();

    // Upwards turns a knob up; the plug-in's message thread runs the editor.
    const auto from = feedbackKnob.getCentre();
    host->movePointer (from.x, from.y);
    waitFor (50);
    host->pressButton (true);
    waitFor (50);

    for (int step = 1; step <= 10; ++step)
    {
        host->movePointer (from.x, from.y - 6 * step);
        waitFor (20);
    }

    host->pressButton (false);

    // Touch, then the requests (each touched and released by the host's
    // parameter itself), then the release, all of the Feedback L parameter.
    const auto touch = "automation.op7(\"4\")", release = "automation.op8(\"4\")";
    ASSERT_GE (stepsUntil ([&] { const auto c = log.callsTo ("automation"); return c.size() > 2 && c.back() == release
                                                                                    && std::count (c.begin(), c.end(), touch)
                                                                                           == std::count (c.begin(), c.end(), release); }),
               0);
    const auto calls = log.callsTo ("automation");
    EXPECT_EQ (calls.front(), touch);
    EXPECT_EQ (calls.back(), release);

    int requests = 0;

    for (const auto& call : calls)
    {
        EXPECT_NE (call.find ("(\"4\""), std::string::npos) << call;
        requests += call.rfind ("automation.op5(", 0) == 0 ? 1 : 0;
    }

    EXPECT_GE (requests, 1);
    EXPECT_GT (instance->getParameter (feedbackParameter), 0.5);
}

TEST_F (AaxPluginEditor, TheViewContainerNoLongerHearsNothingOfTheEditor)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    auto instance = makeInstance();
    auto& log = instance->getHost().log;
    auto& container = instance->getHost().viewContainer();

    // Attached, the editor tells the container its size: height first.
    open (*instance);
    const auto attached = log.callsTo ("viewContainer");
    EXPECT_NE (std::find (attached.begin(), attached.end(), "viewContainer.op6({340,700})"), attached.end());
    EXPECT_EQ (container.viewSize.height, (float) editorHeight);
    EXPECT_EQ (container.viewSize.width, (float) editorWidth);

    // A press, a drag and a release on a knob: each goes to the container
    // with the parameter's identifier and the host's modifier keys, read just before.
    container.modifiers = 0x9;
    log.clear();
    const auto from = feedbackKnob.getCentre();
    host->movePointer (from.x, from.y);
    waitFor (50);
    host->pressButton (true);
    waitFor (50);

    for (int step = 1; step <= 5; ++step)
    {
        host->movePointer (from.x, from.y - 6 * step);
        waitFor (20);
    }

    host->pressButton (false);
    const auto up = "viewContainer.op9(\"" + feedbackParameter + "\",9)";
    ASSERT_GE (stepsUntil ([&] { const auto c = log.callsTo ("viewContainer"); return ! c.empty() && c.back() == up; }), 0);

    std::vector<std::string> handled;   // the handler calls, each after its modifier read

    for (const auto& call : log.callsTo ("viewContainer"))
    {
        if (call.rfind ("viewContainer.op5(", 0) == 0)
            continue;

        handled.push_back (call);
    }

    ASSERT_GE (handled.size(), 3u);
    EXPECT_EQ (handled.front(), "viewContainer.op7(\"" + feedbackParameter + "\",9)");
    EXPECT_EQ (handled.back(), up);

    for (std::size_t k = 1; k + 1 < handled.size(); ++k)
        EXPECT_EQ (handled[k], "viewContainer.op8(\"" + feedbackParameter + "\",9)");

    EXPECT_EQ (log.callsTo ("viewContainer").size(), 2 * handled.size());

    // A control that stands for no parameter (the page buttons) is the editor's own business.
    log.clear();
    host->movePointer (546, 81);
    waitFor (50);
    host->pressButton (true);
    waitFor (50);
    host->pressButton (false);
    waitFor (150);
    EXPECT_EQ (log.callsTo ("viewContainer"), std::vector<std::string>());
}

//==============================================================================
TEST_F (AaxPluginEditor, FiftyOpeningsLeaveNoWindowColormapOrMemoryBehind)
{
    auto instance = makeInstance();
    const int viewableBefore = HostWindow::countViewableWindows();

    // Each opening: a new editor object attached, detached, attached again and closed.
    auto cycle = [&] (int n)
    {
        std::string error;
        ASSERT_TRUE (instance->openEditor (host->getId(), error)) << n << error;
        const auto first = host->getChildren();
        ASSERT_EQ (first.size(), 1u) << n;

        waitFor (20);
        instance->detachEditor();
        ASSERT_TRUE (host->getChildren().empty()) << n;
        instance->attachEditor (host->getId());
        const auto second = host->getChildren();
        ASSERT_EQ (second.size(), 1u) << n;

        waitFor (20);
        instance->closeEditor();
        ASSERT_TRUE (host->getChildren().empty()) << n;
        ASSERT_EQ (library().canUnloadNow(), 1) << n;

        for (const auto& child : { first[0], second[0] })
        {
            ASSERT_FALSE (host->windowExists (child.id)) << n;
            ASSERT_FALSE (child.colormap != 0 && HostWindow::colormapExists (child.colormap)) << n;
        }
    };

    // An editor's images alone take megabytes: a hundred lost editors would show.
    EXPECT_LT (residentGrowthOver (50, cycle), 16 * 1024);
    EXPECT_EQ (HostWindow::countViewableWindows(), viewableBefore);
}

TEST_F (AaxPluginEditor, ClosingWithTheEditorAttachedInEveryOrder)
{
    struct Order
    {
        const char* name;
        std::function<void (AaxInstance&, HostWindow&)> close;   // before the instance goes
    };

    const Order orders[] = {
        // The instance goes with its editor attached: detached first, as the host library does.
        { "instance released", nullptr },
        { "editor uninitialised without a detach", [] (AaxInstance& instance, HostWindow&) { instance.getEditor()->Uninitialize(); } },
        { "editor released without a detach", [] (AaxInstance& instance, HostWindow&) { instance.releaseEditor(); } },
        // The effect goes first; the editor shows on until the host closes it.
        { "effect closed first",
          [] (AaxInstance& instance, HostWindow& window)
          {
              instance.closeEffect();
              EXPECT_EQ (library().canUnloadNow(), 2);
              waitFor (100);
              EXPECT_EQ (window.getChildren().size(), 1u);
              instance.closeEditor();
          } },
    };

    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);
        auto instance = makeInstance();
        open (*instance);
        const auto child = host->getChildren().at (0);

        if (order.close)
        {
            order.close (*instance, *host);
            EXPECT_TRUE (host->getChildren().empty());
        }

        instance.reset();

        EXPECT_TRUE (host->getChildren().empty());
        EXPECT_FALSE (host->windowExists (child.id));
        EXPECT_EQ (library().canUnloadNow(), 0);
    }
}

TEST_F (AaxPluginEditor, AHostWindowDestroyedBeforeTheDetachRaisesNoErrorForTheHost)
{
    auto instance = makeInstance();
    std::string error;
    auto doomed = HostWindow::create (editorWidth, editorHeight, error, 0, editorHeight + 20);
    ASSERT_NE (doomed, nullptr) << error;
    ASSERT_TRUE (instance->openEditor (doomed->getId(), error)) << error;
    waitFor (100);

    // The editor's window goes with the host's; the framework's requests
    // about it fail, and none of that reaches the host's handler.
    doomed.reset();
    waitFor (100);
    instance->detachEditor();

    // The editor works on in a new window.
    instance->attachEditor (host->getId());
    EXPECT_EQ (host->getChildren().size(), 1u);
    instance->closeEditor();

    // The host's own mistakes still reach its handler.
    const int errors = HostWindow::getNumErrors();
    host->destroyMissingWindow();
    EXPECT_EQ (HostWindow::getNumErrors(), errors + 1);
    errorsBefore = HostWindow::getNumErrors();
}

TEST_F (AaxPluginEditor, TwoInstancesShowTheirOwnEditors)
{
    std::string error;
    auto secondHost = HostWindow::create (editorWidth, editorHeight, error, 0, editorHeight + 20);
    ASSERT_NE (secondHost, nullptr) << error;

    auto first = makeInstance(), second = makeInstance();
    open (*first);
    ASSERT_TRUE (second->openEditor (secondHost->getId(), error)) << error;
    waitFor (150);
    EXPECT_EQ (differenceBetween (host->capture(), secondHost->capture(), feedbackKnob), 0.0);

    // Automation of one shows on its own editor only.
    second->setParameter (feedbackParameter, 1.0);
    EXPECT_GE (stepsUntil ([&] { return differenceBetween (host->capture(), secondHost->capture(), feedbackKnob) > 0.02; }), 0);

    // Closing one leaves the other running.
    const auto shown = secondHost->capture();
    first.reset();
    EXPECT_TRUE (host->getChildren().empty());
    second->setParameter (feedbackParameter, 0.0);
    EXPECT_GE (stepsUntil ([&] { return differenceBetween (shown, secondHost->capture(), feedbackKnob) > 0.02; }), 0);

    second.reset();
    EXPECT_TRUE (secondHost->getChildren().empty());
}

//==============================================================================
TEST_F (AaxPluginEditor, BadContainersAndCallsAreAnsweredAndHarmless)
{
    auto instance = makeInstance();
    auto& fakeHost = instance->getHost();
    std::string error;
    ASSERT_TRUE (instance->createEditor (error)) << error;
    auto& editor = *instance->getEditor();

    // Detaching before anything was attached.
    EXPECT_EQ (editor.SetViewContainer (nullptr), AAXResult::success);

    // Containers that name no window of the host's: nothing shows, no X error.
    struct Container
    {
        const char* name;
        acfSInt32 type;
        unsigned long window;
    };

    const Container containers[] = {
        { "no window", AAXViewContainerType::x11Window, 0 },
        { "a window that does not exist", AAXViewContainerType::x11Window, host->makeUnusedWindowId() },
        { "a container of no native view", AAXViewContainerType::none, host->getId() },
        { "a container of an unknown kind", 7, host->getId() },
    };

    for (const auto& container : containers)
    {
        SCOPED_TRACE (container.name);

        // Each after a good one: the editor leaves the window it was in.
        ASSERT_EQ (editor.SetViewContainer (containerOf (fakeHost, AAXViewContainerType::x11Window, host->getId())),
                   AAXResult::success);
        ASSERT_EQ (host->getChildren().size(), 1u);

        EXPECT_EQ (editor.SetViewContainer (containerOf (fakeHost, container.type, container.window)), AAXResult::success);
        host->sync();
        EXPECT_TRUE (host->getChildren().empty());
    }

    // A container object without the view interface.
    fakeHost.offers.viewContainer = false;
    EXPECT_EQ (editor.SetViewContainer (fakeHost.unknown()), AAXResult::success);
    EXPECT_TRUE (host->getChildren().empty());
    fakeHost.offers.viewContainer = true;

    // Null and odd arguments with an editor.
    EXPECT_EQ (editor.GetViewSize (nullptr), AAXResult::success);
    EXPECT_EQ (editor.ParameterUpdated (nullptr), AAXResult::success);

    for (const char* id : { "4", "MasterBypassID", "999", "-1", "garbage", "", static_cast<const char*> (nullptr) })
        EXPECT_EQ (editor.SetControlHighlightInfo (id, 1, 2), AAXResult::success) << (id != nullptr ? id : "null");

    // A second editor object of the same instance gets no editor of its own,
    // until the first lets its go.
    auto* second = makeEditorObject();
    ASSERT_NE (second, nullptr);
    ASSERT_EQ (second->Initialize (fakeHost.unknown()), AAXResult::success);
    AAX_Point size {};
    EXPECT_EQ (viewSizeOf (*second, size), AAXResult::hostObjectMissing);
    EXPECT_EQ (second->SetViewContainer (containerOf (fakeHost, AAXViewContainerType::x11Window, host->getId())),
               AAXResult::success);
    EXPECT_TRUE (host->getChildren().empty());

    instance->closeEditor();
    EXPECT_EQ (second->SetViewContainer (containerOf (fakeHost, AAXViewContainerType::x11Window, host->getId())),
               AAXResult::success);
    EXPECT_EQ (host->getChildren().size(), 1u);
    EXPECT_EQ (viewSizeOf (*second, size), AAXResult::success);
    second->Uninitialize();
    EXPECT_TRUE (host->getChildren().empty());
    EXPECT_EQ (second->Release(), 0u);

    // Editor objects without an instance of ours: no host, or a host that
    // answers no effect. No editor, and every call answered.
    FakeAaxHost bareHost;
    bareHost.log.recording = false;

    for (IACFUnknown* given : { static_cast<IACFUnknown*> (nullptr), bareHost.unknown() })
    {
        SCOPED_TRACE (given == nullptr ? "no host" : "no effect");
        auto* orphan = makeEditorObject();
        ASSERT_NE (orphan, nullptr);
        EXPECT_EQ (orphan->Initialize (given), given == nullptr ? AAXResult::noHostUnknown : AAXResult::success);
        EXPECT_EQ (viewSizeOf (*orphan, size), AAXResult::hostObjectMissing);
        EXPECT_EQ (orphan->SetControlHighlightInfo ("4", 1, 0), AAXResult::hostObjectMissing);
        EXPECT_EQ (orphan->SetViewContainer (containerOf (bareHost, AAXViewContainerType::x11Window, host->getId())),
                   AAXResult::success);
        EXPECT_TRUE (host->getChildren().empty());
        EXPECT_EQ (orphan->SetViewContainer (nullptr), AAXResult::success);
        EXPECT_EQ (orphan->Uninitialize(), AAXResult::success);
        EXPECT_EQ (orphan->Release(), 0u);
    }
}

// Two instances' editors in one host share the framework's window system,
// which in its view laid the editor opened last over the other: a drag that
// began with the move into the other editor, or a wheel notch there, went to
// the knob at the same spot of the last one. Each must turn its own knob.
TEST_F (AaxPluginEditor, AKnobTurnsInItsOwnEditorWithAnotherEditorOpen)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";

    // The other editor's host window lies below this one's.
    std::string error;
    auto otherHost = HostWindow::create (editorWidth, editorHeight, error, 0, editorHeight + 20);
    ASSERT_NE (otherHost, nullptr) << error;

    const auto knob = feedbackKnob.getCentre();
    const juce::Point<int> awayFromControls { 350, 330 };
    int lost = 0, cases = 0;

    for (const bool openedAgain : { false, true })
    {
        for (const bool wheel : { false, true })
        {
            SCOPED_TRACE (std::string (wheel ? "a wheel notch" : "a flick and drag") + ", the other editor opened "
                          + (openedAgain ? "again" : "after this one"));
            ++cases;

            // The pointer rests in the other editor's window and does not
            // move until the gesture.
            otherHost->movePointer (awayFromControls.x, awayFromControls.y);

            auto instance = makeInstance(), other = makeInstance();
            open (*instance);
            ASSERT_TRUE (other->openEditor (otherHost->getId(), error)) << error;
            waitFor (100);

            if (openedAgain)
            {
                other->closeEditor();
                waitFor (50);
                ASSERT_TRUE (other->openEditor (otherHost->getId(), error)) << error;
                waitFor (100);
            }

            const auto before = instance->getParameter (feedbackParameter);
            const auto otherBefore = other->getParameter (feedbackParameter);
            other->getHost().log.clear();

            if (wheel)
            {
                host->movePointer (knob.x, knob.y);
                waitFor (150);
                host->turnWheel (true);
            }
            else
            {
                host->moveAndPress (knob.x, knob.y);

                for (int step = 1; step <= 10; ++step)
                {
                    host->movePointer (knob.x, knob.y - 6 * step);
                    waitFor (20);
                }

                host->pressButton (false);
            }

            if (stepsUntil ([&] { return instance->getParameter (feedbackParameter) > before; }) < 0)
            {
                ++lost;
                ADD_FAILURE() << "lost: the knob stayed at " << instance->getParameter (feedbackParameter);
            }

            waitFor (100);
            EXPECT_EQ (other->getParameter (feedbackParameter), otherBefore) << "the other editor's knob took it";
            EXPECT_TRUE (other->getHost().log.callsTo ("automation").empty()) << "the other instance told its host of a change";
        }
    }

    EXPECT_EQ (lost, 0) << "of " << cases << " gestures";
}
