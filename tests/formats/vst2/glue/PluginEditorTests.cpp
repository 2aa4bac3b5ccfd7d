// The built plug-in's editor in a host's X window, driven only through the
// library's exported entry and its record, as a Linux VST2 host drives it.
// Each test runs with an X server of its own.

#include "EditorHostSteps.h"
#include "PluginLibrary.h"

#include "tests/support/HostWindowTest.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace EditorHostSteps;

namespace
{
constexpr int editorWidth = 700, editorHeight = 340;

// The Feedback L knob's picture, on the linked page (the default).
const juce::Rectangle<int> feedbackKnob { 401, 210, 75, 76 };
constexpr int feedbackParameter = 4;

class PluginEditor : public HostWindowTest
{
protected:
    PluginEditor() : HostWindowTest (editorWidth, editorHeight) {}

    // Opens the editor in the host's window and lets it paint.
    void open (Vst2Instance& plugin)
    {
        ASSERT_TRUE (plugin.openEditor (host->getIdAsPointer()));
        idleFor (150, { &plugin });
    }
};
} // namespace

TEST_F (PluginEditor, Opens700By340ChildAndClosesIt)
{
    auto plugin = createPluginInstance();
    EXPECT_EQ (plugin->getEffect()->flags & effFlagsHasEditor, effFlagsHasEditor);

    int width = 0, height = 0;
    ASSERT_TRUE (plugin->getEditorSize (width, height));
    EXPECT_EQ (width, editorWidth);
    EXPECT_EQ (height, editorHeight);

    const int viewableBefore = HostWindow::countViewableWindows();
    ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));

    const auto children = host->getChildren();
    ASSERT_EQ (children.size(), 1u);
    EXPECT_EQ (children[0].width, editorWidth);
    EXPECT_EQ (children[0].height, editorHeight);
    EXPECT_EQ (children[0].x, 0);
    EXPECT_EQ (children[0].y, 0);
    EXPECT_TRUE (children[0].mapped);

    idleFor (150, { plugin.get() });
    const auto picture = host->capture();
    writePng (picture, QUORLIN_SCREENSHOT_DIR "/vst2-editor-in-host-window.png");

    // Something was drawn: the window is not one flat colour.
    EXPECT_GT (differenceBetween (picture, juce::Image (juce::Image::RGB, editorWidth, editorHeight, true)), 0.5);

    plugin->closeEditor();
    EXPECT_TRUE (host->getChildren().empty());
    EXPECT_FALSE (host->windowExists (children[0].id));
    EXPECT_EQ (HostWindow::countViewableWindows(), viewableBefore);
}

TEST_F (PluginEditor, FiftyOpeningsLeaveNoWindowColormapOrMemoryBehind)
{
    auto plugin = createPluginInstance();
    const int viewableBefore = HostWindow::countViewableWindows();

    auto cycle = [&] (int n)
    {
        ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer())) << n;
        const auto children = host->getChildren();
        ASSERT_EQ (children.size(), 1u) << n;

        idleFor (30, { plugin.get() });
        plugin->closeEditor();

        ASSERT_TRUE (host->getChildren().empty()) << n;
        ASSERT_FALSE (host->windowExists (children[0].id)) << n;
        ASSERT_FALSE (children[0].colormap != 0 && HostWindow::colormapExists (children[0].colormap)) << n;
    };

    // An editor's images alone take megabytes: fifty lost editors would show.
    EXPECT_LT (residentGrowthOver (50, cycle), 16 * 1024);
    EXPECT_EQ (HostWindow::countViewableWindows(), viewableBefore);
}

TEST_F (PluginEditor, HostAutomationShowsOnTheKnobWithinAFewIdlesAndNothingGoesBack)
{
    auto plugin = createPluginInstance();
    open (*plugin);
    const auto before = host->capture();
    plugin->clearCalls();

    plugin->setParameter (feedbackParameter, 0.95f);
    const int steps = stepsUntil ([&] { return differenceBetween (before, host->capture(), feedbackKnob) > 0.02; }, plugin.get());

    EXPECT_GE (steps, 0) << "the knob never moved";
    EXPECT_LE (steps, 10);

    idleFor (100, { plugin.get() });
    EXPECT_EQ (plugin->countCalls (audioMasterAutomate), 0);
    EXPECT_EQ (plugin->countCalls (audioMasterBeginEdit), 0);
    EXPECT_EQ (plugin->countCalls (audioMasterEndEdit), 0);

    plugin->closeEditor();
}

TEST_F (PluginEditor, FollowsAutomationInAHostThatNeverCallsIdle)
{
    auto plugin = createPluginInstance();
    ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    const auto before = host->capture();

    plugin->setParameter (feedbackParameter, 0.05f);
    EXPECT_GE (stepsUntil ([&] { return differenceBetween (before, host->capture(), feedbackKnob) > 0.02; }, nullptr), 0);

    plugin->closeEditor();
}

TEST_F (PluginEditor, AKnobDraggedWithThePointerReachesTheHostAsOneGesture)
{
    auto plugin = createPluginInstance();
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    open (*plugin);
    plugin->clearCalls();

    // Upwards turns a knob up.
    const auto centre = feedbackKnob.getCentre();
    drag (*host, *plugin, centre, centre.translated (0, -60));
    EXPECT_GE (stepsUntil ([&] { return plugin->countCalls (audioMasterEndEdit) > 0; }, plugin.get()), 0);

    const auto calls = plugin->getCalls();
    expectOneGesture (calls, feedbackParameter);
    ASSERT_GE (calls.size(), 3u);
    EXPECT_GT (plugin->getParameter (feedbackParameter), 0.5f);
    EXPECT_EQ (calls[calls.size() - 2].opt, plugin->getParameter (feedbackParameter));

    plugin->closeEditor();
}

TEST_F (PluginEditor, ClosingTheInstanceWithItsEditorOpen)
{
    auto plugin = createPluginInstance();
    open (*plugin);

    plugin->close();
    EXPECT_TRUE (host->getChildren().empty());
}

TEST_F (PluginEditor, TwoInstancesWithTwoEditorsAtOnce)
{
    std::string error;
    auto secondHost = HostWindow::create (editorWidth, editorHeight, error, 0, editorHeight + 20);
    ASSERT_NE (secondHost, nullptr) << error;

    auto first = createPluginInstance(), second = createPluginInstance();
    ASSERT_TRUE (first->openEditor (host->getIdAsPointer()));
    ASSERT_TRUE (second->openEditor (secondHost->getIdAsPointer()));
    idleFor (150, { first.get(), second.get() });
    EXPECT_EQ (differenceBetween (host->capture(), secondHost->capture(), feedbackKnob), 0.0);

    // Automation of one shows on its own editor only.
    second->setParameter (feedbackParameter, 1.0f);
    EXPECT_GE (stepsUntil ([&] { return differenceBetween (host->capture(), secondHost->capture(), feedbackKnob) > 0.02; },
                           second.get()),
               0);

    first->closeEditor();
    idleFor (50, { second.get() });
    EXPECT_TRUE (host->getChildren().empty());
    EXPECT_EQ (secondHost->getChildren().size(), 1u);

    second.reset();
    EXPECT_TRUE (secondHost->getChildren().empty());
}

TEST_F (PluginEditor, BadEditorCallsAreAnsweredAndHarmless)
{
    auto plugin = createPluginInstance();
    makeBadEditorCalls (*plugin, *host);

    plugin->closeEditor();
    EXPECT_EQ (plugin->dispatch (effEditClose), 0);
    EXPECT_EQ (plugin->dispatch (effEditIdle), 0);
    EXPECT_TRUE (host->getChildren().empty());
}
