// The built plug-in's editor in a host's X window, driven only through the
// library's exported entry and its record, as a Linux VST2 host drives it.
// Each test runs with an X server of its own.

#include "EditorHostSteps.h"
#include "PluginLibrary.h"

#include "tests/support/HostWindowTest.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <functional>
#include <string>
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

namespace
{
// The twelve knobs' parameters, left side, right side, Dry and Wet.
constexpr int knobParameters[] = { 0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 16, 17 };
constexpr int depthParameter = 1;

// On the linked page: the Depth L knob, its label, and the Randomize button.
const juce::Rectangle<int> depthKnob { 254, 210, 75, 76 };
const juce::Point<int> depthLabel { 291, 310 };
const juce::Point<int> randomizeButton { 573, 31 };
const juce::Point<int> invertButton { 53, 112 };

// A host that is slow, once, in its automation callback: the call the
// editor makes just before the user's next click or keys takes 60 ms, so
// that the editor's refresh tick falls due meanwhile.
struct SlowOnceHost
{
    explicit SlowOnceHost (Vst2Instance& plugin)
    {
        plugin.onAutomate = [this] (VstInt32, float)
        {
            if (armed.exchange (false))
                std::this_thread::sleep_for (std::chrono::milliseconds (60));
        };
    }

    std::atomic<bool> armed { false };
};

// A wheel notch on a knob, which the editor sends to the host at once: the
// slow call. The notch goes towards the middle, so it always moves.
void turnKnobSlowly (HostWindow& host, Vst2Instance& plugin, SlowOnceHost& slowHost,
                     juce::Rectangle<int> knob, int parameter)
{
    slowHost.armed = true;
    host.movePointer (knob.getCentreX(), knob.getCentreY());
    host.turnWheel (plugin.getParameter (parameter) < 0.5f);
}

void clickAt (HostWindow& host, juce::Point<int> at)
{
    host.movePointer (at.x, at.y);
    host.pressButton (true);
    host.pressButton (false);
}

// Idles until the plug-in has called the host, and then made no call for
// 150 ms.
void idleUntilQuiet (Vst2Instance& plugin)
{
    stepsUntil ([&] { return ! plugin.getCalls().empty(); }, &plugin);
    size_t seen = plugin.getCalls().size();

    for (int quiet = 0, step = 0; quiet < 15 && step < 300; ++step)
    {
        idleFor (10, { &plugin });
        const size_t now = plugin.getCalls().size();
        quiet = now == seen ? quiet + 1 : 0;
        seen = now;
    }
}

// The last value the host was sent for a parameter, NaN when none.
float lastAutomation (const std::vector<HostCallRecord>& calls, int parameter)
{
    float last = std::numeric_limits<float>::quiet_NaN();

    for (const auto& call : calls)
        if (call.opcode == audioMasterAutomate && call.index == parameter)
            last = call.opt;

    return last;
}
} // namespace

// Randomize's values reach the host through the slider's change notices. A
// refresh tick that ran before the notices put the old values back into the
// sliders, and the notices then sent the old values: the click was lost.
TEST_F (PluginEditor, EveryRandomizeClickReachesTheHostAndStaysWithASlowHost)
{
    auto plugin = createPluginInstance();
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    SlowOnceHost slowHost (*plugin);
    open (*plugin);

    constexpr int clicks = 60;
    int lostClicks = 0;

    for (int click = 0; click < clicks; ++click)
    {
        std::map<int, float> before;
        for (const int parameter : knobParameters)
            before[parameter] = plugin->getParameter (parameter);

        plugin->clearCalls();
        turnKnobSlowly (*host, *plugin, slowHost, depthKnob, depthParameter);
        clickAt (*host, randomizeButton);
        idleUntilQuiet (*plugin);

        const auto calls = plugin->getCalls();
        ASSERT_FALSE (calls.empty()) << click;
        ASSERT_EQ (calls.front().index, depthParameter) << "the wheel notch comes first";
        before[depthParameter] = calls.front().opt;

        // Each knob takes one of 101 values, so a few may keep theirs by
        // chance; a lost click leaves most of them as they were.
        int unchanged = 0;

        for (const int parameter : knobParameters)
        {
            const float now = plugin->getParameter (parameter);
            const float sent = lastAutomation (calls, parameter);

            if (now == before[parameter])
                ++unchanged;
            else
                EXPECT_EQ (now, sent) << "click " << click << ", parameter " << parameter;
        }

        lostClicks += unchanged >= 4 ? 1 : 0;
    }

    EXPECT_EQ (lostClicks, 0) << "of " << clicks << " clicks";

    // What was sent stays.
    std::vector<float> settled;
    for (const int parameter : knobParameters)
        settled.push_back (plugin->getParameter (parameter));

    idleFor (200, { plugin.get() });

    for (size_t i = 0; i < settled.size(); ++i)
        EXPECT_EQ (plugin->getParameter (knobParameters[i]), settled[i]) << knobParameters[i];

    plugin->closeEditor();
}

// A value typed into a knob's field reaches the slider through the same
// late notice, with the same race; a burst of keys makes it likelier.
TEST_F (PluginEditor, EveryTypedValueReachesTheHostAndStaysWithKeyBurstsAndASlowHost)
{
    auto plugin = createPluginInstance();
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    SlowOnceHost slowHost (*plugin);
    open (*plugin);

    constexpr int values = 40;
    int lostValues = 0;

    for (int i = 0; i < values; ++i)
    {
        // 10% to 88%, never the value the knob holds.
        const int percent = 10 + (i * 37) % 79;

        // A double click on the label opens its field.
        host->movePointer (depthLabel.x, depthLabel.y);
        host->pressButton (true);
        host->pressButton (false);
        host->pressButton (true);
        host->pressButton (false);
        idleFor (60, { plugin.get() });

        plugin->clearCalls();
        // The keys and Return come in one burst, and a wheel notch on
        // another knob right behind them meets the slow host.
        ASSERT_TRUE (host->typeBurst (std::to_string (percent) + "\n"));
        slowHost.armed = true;
        clickAt (*host, invertButton);
        idleUntilQuiet (*plugin);

        const float expected = (float) percent / 100.0f;
        const float now = plugin->getParameter (depthParameter);
        const float sent = lastAutomation (plugin->getCalls(), depthParameter);

        if (std::abs (now - expected) > 1.0e-6f || std::abs (sent - expected) > 1.0e-6f)
        {
            ++lostValues;
            ADD_FAILURE() << "typed " << percent << "%: the parameter is " << now << ", the host was last sent " << sent;
        }

        idleFor (100, { plugin.get() });
        EXPECT_EQ (plugin->getParameter (depthParameter), now) << "typed " << percent << "%";
    }

    EXPECT_EQ (lostValues, 0) << "of " << values << " typed values";
    plugin->closeEditor();
}
