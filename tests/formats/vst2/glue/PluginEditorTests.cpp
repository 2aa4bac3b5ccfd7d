// The built plug-in's editor in a host's X window, driven only through the
// library's exported entry and its record, as a Linux VST2 host drives it.
// Each test runs with an X server of its own.

#include "PluginLibrary.h"

#include "tests/support/EditorHostSteps.h"
#include "tests/support/HostWindowTest.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace EditorHostSteps;

namespace
{
constexpr int editorWidth = 700, editorHeight = 340;

// The Feedback L knob's picture, on the linked page (the default).
const juce::Rectangle<int> feedbackKnob { 401, 210, 75, 76 };
constexpr int feedbackParameter = 4;

// Header buttons at their centres, and the Save button of the preset name
// window, which lies centred over the editor.
constexpr juce::Point<int> saveButton { 486, 31 }, deleteButton { 525, 31 }, nameWindowSaveButton { 411, 199 };

juce::File presetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Music/Audio Music Apps/Tarnwick/Presets/Quorlin2");
}

// The preset a new instance loads and its editor shows.
juce::File writeDefaultPreset (const juce::String& content)
{
    const auto file = presetFolder().getChildFile ("01 - Default.atp");
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (content));
    return file;
}

// A spot of the background, where no tooltip shows.
constexpr juce::Point<int> awayFromControls { 350, 330 };

// A click as a person makes it, the host idling throughout; then the pointer
// moves off, so that no tooltip window comes up to be taken for a box.
void click (HostWindow& host, Vst2Instance& plugin, juce::Point<int> at)
{
    host.movePointer (at.x, at.y);
    idleFor (50, { &plugin });
    host.pressButton (true);
    idleFor (30, { &plugin });
    host.pressButton (false);
    host.movePointer (awayFromControls.x, awayFromControls.y);
}

using Milliseconds = std::chrono::duration<double, std::milli>;

// Idles at a host's cadence until the condition holds or the time is up;
// the longest single idle call.
Milliseconds idleTiming (Vst2Instance& plugin, int milliseconds, const std::function<bool()>& until = {})
{
    Milliseconds longest {};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    while (std::chrono::steady_clock::now() < end && ! (until != nullptr && until()))
    {
        const auto start = std::chrono::steady_clock::now();
        plugin.idleEditor();
        longest = std::max (longest, Milliseconds (std::chrono::steady_clock::now() - start));
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return longest;
}

// Presses a key after a while unless called off first: a box that holds the
// host's thread in a modal loop is then answered, and the test goes on to
// report how long the host waited.
class KeyAfter
{
public:
    KeyAfter (const char* key, int milliseconds)
        : thread ([this, key, milliseconds]
                  {
                      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

                      while (! calledOff && std::chrono::steady_clock::now() < end)
                          std::this_thread::sleep_for (std::chrono::milliseconds (10));

                      if (! calledOff)
                          HostWindow::pressKey (key);
                  })
    {
    }

    ~KeyAfter()
    {
        calledOff = true;
        thread.join();
    }

private:
    std::atomic<bool> calledOff { false };
    std::thread thread;
};

// The clicks that bring up each of the editor's confirmation boxes for the
// preset shown, and bring it up again after a Cancel (which leaves the
// preset name window open).
struct Question
{
    const char* what;
    std::vector<juce::Point<int>> clicks, clicksAfterCancel;
};

const Question questions[] {
    { "Delete", { deleteButton }, { deleteButton } },
    { "Overwrite", { saveButton, nameWindowSaveButton }, { nameWindowSaveButton } },
};

class Vst2PluginEditor : public HostWindowTest
{
protected:
    Vst2PluginEditor() : HostWindowTest (editorWidth, editorHeight) {}

    // Opens the editor in the host's window and lets it paint.
    void open (Vst2Instance& plugin)
    {
        ASSERT_TRUE (plugin.openEditor (host->getIdAsPointer()));
        idleFor (150, { &plugin });
    }
};
} // namespace

TEST_F (Vst2PluginEditor, Opens700By340ChildAndClosesIt)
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

TEST_F (Vst2PluginEditor, FiftyOpeningsLeaveNoWindowColormapOrMemoryBehind)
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

TEST_F (Vst2PluginEditor, HostAutomationShowsOnTheKnobWithinAFewIdlesAndNothingGoesBack)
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

TEST_F (Vst2PluginEditor, FollowsAutomationInAHostThatNeverCallsIdle)
{
    auto plugin = createPluginInstance();
    ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    const auto before = host->capture();

    plugin->setParameter (feedbackParameter, 0.05f);
    EXPECT_GE (stepsUntil ([&] { return differenceBetween (before, host->capture(), feedbackKnob) > 0.02; }, nullptr), 0);

    plugin->closeEditor();
}

TEST_F (Vst2PluginEditor, AKnobDraggedWithThePointerReachesTheHostAsOneGesture)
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

TEST_F (Vst2PluginEditor, ClosingTheInstanceWithItsEditorOpen)
{
    auto plugin = createPluginInstance();
    open (*plugin);

    plugin->close();
    EXPECT_TRUE (host->getChildren().empty());
}

TEST_F (Vst2PluginEditor, TwoInstancesWithTwoEditorsAtOnce)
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

TEST_F (Vst2PluginEditor, BadEditorCallsAreAnsweredAndHarmless)
{
    auto plugin = createPluginInstance();
    makeBadEditorCalls (*plugin, *host);

    plugin->closeEditor();
    EXPECT_EQ (plugin->dispatch (effEditClose), 0);
    EXPECT_EQ (plugin->dispatch (effEditIdle), 0);
    EXPECT_TRUE (host->getChildren().empty());
}

// Delete and Overwrite ask first. The box must not hold the host: its idle
// calls and effEditClose return at once while the box is up, and closing the
// editor takes the box down unanswered.
TEST_F (Vst2PluginEditor, AConfirmationBoxLeavesTheHostsCallsFreeAndGoesWithTheEditor)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";

    for (const auto& question : questions)
    {
        SCOPED_TRACE (question.what);
        const auto preset = writeDefaultPreset ("<Quorlin2_SETTINGS Limiter=\"0\" Page=\"2\"/>");
        const auto content = preset.loadFileAsString();
        auto plugin = createPluginInstance();
        const int viewableBefore = HostWindow::countViewableWindows();
        open (*plugin);
        const int viewableWithEditor = HostWindow::countViewableWindows();

        Milliseconds longestIdle {}, closing {};
        bool boxShown = false;
        {
            const KeyAfter escape ("Escape", 3000);

            for (const auto at : question.clicks)
            {
                click (*host, *plugin, at);
                longestIdle = std::max (longestIdle, idleTiming (*plugin, 150));
            }

            const auto boxIsUp = [&] { return HostWindow::countViewableWindows() > viewableWithEditor; };
            longestIdle = std::max (longestIdle, idleTiming (*plugin, 2000, boxIsUp));
            boxShown = boxIsUp();
            longestIdle = std::max (longestIdle, idleTiming (*plugin, 300));

            const auto start = std::chrono::steady_clock::now();
            plugin->closeEditor();
            closing = std::chrono::steady_clock::now() - start;
        }

        EXPECT_TRUE (boxShown);
        EXPECT_LT (longestIdle.count(), 250.0) << "the host's idle call waited for the box";
        EXPECT_LT (closing.count(), 500.0) << "effEditClose waited for the box";
        EXPECT_TRUE (host->getChildren().empty());
        EXPECT_EQ (HostWindow::countViewableWindows(), viewableBefore) << "a window was left behind";

        plugin.reset();
        EXPECT_TRUE (preset.existsAsFile());
        EXPECT_EQ (content, preset.loadFileAsString()) << "acted without a yes";
    }
}

// The box's answer comes from the user's keys: Escape changes nothing,
// Return does what was asked.
TEST_F (Vst2PluginEditor, AConfirmationBoxActsOnlyOnTheUsersYes)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    ::unsetenv ("XDG_DATA_HOME");   // the trash under the test's own HOME

    for (const auto& question : questions)
    {
        SCOPED_TRACE (question.what);
        const auto preset = writeDefaultPreset ("<Quorlin2_SETTINGS Limiter=\"0\" Page=\"2\"/>");
        const auto content = preset.loadFileAsString();
        auto plugin = createPluginInstance();
        open (*plugin);
        const int viewableWithEditor = HostWindow::countViewableWindows();
        const auto boxIsUp = [&] { return HostWindow::countViewableWindows() > viewableWithEditor; };
        const auto boxIsGone = [&] { return ! boxIsUp(); };

        for (const auto* key : { "Escape", "Return" })
        {
            SCOPED_TRACE (key);
            const KeyAfter rescue ("Escape", 5000);
            const bool yes = juce::String (key) == "Return";

            for (const auto at : yes ? question.clicksAfterCancel : question.clicks)
            {
                click (*host, *plugin, at);
                idleFor (150, { plugin.get() });
            }

            idleTiming (*plugin, 2000, boxIsUp);
            ASSERT_TRUE (boxIsUp());
            idleFor (200, { plugin.get() });

            // A loaded machine may show the box before it has the keyboard
            // focus, and the key then goes nowhere: press it again.
            for (int tries = 0; tries < 3 && boxIsUp(); ++tries)
            {
                ASSERT_TRUE (HostWindow::pressKey (key));
                idleTiming (*plugin, 2000, boxIsGone);
            }

            EXPECT_TRUE (boxIsGone());
            idleFor (200, { plugin.get() });

            const bool changed = ! preset.existsAsFile() || preset.loadFileAsString() != content;
            EXPECT_EQ (yes, changed);
        }

        plugin->closeEditor();
    }
}

// A right click, or a left click with ctrl held, asks for a button's menu:
// it never presses the button, and a header button has no menu, so nothing
// happens at all. Played through the X server, so that the framework's own
// focus and drag handling take part: the first press on a button gives it the
// keyboard focus, and a hand moves a pixel or two while it holds a button.
TEST_F (Vst2PluginEditor, AMenuClickOnAHeaderButtonPressesNothing)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    writeDefaultPreset ("<Quorlin2_SETTINGS RateL=\"0.25\" DepthL=\"0.75\"/>");
    ASSERT_TRUE (presetFolder().getChildFile ("02 - Other.atp").replaceWithText ("<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"0.125\"/>"));
    constexpr int bypassParameter = 18;

    struct HeaderButton
    {
        const char* name;
        juce::Point<int> centre;
    };

    const HeaderButton headerButtons[] {
        { "power", { 672, 24 } }, { "Random", { 573, 31 } }, { "previous", { 248, 25 } }, { "next", { 450, 25 } },
        { "Delete", deleteButton }, { "Save", saveButton }, { "logo", { 86, 21 } }, { "More", { 619, 31 } },
    };

    struct Gesture
    {
        const char* name;
        int button;
        bool withControl;
        juce::Point<int> moveWhileHeld;
    };

    // The first one finds the button without the keyboard focus.
    const Gesture gestures[] {
        { "right click", 3, false, {} },
        { "right click moving 2 px", 3, false, { 2, 1 } },
        { "ctrl-click", 1, true, {} },
        { "ctrl-click moving 3 px", 1, true, { 0, 3 } },
    };

    auto plugin = createPluginInstance();
    open (*plugin);
    host->movePointer (awayFromControls.x, awayFromControls.y);
    idleFor (200, { plugin.get() });
    const int viewable = HostWindow::countViewableWindows();

    for (const auto& button : headerButtons)
    {
        for (const auto& gesture : gestures)
        {
            SCOPED_TRACE (std::string (gesture.name) + " on " + button.name);
            plugin->clearCalls();
            const auto picture = host->capture();

            if (gesture.withControl)
                host->holdKey ("Control_L", true);

            host->movePointer (button.centre.x, button.centre.y);
            idleFor (30, { plugin.get() });
            host->pressButton (true, gesture.button);
            idleFor (30, { plugin.get() });

            if (gesture.moveWhileHeld != juce::Point<int>())
            {
                const auto to = button.centre + gesture.moveWhileHeld;
                host->movePointer (to.x, to.y);
                idleFor (30, { plugin.get() });
            }

            host->pressButton (false, gesture.button);

            if (gesture.withControl)
                host->holdKey ("Control_L", false);

            host->movePointer (awayFromControls.x, awayFromControls.y);
            idleFor (200, { plugin.get() });

            EXPECT_EQ (plugin->countCalls (audioMasterAutomate), 0) << "a parameter changed";
            EXPECT_EQ (HostWindow::countViewableWindows(), viewable) << "a box or menu came up";
            EXPECT_EQ (differenceBetween (picture, host->capture()), 0.0) << "the editor changed";
        }
    }

    // The same buttons do answer a plain click.
    EXPECT_EQ (plugin->getParameter (bypassParameter), 0.0f);
    click (*host, *plugin, headerButtons[0].centre);
    idleFor (100, { plugin.get() });
    EXPECT_EQ (plugin->getParameter (bypassParameter), 1.0f);

    plugin->clearCalls();
    click (*host, *plugin, headerButtons[3].centre);
    idleFor (200, { plugin.get() });
    EXPECT_GT (plugin->countCalls (audioMasterAutomate), 0) << "next loaded no preset";

    plugin->closeEditor();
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

// The calls as "opcode/index=value" for a failure message.
std::string describe (const std::vector<HostCallRecord>& calls)
{
    std::string text;

    for (const auto& call : calls)
        text += " " + std::to_string (call.opcode) + "/" + std::to_string (call.index) + "=" + std::to_string (call.opt);

    return text;
}
} // namespace

// Randomize's values reach the host through the slider's change notices. A
// refresh tick that ran before the notices put the old values back into the
// sliders, and the notices then sent the old values: the click was lost.
TEST_F (Vst2PluginEditor, EveryRandomizeClickReachesTheHostAndStaysWithASlowHost)
{
    auto plugin = createPluginInstance();
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    SlowOnceHost slowHost (*plugin);
    open (*plugin);

    constexpr int clicks = 60;
    int lostClicks = 0;

    // The randomizer has sent a value: any parameter but the wheel's.
    const auto randomized = [] (const std::vector<HostCallRecord>& calls)
    {
        return std::any_of (calls.begin(), calls.end(), [] (const HostCallRecord& call)
                            { return call.opcode == audioMasterAutomate && call.index != depthParameter; });
    };

    for (int click = 0; click < clicks; ++click)
    {
        std::map<int, float> before;
        for (const int parameter : knobParameters)
            before[parameter] = plugin->getParameter (parameter);

        plugin->clearCalls();
        turnKnobSlowly (*host, *plugin, slowHost, depthKnob, depthParameter);
        clickAt (*host, randomizeButton);

        // A loaded machine may deliver the click later than a quiet spell:
        // wait for the randomizer's first value, then for quiet.
        stepsUntil ([&] { return randomized (plugin->getCalls()); }, plugin.get());
        idleUntilQuiet (*plugin);

        const auto calls = plugin->getCalls();

        // Xlib may have read the click into its own queue while the
        // framework waited for a reply (its timers ask where the pointer
        // is); it must still be answered, without a further event.
        ASSERT_TRUE (randomized (calls)) << "click " << click << " was not answered:" << describe (calls);

        // The wheel notch's value, when it came, is what the randomizer
        // must change.
        if (calls.front().opcode == audioMasterAutomate && calls.front().index == depthParameter)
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
                EXPECT_EQ (now, sent) << "click " << click << ", parameter " << parameter << ":" << describe (calls);
        }

        if (unchanged >= 4)
        {
            ++lostClicks;
            ADD_FAILURE() << "click " << click << " left " << unchanged << " knobs unchanged:" << describe (calls);
        }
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
TEST_F (Vst2PluginEditor, EveryTypedValueReachesTheHostAndStaysWithKeyBurstsAndASlowHost)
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

namespace
{
constexpr int bypassParameter = 18;
const juce::Point<int> powerButton { 672, 24 };

// How the other editor came to lie above the one the gesture goes into, in
// the framework's stacking; or, the last case, did not.
enum class Before
{
    otherOpenedAfter,
    otherOpenedAgain,   // closed and opened again while this one stayed open
    otherClickedLast,   // on its power button, where the pointer then rests
    thisOpenedAfter
};

// What the user does in the editor the pointer comes into.
enum class Gesture
{
    flickAndClick,   // the move and the press reach the server together, a
                     // person's short hold, the release
    flickAndDrag,    // the same, then a drag upwards
    restAndWheel     // a move, a rest, and a wheel notch
};

struct TwoEditorCase
{
    const char* name;
    Before before;
    Gesture gesture;
};

// The parameters of an instance that the gestures move.
std::vector<float> gestureParameters (Vst2Instance& plugin)
{
    return { plugin.getParameter (bypassParameter), plugin.getParameter (feedbackParameter) };
}
} // namespace

// Two instances in one host share the framework's window system, which keeps
// one screen position for the host windows of all embedded editors, so that
// in its view the editors lie at one place and the one higher in its
// stacking covers the other. A pointer coming into the lower editor went to
// the higher one's control at that spot: a wheel notch went there, and so
// did a press that reached the framework with the move (after it had asked
// the server for the buttons, as opening an editor and clicking a button
// do), so the first click or drag in that editor was lost. Each gesture must
// reach its own editor's control and leave the other instance alone.
TEST_F (Vst2PluginEditor, AGestureReachesItsOwnEditorWithAnotherEditorOpen)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    writeDefaultPreset ("<Quorlin2_SETTINGS/>");

    // The other editor's host window lies below this one's.
    std::string error;
    auto otherHost = HostWindow::create (editorWidth, editorHeight, error, 0, editorHeight + 20);
    ASSERT_NE (otherHost, nullptr) << error;

    const std::pair<Before, const char*> befores[] {
        { Before::otherOpenedAfter, "the other editor opened after this one" },
        { Before::otherOpenedAgain, "the other editor opened again" },
        { Before::otherClickedLast, "the other editor clicked last" },
        { Before::thisOpenedAfter, "this editor opened after the other" },
    };
    const std::pair<Gesture, const char*> gestures[] {
        { Gesture::flickAndClick, "a flick and click on the power button" },
        { Gesture::flickAndDrag, "a flick and drag on the Feedback knob" },
        { Gesture::restAndWheel, "a wheel notch on the Feedback knob" },
    };

    const auto knob = feedbackKnob.getCentre();
    int lost = 0, cases = 0;

    for (const auto& [before, beforeName] : befores)
    {
        for (const auto& [gesture, gestureName] : gestures)
        {
            SCOPED_TRACE (std::string (gestureName) + ", " + beforeName);
            ++cases;

            // The pointer rests in the other editor's window and does not
            // move until the gesture.
            otherHost->movePointer (awayFromControls.x, awayFromControls.y);

            auto plugin = createPluginInstance(), other = createPluginInstance();
            const std::initializer_list<Vst2Instance*> both { plugin.get(), other.get() };
            const auto open = [&] (Vst2Instance& instance, HostWindow& window)
            {
                ASSERT_TRUE (instance.openEditor (window.getIdAsPointer()));
                idleFor (100, both);
            };

            if (before == Before::otherOpenedAfter || before == Before::otherOpenedAgain)
            {
                open (*plugin, *host);
                open (*other, *otherHost);
            }
            else
            {
                open (*other, *otherHost);
                open (*plugin, *host);
            }

            if (before == Before::otherOpenedAgain)
            {
                other->closeEditor();
                idleFor (50, both);
                open (*other, *otherHost);
            }

            if (before == Before::otherClickedLast)
            {
                otherHost->moveAndPress (powerButton.x, powerButton.y);
                idleFor (30, both);
                otherHost->pressButton (false);
                idleFor (100, both);
            }

            const auto parameter = gesture == Gesture::flickAndClick ? bypassParameter : feedbackParameter;
            const auto valueBefore = plugin->getParameter (parameter);
            const auto otherBefore = gestureParameters (*other);
            other->clearCalls();

            switch (gesture)
            {
                case Gesture::flickAndClick:
                    host->moveAndPress (powerButton.x, powerButton.y);
                    idleFor (30, both);
                    host->pressButton (false);
                    break;

                case Gesture::flickAndDrag:
                    host->moveAndPress (knob.x, knob.y);

                    for (int step = 1; step <= 10; ++step)
                    {
                        host->movePointer (knob.x, knob.y - 6 * step);
                        idleFor (20, both);
                    }

                    host->pressButton (false);
                    break;

                case Gesture::restAndWheel:
                    host->movePointer (knob.x, knob.y);
                    idleFor (150, both);
                    host->turnWheel (plugin->getParameter (parameter) < 0.5f);
                    break;
            }

            const auto reached = [&]
            {
                const auto now = plugin->getParameter (parameter);
                return gesture == Gesture::flickAndDrag ? now > valueBefore : now != valueBefore;
            };

            if (stepsUntil (reached, plugin.get()) < 0)
            {
                ++lost;
                ADD_FAILURE() << "lost: the parameter stayed at " << plugin->getParameter (parameter);
            }

            idleFor (100, both);
            EXPECT_EQ (gestureParameters (*other), otherBefore) << "the other editor's control took it";
            EXPECT_EQ (other->countCalls (audioMasterAutomate), 0) << "the other instance told its host of a change";

            plugin->closeEditor();
            other->closeEditor();
        }
    }

    EXPECT_EQ (lost, 0) << "of " << cases << " gestures";
}

namespace
{
constexpr int syncParameter = 7;

// A knob of the linked page (the left set) or a mix fader, where a double
// click opens its field, and a value to start from: one of the knob's steps,
// for a synced Rate the lowest of a note's range (the knob's stop).
struct TypedKnob
{
    const char* name;
    int parameter;
    juce::Point<int> label;
    bool synced;
    float start;
};

const TypedKnob typedKnobs[] {
    { "Rate", 0, { 158, 310 }, false, 0.432f },
    { "synced Rate", 0, { 158, 310 }, true, (float) (6.0 / 13.0) },
    { "Depth", 1, { 291, 310 }, false, 0.604f },
    { "Phase", 2, { 158, 176 }, false, 0.334f },
    { "Stages", 3, { 438, 176 }, false, 0.412f },
    { "Feedback", 4, { 438, 310 }, false, 0.707f },
    { "Dry", 16, { 568, 305 }, false, 0.5f },
    { "Wet", 17, { 636, 305 }, false, 0.889f },
};

// Sets the knob's Sync and value as a host's automation does, and lets the
// editor follow.
void automateKnob (Vst2Instance& plugin, const TypedKnob& knob)
{
    plugin.setParameter (syncParameter, knob.synced ? 1.0f : 0.0f);
    plugin.setParameter (knob.parameter, knob.start);
    idleFor (100, { &plugin });
}

// Opens the knob's field with a double click on its label, which selects the
// text shown, and types the keys: '%' with shift held, '\b' Backspace, '\n'
// Return, '\x1b' Escape.
void typeIntoKnob (HostWindow& host, Vst2Instance& plugin, juce::Point<int> label, const std::string& keys)
{
    host.movePointer (label.x, label.y);
    idleFor (30, { &plugin });
    host.pressButton (true);
    host.pressButton (false);
    host.pressButton (true);
    host.pressButton (false);
    idleFor (80, { &plugin });

    for (const char key : keys)
    {
        const char* symbol = key == '%' ? "5" : key == '\b' ? "BackSpace" : key == '\x1b' ? "Escape" : nullptr;

        if (symbol == nullptr)
        {
            ASSERT_TRUE (host.typeBurst (std::string (1, key))) << key;
            continue;
        }

        if (key == '%')
            host.holdKey ("Shift_L", true);

        ASSERT_TRUE (host.holdKey (symbol, true));
        ASSERT_TRUE (host.holdKey (symbol, false));

        if (key == '%')
            host.holdKey ("Shift_L", false);
    }

    idleFor (150, { &plugin });
    host.movePointer (awayFromControls.x, awayFromControls.y);
    idleFor (50, { &plugin });
}

std::string shown (const std::string& keys)
{
    return juce::String (keys).replace ("\b", "<Backspace>").replace ("\n", "<Return>").replace ("\x1b", "<Escape>").toStdString();
}
} // namespace

// An emptied field, or a text without a number, read as 0: Depth at 60 %
// went to 0 %, "abc" set 0 dB on Dry. Such a text now leaves the knob's
// value as it is, exact to the bit, on every kind of knob, and sends the host
// no other value.
TEST_F (Vst2PluginEditor, ATypedTextWithoutANumberLeavesTheKnobsValue)
{
    auto plugin = createPluginInstance();
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    open (*plugin);

    int changed = 0, tried = 0;

    for (const auto& knob : typedKnobs)
    {
        for (const std::string keys : { "\b\n", "abc\n", "%\n", " \n" })
        {
            SCOPED_TRACE (std::string (knob.name) + ", typed " + shown (keys));
            automateKnob (*plugin, knob);
            ASSERT_EQ (plugin->getParameter (knob.parameter), knob.start);
            plugin->clearCalls();

            typeIntoKnob (*host, *plugin, knob.label, keys);
            ++tried;

            const float now = plugin->getParameter (knob.parameter);
            const float sent = lastAutomation (plugin->getCalls(), knob.parameter);

            if (now != knob.start)
            {
                ++changed;
                ADD_FAILURE() << "the value went from " << knob.start << " to " << now << " ("
                              << plugin->getText (effGetParamDisplay, knob.parameter) << ")";
            }

            EXPECT_TRUE (std::isnan (sent) || sent == knob.start) << "the host was sent " << sent;
        }
    }

    EXPECT_EQ (changed, 0) << "of " << tried << " texts without a number";
    plugin->closeEditor();
}

// What still reads as before: numbers with or without their unit and blanks,
// note names on a synced Rate; and Escape closes the field changing nothing.
TEST_F (Vst2PluginEditor, ValidTextsTypedIntoEachKindOfKnobStillSetTheirValue)
{
    auto plugin = createPluginInstance();
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    open (*plugin);

    struct Row
    {
        size_t knob;   // into typedKnobs
        const char* keys;
        const char* display;   // what the host then shows
    };

    const Row rows[] {
        { 0, "0.71\n", "0.71Hz" },
        { 0, "0.71hz\n", "0.71Hz" },
        { 1, "1/8\n", "1/8" },   // another note than the 1/4 it starts on: the same one sends nothing
        { 1, "1 bar\n", "1 BAR" },
        { 2, "60\n", "60%" },
        { 2, "60 %\n", "60%" },
        { 2, " 3 \n", "3%" },
        { 3, "90\n", "90\xc2\xb0" },
        { 4, " 8 \n", "8" },
        { 5, "-50\n", "-50%" },
        { 5, "+25%\n", "+25%" },
        { 6, "-12.5db\n", "-12.5dB" },
        { 7, "+3\n", "+3.0dB" },
        { 7, "0\n", "0.0dB" },
    };

    for (const auto& row : rows)
    {
        const auto& knob = typedKnobs[row.knob];
        SCOPED_TRACE (std::string (knob.name) + ", typed " + shown (row.keys));
        automateKnob (*plugin, knob);
        plugin->clearCalls();

        typeIntoKnob (*host, *plugin, knob.label, row.keys);

        EXPECT_EQ (plugin->getText (effGetParamDisplay, knob.parameter), row.display);
        EXPECT_EQ (lastAutomation (plugin->getCalls(), knob.parameter), plugin->getParameter (knob.parameter))
            << "the host was not told";
    }

    // Escape: the typed text goes, and nothing with it.
    for (const auto& knob : typedKnobs)
    {
        SCOPED_TRACE (std::string (knob.name) + ", Escape");
        automateKnob (*plugin, knob);
        plugin->clearCalls();

        typeIntoKnob (*host, *plugin, knob.label, "12\x1b");

        EXPECT_EQ (plugin->getParameter (knob.parameter), knob.start);
        const float sent = lastAutomation (plugin->getCalls(), knob.parameter);
        EXPECT_TRUE (std::isnan (sent) || sent == knob.start) << "the host was sent " << sent;
    }

    plugin->closeEditor();
}

namespace
{
const juce::Rectangle<int> presetBoxArea { 263, 13, 174, 25 };
const juce::Point<int> previousButton { 248, 25 }, nextButton { 450, 25 };

// The host state as the plug-in gives it: the framework's binary XML.
std::unique_ptr<juce::XmlElement> stateOf (Vst2Instance& plugin)
{
    const auto chunk = plugin.getChunk();

    if (chunk.size() <= 9)
        return nullptr;

    return juce::XmlDocument::parse (juce::String::fromUTF8 (chunk.data() + 8, (int) chunk.size() - 9));
}

juce::String presetNameOf (Vst2Instance& plugin)
{
    const auto state = stateOf (plugin);
    return state != nullptr ? state->getStringAttribute ("Preset", "<none>") : "<no state>";
}

// A host restoring its project: the plug-in's own state with another preset
// name, which may have no file.
void restorePresetName (Vst2Instance& plugin, const juce::String& name)
{
    auto state = stateOf (plugin);
    ASSERT_NE (state, nullptr);
    state->setAttribute ("Preset", name);

    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (0);
    state->writeTo (out, juce::XmlElement::TextFormat().singleLine());
    out.writeByte (0);

    std::vector<char> chunk ((const char*) out.getData(), (const char*) out.getData() + out.getDataSize());
    const auto length = (uint32_t) chunk.size() - 9;
    std::memcpy (chunk.data() + 4, &length, sizeof (length));
    plugin.setChunk (chunk);
}

// Saves under a name typed into the preset name window, as a person does.
void saveAsTyped (HostWindow& host, Vst2Instance& plugin, const std::string& name)
{
    click (host, plugin, saveButton);
    idleFor (150, { &plugin });
    host.holdKey ("Control_L", true);
    host.typeBurst ("a");
    host.holdKey ("Control_L", false);
    ASSERT_TRUE (host.typeBurst (name + "\n"));
    idleFor (200, { &plugin });
}
} // namespace

// Previous from a name the list does not hold (a preset saved into a
// sub-folder, a name a host restored without its file) emptied the box,
// set the host state's Preset to "" and loaded nothing; Next went to the
// first preset wherever the name stood. Both now go to the neighbour in the
// list's name order and load it: the box, the state's Preset and the sound
// agree.
TEST_F (Vst2PluginEditor, PreviousAndNextFromANameNotInTheListLoadItsNeighbourInNameOrder)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    presetFolder().deleteRecursively();
    ASSERT_TRUE (presetFolder().createDirectory().wasOk());

    const std::map<juce::String, float> depths { { "01", 0.125f }, { "02", 0.25f }, { "04", 0.375f }, { "Pad", 0.625f } };

    for (const auto& [name, depth] : depths)
        ASSERT_TRUE (presetFolder().getChildFile (name + ".atp")
                         .replaceWithText ("<Quorlin2_SETTINGS RateL=\"0.25\" DepthL=\"" + juce::String (depth) + "\"/>"));

    // The box as it shows each preset's name, named by a host's state.
    std::map<juce::String, juce::Image> boxShowing;
    {
        auto plugin = createPluginInstance();
        open (*plugin);
        host->movePointer (awayFromControls.x, awayFromControls.y);

        for (const auto& entry : depths)
        {
            restorePresetName (*plugin, entry.first);
            idleFor (150, { plugin.get() });
            boxShowing[entry.first] = host->capture().getClippedImage (presetBoxArea).createCopy();
        }

        plugin->closeEditor();
    }

    struct Case
    {
        const char* name;
        bool saved;   // saved into a sub-folder from the editor, else restored by the host
        const char* previous;
        const char* next;
    };

    const Case cases[] {
        { "old/pad", true, "04", "Pad" },
        { "03", false, "02", "04" },
        { "zz", false, "Pad", "01" },             // past the end: round to the start
        { "01 - Default", false, "01", "02" },    // a new instance's, without its file
        { "", false, "Pad", "01" },               // a state naming none
    };

    int wrong = 0, tried = 0;

    for (const auto& c : cases)
    {
        for (const bool forward : { false, true })
        {
            SCOPED_TRACE (std::string (forward ? "Next" : "Previous") + " from \"" + c.name + "\"");
            presetFolder().getChildFile ("old").deleteRecursively();
            auto plugin = createPluginInstance();
            open (*plugin);

            if (c.saved)
                saveAsTyped (*host, *plugin, c.name);
            else
                restorePresetName (*plugin, c.name);

            idleFor (100, { plugin.get() });
            ASSERT_EQ (presetNameOf (*plugin), juce::String (c.name));

            click (*host, *plugin, forward ? nextButton : previousButton);
            stepsUntil ([&] { return presetNameOf (*plugin) != c.name; }, plugin.get());
            idleFor (200, { plugin.get() });

            const juce::String expected (forward ? c.next : c.previous);
            const auto now = presetNameOf (*plugin);
            const float depth = plugin->getParameter (depthParameter);
            const bool boxAgrees = differenceBetween (boxShowing[expected], host->capture().getClippedImage (presetBoxArea)) == 0.0;
            ++tried;

            if (now != expected || depth != depths.at (expected) || ! boxAgrees)
            {
                ++wrong;
                ADD_FAILURE() << "the state's Preset is \"" << now << "\" (expected \"" << expected << "\"), Depth L "
                              << depth << " (the preset's " << depths.at (expected) << "), the box "
                              << (boxAgrees ? "agrees" : "shows something else");
            }

            plugin->closeEditor();
        }
    }

    EXPECT_EQ (wrong, 0) << "of " << tried << " steps";
}

namespace
{
constexpr int rateParameter = 0, phaseParameter = 2, stagesParameter = 3, waveformParameter = 5,
              dryParameter = 16, wetParameter = 17;

// On the linked page: the knobs' faces (their labels left out), the faders'
// and the left waveform box.
const juce::Rectangle<int> rateFace { 121, 210, 75, 76 }, phaseFace { 121, 76, 75, 76 }, stagesFace { 401, 76, 75, 76 },
                           dryFace { 554, 119, 34, 168 }, wetFace { 622, 119, 34, 168 }, waveformBox { 247, 90, 87, 52 };

// The note a synced Rate plays.
int noteOf (float rate)
{
    return (int) (rate * 13.0f);
}

// The automation values the host got for a parameter, in order.
std::vector<float> automationOf (const std::vector<HostCallRecord>& calls, int parameter)
{
    std::vector<float> values;

    for (const auto& call : calls)
        if (call.opcode == audioMasterAutomate && call.index == parameter)
            values.push_back (call.opt);

    return values;
}

// How many values repeat the one sent before them, or the one the parameter
// held before the first.
int countRepeats (const std::vector<float>& sent, float before)
{
    int repeats = 0;

    for (const float value : sent)
    {
        repeats += value == before ? 1 : 0;
        before = value;
    }

    return repeats;
}

// A synced Rate (on the linked page, the left one) at a value from the host.
void setSyncedRate (HostWindow& host, Vst2Instance& plugin, float value)
{
    plugin.setParameter (syncParameter, 1.0f);
    plugin.setParameter (rateParameter, value);
    host.movePointer (awayFromControls.x, awayFromControls.y);
    idleFor (100, { &plugin });
}
} // namespace

// A click without movement on a knob whose value came from outside (host
// automation, a state) between two of its grid steps: the framework's press
// is a drag of no distance, which went through the knob's snapping and sent
// the snapped value: Stages 0.03226 (2 stages) became 0.032 (1 stage). A
// value on the grid as a float was sent again unchanged.
TEST_F (Vst2PluginEditor, APlainClickOnAKnobLeavesItsValueBitForBitAndSendsNoValue)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";

    struct Case
    {
        const char* name;
        int parameter;
        float value;
        bool synced;
        juce::Rectangle<int> face;
    };

    const Case cases[] {
        { "Stages", stagesParameter, 0.03226f, false, stagesFace },
        { "free Rate", rateParameter, 0.2505f, false, rateFace },
        { "Depth", depthParameter, 0.33333f, false, depthKnob },
        { "Depth on its grid", depthParameter, 0.333f, false, depthKnob },
        { "synced Rate", rateParameter, 0.9f, true, rateFace },
        { "Phase", phaseParameter, 0.1234567f, false, phaseFace },
        { "Feedback", feedbackParameter, 0.6666667f, false, feedbackKnob },
        { "Dry", dryParameter, 0.4567891f, false, dryFace },
        { "Wet", wetParameter, 0.7654321f, false, wetFace },
    };

    auto plugin = createPluginInstance();
    open (*plugin);
    int changedOrSent = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        plugin->setParameter (syncParameter, c.synced ? 1.0f : 0.0f);
        plugin->setParameter (c.parameter, c.value);
        host->movePointer (awayFromControls.x, awayFromControls.y);
        idleFor (150, { plugin.get() });
        const auto before = host->capture();
        plugin->clearCalls();

        click (*host, *plugin, c.face.getCentre());
        idleFor (200, { plugin.get() });

        const float now = plugin->getParameter (c.parameter);
        const int sent = plugin->countCalls (audioMasterAutomate);
        changedOrSent += now != c.value || sent != 0 ? 1 : 0;

        EXPECT_EQ (now, c.value);
        EXPECT_EQ (sent, 0) << describe (plugin->getCalls());
        EXPECT_EQ (differenceBetween (before, host->capture(), c.face), 0.0) << "the face changed";
    }

    EXPECT_EQ (changedOrSent, 0) << "of " << std::size (cases) << " clicks";

    // A double click still resets the knob to its default, and sends that.
    plugin->clearCalls();
    const auto at = depthKnob.getCentre();
    host->movePointer (at.x, at.y);
    idleFor (50, { plugin.get() });

    for (int press = 0; press < 2; ++press)
    {
        host->pressButton (true);
        idleFor (20, { plugin.get() });
        host->pressButton (false);
        idleFor (20, { plugin.get() });
    }

    host->movePointer (awayFromControls.x, awayFromControls.y);
    idleFor (200, { plugin.get() });
    EXPECT_EQ (plugin->getParameter (depthParameter), 0.5f);
    EXPECT_EQ (automationOf (plugin->getCalls(), depthParameter), std::vector<float> { 0.5f }) << describe (plugin->getCalls());

    plugin->closeEditor();
}

// A synced Rate moved to the lowest value of a note, and a drag went from
// there: 1 px down dropped a note, up took 20. The same distance each way
// now, from wherever in its note the value lies, and a hand's jitter of a
// pixel or two changes nothing; the face shows the note that plays.
TEST_F (Vst2PluginEditor, ASyncedRateDragChangesTheNoteAfterTheSameDistanceUpAndDown)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";

    struct Start
    {
        const char* name;
        float value;   // negative: one wheel notch up from 1/2T, where the knob puts 1/4
    };

    const Start starts[] {
        { "1/4 by a wheel notch", -1.0f },
        { "1/4 at its lowest value, as a state sets it", 6.0f / 13.0f },
        { "1/4 in the middle", 0.5f },
        { "1/4 near its top", 0.537f },
    };

    constexpr int note = 6;
    const auto centre = rateFace.getCentre();
    auto plugin = createPluginInstance();
    open (*plugin);

    const auto moveToStart = [&] (const Start& start)
    {
        if (start.value >= 0.0f)
        {
            setSyncedRate (*host, *plugin, start.value);
            return;
        }

        setSyncedRate (*host, *plugin, 5.5f / 13.0f);
        host->movePointer (centre.x, centre.y);
        idleFor (50, { plugin.get() });
        host->turnWheel (true);
        host->movePointer (awayFromControls.x, awayFromControls.y);
        idleFor (100, { plugin.get() });
    };

    for (const auto& start : starts)
    {
        SCOPED_TRACE (start.name);
        int distance[2] {};

        for (const bool up : { true, false })
        {
            SCOPED_TRACE (up ? "up" : "down");
            moveToStart (start);
            const float value = plugin->getParameter (rateParameter);
            ASSERT_EQ (noteOf (value), note);
            plugin->clearCalls();

            // A hand's jitter first, then on one pixel at a time until the
            // note changes; the refresh ticks run in between.
            host->movePointer (centre.x, centre.y);
            idleFor (50, { plugin.get() });
            host->pressButton (true);
            idleFor (30, { plugin.get() });

            for (const auto jitter : { juce::Point<int> (0, 1), { 1, 0 }, { 0, -2 }, { -2, 0 }, { 1, 1 }, { 0, 0 } })
            {
                host->movePointer (centre.x + jitter.x, centre.y + jitter.y);
                idleFor (30, { plugin.get() });
            }

            EXPECT_EQ (plugin->getParameter (rateParameter), value) << "the jitter moved the value";
            EXPECT_EQ (plugin->countCalls (audioMasterAutomate), 0) << describe (plugin->getCalls());

            int& moved = distance[up ? 0 : 1];

            for (int pixels = 1; pixels <= 40 && moved == 0; ++pixels)
            {
                host->movePointer (centre.x, centre.y + (up ? -pixels : pixels));
                idleFor (30, { plugin.get() });

                if (noteOf (plugin->getParameter (rateParameter)) != note)
                    moved = pixels;
            }

            host->pressButton (false);
            host->movePointer (awayFromControls.x, awayFromControls.y);
            idleFor (100, { plugin.get() });

            const int reached = noteOf (plugin->getParameter (rateParameter));
            EXPECT_EQ (reached, up ? note + 1 : note - 1);

            // The face shows the note that plays: as for a value the host
            // sets in that note.
            const auto shown = host->capture();
            plugin->setParameter (rateParameter, ((float) reached + 0.25f) / 13.0f);
            idleFor (100, { plugin.get() });
            EXPECT_EQ (differenceBetween (shown, host->capture(), rateFace), 0.0) << "the face shows another note";
        }

        EXPECT_GE (distance[0], 3) << "up " << distance[0] << " px";
        EXPECT_GE (distance[1], 3) << "down " << distance[1] << " px";
        EXPECT_LE (std::abs (distance[0] - distance[1]), 1) << "up " << distance[0] << " px, down " << distance[1] << " px";
    }

    plugin->closeEditor();
}

// Every note of a synced Rate is reached by a drag and by the wheel, both
// ways, and the host gets each value once: a drag over the 13 notes sent 27
// values, after each refresh tick the next move sent the one before again.
// A free knob held still between moves sent its value again the same way.
TEST_F (Vst2PluginEditor, EveryNoteIsReachedByDragAndWheelBothWaysAndEachValueIsSentOnce)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    auto plugin = createPluginInstance();
    open (*plugin);
    const auto centre = rateFace.getCentre();
    int repeats = 0, sent = 0;

    // A drag diagonally away from the press: 2 px of the knob's distance
    // (right and up count positive) a step, slowly enough for the ticks.
    for (const bool up : { true, false })
    {
        SCOPED_TRACE (up ? "drag up" : "drag down");
        setSyncedRate (*host, *plugin, up ? 0.0f : 1.0f);
        const float before = plugin->getParameter (rateParameter);

        // Past the end it stands at, a drag changes nothing.
        plugin->clearCalls();
        drag (*host, *plugin, centre, centre.translated (0, up ? 30 : -30));
        idleFor (100, { plugin.get() });
        EXPECT_EQ (plugin->getParameter (rateParameter), before);
        EXPECT_TRUE (automationOf (plugin->getCalls(), rateParameter).empty()) << describe (plugin->getCalls());
        plugin->clearCalls();

        std::vector<int> notes { noteOf (before) };
        host->movePointer (centre.x, centre.y);
        idleFor (50, { plugin.get() });
        host->pressButton (true);
        idleFor (30, { plugin.get() });

        for (int step = 1; step <= 135; ++step)
        {
            const int offset = up ? step : -step;
            host->movePointer (centre.x + offset, centre.y - offset);
            idleFor (30, { plugin.get() });

            const int now = noteOf (plugin->getParameter (rateParameter));

            if (now != notes.back())
                notes.push_back (now);
        }

        host->pressButton (false);
        host->movePointer (awayFromControls.x, awayFromControls.y);
        idleFor (100, { plugin.get() });

        std::vector<int> expected;
        for (int n = 0; n <= 13; ++n)
            expected.push_back (up ? n : 13 - n);

        EXPECT_EQ (notes, expected);

        const auto calls = plugin->getCalls();
        const auto values = automationOf (calls, rateParameter);
        expectOneGesture (calls, rateParameter);
        EXPECT_EQ (values.size(), 13u) << describe (calls);
        repeats += countRepeats (values, before);
        sent += (int) values.size();
    }

    // Notch by notch, one note each, and nothing past the ends.
    for (const bool up : { true, false })
    {
        SCOPED_TRACE (up ? "wheel up" : "wheel down");
        setSyncedRate (*host, *plugin, up ? 0.0f : 1.0f);
        const float before = plugin->getParameter (rateParameter);
        host->movePointer (centre.x, centre.y);
        idleFor (50, { plugin.get() });
        plugin->clearCalls();

        for (int notch = 1; notch <= 14; ++notch)
        {
            host->turnWheel (up);
            idleFor (50, { plugin.get() });
            const int expected = up ? std::min (notch, 13) : std::max (13 - notch, 0);
            EXPECT_EQ (noteOf (plugin->getParameter (rateParameter)), expected) << "notch " << notch;
        }

        const auto values = automationOf (plugin->getCalls(), rateParameter);
        EXPECT_EQ (values.size(), 13u) << describe (plugin->getCalls());
        repeats += countRepeats (values, before);
        sent += (int) values.size();
        host->movePointer (awayFromControls.x, awayFromControls.y);
    }

    // A free knob: up 5 px, then held at that distance while the pointer
    // wanders along it and the ticks run.
    {
        SCOPED_TRACE ("Depth");
        plugin->setParameter (depthParameter, 0.5f);
        idleFor (100, { plugin.get() });
        const auto depthCentre = depthKnob.getCentre();
        plugin->clearCalls();

        host->movePointer (depthCentre.x, depthCentre.y);
        idleFor (50, { plugin.get() });
        host->pressButton (true);
        idleFor (30, { plugin.get() });

        for (const int along : { 0, 1, 2, 3, 4, 5 })
        {
            host->movePointer (depthCentre.x + along, depthCentre.y - 5 + along);
            idleFor (40, { plugin.get() });
        }

        host->pressButton (false);
        host->movePointer (awayFromControls.x, awayFromControls.y);
        idleFor (100, { plugin.get() });

        const auto values = automationOf (plugin->getCalls(), depthParameter);
        EXPECT_EQ (values.size(), 1u) << describe (plugin->getCalls());
        EXPECT_GT (plugin->getParameter (depthParameter), 0.5f);
        repeats += countRepeats (values, 0.5f);
        sent += (int) values.size();
    }

    EXPECT_EQ (repeats, 0) << "of " << sent << " values sent";
    plugin->closeEditor();
}

// A quick right click (press and release arrive together, as on a busy
// message thread) was read by the buttons held once the press was handled,
// which were none: on a knob it started a drag, a gesture went to the host
// and no menu opened; on a waveform box its waveform list opened instead of
// the lock menu. Beside it: a slow right click, one that moves while held
// after a drag on the same control, and ctrl-clicks.
TEST_F (Vst2PluginEditor, AQuickRightClickOnAKnobOrAWaveformBoxOpensItsLockMenu)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";

    struct Target
    {
        const char* name;
        juce::Point<int> at;
        int parameter;
        bool isKnob;
    };

    const Target targets[] {
        { "Depth", depthKnob.getCentre(), depthParameter, true },
        { "Stages", stagesFace.getCentre(), stagesParameter, true },
        { "synced Rate", rateFace.getCentre(), rateParameter, true },
        { "Dry", dryFace.getCentre(), dryParameter, true },
        { "waveform box", waveformBox.getCentre(), waveformParameter, false },
    };

    enum class Gesture { slow, slowMoving, quick, quickWithControl, slowWithControl };
    const std::pair<Gesture, const char*> gestures[] {
        { Gesture::slow, "slow right click" },
        { Gesture::quick, "quick right click" },
        { Gesture::slowMoving, "slow right click moving 3 px up" },
        { Gesture::quickWithControl, "quick ctrl-click" },
        { Gesture::slowWithControl, "slow ctrl-click" },
    };

    auto plugin = createPluginInstance();
    open (*plugin);
    plugin->setParameter (syncParameter, 1.0f);
    host->movePointer (awayFromControls.x, awayFromControls.y);
    idleFor (200, { plugin.get() });
    const auto windowsWithoutMenu = HostWindow::getViewableWindows();

    // The sizes of the windows that came up: the menu, if any.
    const auto newWindows = [&]
    {
        stepsUntil ([&] { return HostWindow::getViewableWindows().size() > windowsWithoutMenu.size(); }, plugin.get());
        idleFor (100, { plugin.get() });
        std::vector<juce::Point<int>> sizes;

        for (const auto& window : HostWindow::getViewableWindows())
            if (std::find (windowsWithoutMenu.begin(), windowsWithoutMenu.end(), window) == windowsWithoutMenu.end())
                sizes.emplace_back (window.getWidth(), window.getHeight());

        return sizes;
    };

    const auto dismissMenu = [&]
    {
        click (*host, *plugin, awayFromControls);
        stepsUntil ([&] { return HostWindow::getViewableWindows().size() == windowsWithoutMenu.size(); }, plugin.get());
        idleFor (100, { plugin.get() });
    };

    // The lock menu, as a slow right click on a waveform box opens it, and the
    // box's waveform list, as a left click opens it.
    click (*host, *plugin, waveformBox.getCentre());
    const auto waveformList = newWindows();
    dismissMenu();

    host->movePointer (waveformBox.getCentreX(), waveformBox.getCentreY());
    idleFor (50, { plugin.get() });
    host->pressButton (true, 3);
    idleFor (30, { plugin.get() });
    host->pressButton (false, 3);
    const auto lockMenu = newWindows();
    dismissMenu();

    ASSERT_EQ (lockMenu.size(), 1u);
    ASSERT_EQ (waveformList.size(), 1u);
    ASSERT_NE (lockMenu, waveformList);

    int misread = 0, attempts = 0;

    for (const auto& target : targets)
    {
        // A drag first, which the menu presses after it must not take up again.
        if (target.isKnob)
        {
            SCOPED_TRACE (std::string ("drag on ") + target.name);
            const float before = plugin->getParameter (target.parameter);
            plugin->clearCalls();
            drag (*host, *plugin, target.at, target.at.translated (0, -30));
            host->movePointer (awayFromControls.x, awayFromControls.y);
            idleFor (100, { plugin.get() });
            expectOneGesture (plugin->getCalls(), target.parameter);
            EXPECT_GT (plugin->getParameter (target.parameter), before);
        }

        for (const auto& [gesture, gestureName] : gestures)
        {
            SCOPED_TRACE (std::string (gestureName) + " on " + target.name);
            const float before = plugin->getParameter (target.parameter);
            plugin->clearCalls();

            const bool withControl = gesture == Gesture::quickWithControl || gesture == Gesture::slowWithControl;
            const int button = withControl ? 1 : 3;

            host->movePointer (target.at.x, target.at.y);
            idleFor (50, { plugin.get() });

            if (withControl)
                host->holdKey ("Control_L", true);

            host->pressButton (true, button);
            std::vector<juce::Point<int>> opened;

            if (gesture == Gesture::quick || gesture == Gesture::quickWithControl)
            {
                host->pressButton (false, button);
                opened = newWindows();
            }
            else
            {
                idleFor (30, { plugin.get() });

                if (gesture == Gesture::slowMoving)
                {
                    for (int pixels = 1; pixels <= 3; ++pixels)
                    {
                        host->movePointer (target.at.x, target.at.y - pixels);
                        idleFor (30, { plugin.get() });
                    }
                }

                // Looked for while held: a menu held open for more than a
                // moment closes when the button is let go away from it.
                opened = newWindows();
                host->pressButton (false, button);
            }

            if (withControl)
                host->holdKey ("Control_L", false);
            ++attempts;
            misread += opened != lockMenu ? 1 : 0;
            EXPECT_EQ (opened, lockMenu) << (opened.empty() ? "no menu" : opened == waveformList ? "the waveform list" : "another window");
            EXPECT_TRUE (plugin->getCalls().empty()) << describe (plugin->getCalls());
            dismissMenu();

            EXPECT_EQ (plugin->getParameter (target.parameter), before);
        }
    }

    EXPECT_EQ (misread, 0) << "of " << attempts << " menu clicks";
    plugin->closeEditor();
}

namespace
{
const juce::Point<int> stagesKnobCentre { 438, 114 };

// What came just before the user's next gesture: each asked the X server
// where the mouse buttons stood, or did not.
enum class Earlier
{
    editorOpened,
    clickOnAButton,
    clickOnAKnob
};

struct PassOverCase
{
    const char* name;
    Earlier before;
};
} // namespace

// A pointer that passes over a knob on its way to a button, and presses it
// before the editor has read the moves (a busy message thread, a slow host
// idle): when something had asked the X server for the mouse buttons since
// the last move, the framework read the now-held button into the old move
// over the knob, pressed the knob there and dragged it to the button. A
// randomize click moved Depth to 1.0 that way, a bypass click turned a knob.
TEST_F (Vst2PluginEditor, AClickAfterPassingOverAKnobTurnsNoKnob)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";

    const PassOverCase cases[] {
        { "editor just opened", Earlier::editorOpened },
        { "a click on the invert button", Earlier::clickOnAButton },
        { "a click on the Stages knob", Earlier::clickOnAKnob },
    };

    int turned = 0, tried = 0;

    for (int round = 0; round < 2; ++round)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto plugin = createPluginInstance();
            plugin->setParameter (depthParameter, 0.25f);
            plugin->setParameter (bypassParameter, 0.0f);
            host->movePointer (awayFromControls.x, awayFromControls.y);
            open (*plugin);

            idleFor (300, { plugin.get() });
            plugin->clearCalls();

            // The earlier gesture, and then the moves and the press, all
            // before the editor looks: a busy message thread or a slow host
            // idle. The button is held as a person holds it, the editor
            // catching up meanwhile.
            switch (c.before)
            {
                case Earlier::editorOpened:
                    break;
                case Earlier::clickOnAButton:
                    clickAt (*host, invertButton);
                    break;
                case Earlier::clickOnAKnob:
                    clickAt (*host, stagesKnobCentre);
                    break;
            }

            host->movePointer (depthKnob.getCentreX(), depthKnob.getCentreY());
            host->movePointer (powerButton.x, powerButton.y);
            host->pressButton (true);
            idleFor (80, { plugin.get() });
            host->pressButton (false);
            idleFor (200, { plugin.get() });
            ++tried;

            const auto calls = plugin->getCalls();

            if (plugin->getParameter (depthParameter) != 0.25f || ! std::isnan (lastAutomation (calls, depthParameter)))
            {
                ++turned;
                ADD_FAILURE() << "Depth went from 0.25 to " << plugin->getParameter (depthParameter) << ";" << describe (calls);
            }

            EXPECT_EQ (plugin->getParameter (bypassParameter), 1.0f) << "the click did not reach the power button";
            plugin->closeEditor();
        }
    }

    EXPECT_EQ (turned, 0) << "of " << tried << " clicks turned the knob passed over";
}

namespace
{
// The Feedback knob's value label, below its face: the knob's name while the
// pointer is elsewhere, its value while the pointer rests on the knob.
const juce::Rectangle<int> feedbackLabel { 396, 296, 85, 26 };

// Where the drag cut short by the editor's closing was: its own editor, or
// another instance's editor open beside it.
enum class Next
{
    sameEditorOpenedAgain,
    otherEditor
};

// What the user does first there.
enum class FirstGesture
{
    wheel,             // the pointer comes onto a knob, two notches
    wheelWhereItRests, // two notches where the pointer was let go, over the
                       // knob of the editor opened again under it
    hover,             // the pointer comes to rest on a knob
    drag,              // a drag upwards on a knob
    rightClick,        // a right click on a knob: its lock menu
    passOverAndClick   // a click on the power button made before the editor
                       // reads the move over a knob on the way there
};

// Presses the left button on the knob and drags it part of the way up, the
// host idling as a user drags; the button stays held.
void holdADragOn (HostWindow& host, std::initializer_list<Vst2Instance*> idled, juce::Point<int> knob)
{
    host.movePointer (knob.x, knob.y);
    idleFor (50, idled);
    host.pressButton (true);
    idleFor (50, idled);

    for (int step = 1; step <= 3; ++step)
    {
        host.movePointer (knob.x, knob.y - 6 * step);
        idleFor (20, idled);
    }
}
} // namespace

// The host closes an editor while the left button is held on a knob, and the
// button is let go with no editor there to see it. The framework kept the
// button held in its own modifier state, so that in the editor opened again,
// and in any other editor open, a move was a drag of nothing: the wheel and
// hover went nowhere, and the first press was taken for the held button and
// sent the host nothing. Each first gesture must work.
TEST_F (Vst2PluginEditor, AnEditorClosedDuringADragLeavesTheNextEditorItsFirstGesture)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";

    std::string error;
    auto otherHost = HostWindow::create (editorWidth, editorHeight, error, 0, editorHeight + 20);
    ASSERT_NE (otherHost, nullptr) << error;

    const std::pair<Next, const char*> nexts[] {
        { Next::sameEditorOpenedAgain, "in the editor opened again" },
        { Next::otherEditor, "in another instance's editor" },
    };
    const std::pair<FirstGesture, const char*> firstGestures[] {
        { FirstGesture::wheel, "two wheel notches" },
        { FirstGesture::wheelWhereItRests, "two wheel notches without a move" },
        { FirstGesture::hover, "the pointer resting on a knob" },
        { FirstGesture::drag, "a drag" },
        { FirstGesture::rightClick, "a right click" },
        { FirstGesture::passOverAndClick, "a click after passing over a knob" },
    };

    const auto knob = feedbackKnob.getCentre();
    int lost = 0, cases = 0;

    for (const auto& [next, nextName] : nexts)
    {
        for (const auto& [gesture, gestureName] : firstGestures)
        {
            // Only the editor opened again can come up under a pointer at rest.
            if (gesture == FirstGesture::wheelWhereItRests && next != Next::sameEditorOpenedAgain)
                continue;

            SCOPED_TRACE (std::string (gestureName) + " " + nextName);
            ++cases;

            host->movePointer (awayFromControls.x, awayFromControls.y);
            auto plugin = createPluginInstance(), other = createPluginInstance();
            const std::initializer_list<Vst2Instance*> both { plugin.get(), other.get() };
            ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));

            if (next == Next::otherEditor)
            {
                ASSERT_TRUE (other->openEditor (otherHost->getIdAsPointer()));
            }

            idleFor (150, both);

            // The host closes the editor mid-drag; the button is let go with
            // no editor open there.
            holdADragOn (*host, both, knob);
            plugin->closeEditor();
            idleFor (50, both);
            host->pressButton (false);
            idleFor (50, both);

            if (gesture != FirstGesture::wheelWhereItRests)
                host->movePointer (awayFromControls.x, awayFromControls.y);

            if (next == Next::sameEditorOpenedAgain)
            {
                ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));
            }

            idleFor (150, both);

            auto& target = next == Next::sameEditorOpenedAgain ? *plugin : *other;
            auto& window = next == Next::sameEditorOpenedAgain ? *host : *otherHost;
            const float valueBefore = target.getParameter (feedbackParameter);
            const auto labelBefore = window.capture();
            target.clearCalls();
            bool tookIt = false;

            switch (gesture)
            {
                case FirstGesture::wheel:
                case FirstGesture::wheelWhereItRests:
                {
                    if (gesture == FirstGesture::wheel)
                    {
                        window.movePointer (knob.x, knob.y);
                        idleFor (150, both);
                    }

                    const bool up = valueBefore < 0.5f;
                    window.turnWheel (up);
                    idleFor (50, both);
                    window.turnWheel (up);
                    idleFor (100, both);

                    const auto sent = automationOf (target.getCalls(), feedbackParameter);
                    tookIt = sent.size() == 2 && target.getParameter (feedbackParameter) != valueBefore;
                    EXPECT_TRUE (tookIt) << "the value stayed at " << target.getParameter (feedbackParameter)
                                         << ";" << describe (target.getCalls());
                    break;
                }

                case FirstGesture::hover:
                    window.movePointer (knob.x, knob.y);
                    tookIt = stepsUntil ([&] { return differenceBetween (labelBefore, window.capture(), feedbackLabel) > 0.02; },
                                         &target)
                             >= 0;
                    EXPECT_TRUE (tookIt) << "the label still shows the knob's name";
                    EXPECT_TRUE (target.getCalls().empty()) << describe (target.getCalls());
                    break;

                case FirstGesture::drag:
                    drag (window, target, knob, knob.translated (0, -60));
                    stepsUntil ([&] { return target.countCalls (audioMasterEndEdit) > 0; }, &target);
                    idleFor (50, both);
                    tookIt = target.getParameter (feedbackParameter) > valueBefore;
                    EXPECT_TRUE (tookIt) << "the value stayed at " << target.getParameter (feedbackParameter);
                    expectOneGesture (target.getCalls(), feedbackParameter);
                    break;

                case FirstGesture::rightClick:
                {
                    const auto windowsBefore = HostWindow::getViewableWindows().size();
                    window.movePointer (knob.x, knob.y);
                    idleFor (50, both);
                    window.pressButton (true, 3);
                    tookIt = stepsUntil ([&] { return HostWindow::getViewableWindows().size() > windowsBefore; }, &target)
                             >= 0;
                    window.pressButton (false, 3);
                    EXPECT_TRUE (tookIt) << "no menu opened";
                    EXPECT_TRUE (target.getCalls().empty()) << describe (target.getCalls());

                    click (window, target, awayFromControls);
                    stepsUntil ([&] { return HostWindow::getViewableWindows().size() == windowsBefore; }, &target);
                    EXPECT_EQ (target.getParameter (feedbackParameter), valueBefore);
                    break;
                }

                case FirstGesture::passOverAndClick:
                {
                    const float bypassBefore = target.getParameter (bypassParameter);
                    window.movePointer (knob.x, knob.y);
                    window.movePointer (powerButton.x, powerButton.y);
                    window.pressButton (true);
                    idleFor (80, both);
                    window.pressButton (false);
                    tookIt = stepsUntil ([&] { return target.getParameter (bypassParameter) != bypassBefore; }, &target) >= 0;
                    idleFor (100, both);
                    EXPECT_TRUE (tookIt) << "the click did not reach the power button";
                    EXPECT_EQ (target.getParameter (feedbackParameter), valueBefore) << "the knob passed over turned";
                    EXPECT_TRUE (std::isnan (lastAutomation (target.getCalls(), feedbackParameter)))
                        << describe (target.getCalls());
                    break;
                }
            }

            lost += tookIt ? 0 : 1;
            window.movePointer (awayFromControls.x, awayFromControls.y);
            plugin->closeEditor();
            other->closeEditor();
        }
    }

    EXPECT_EQ (lost, 0) << "of " << cases << " first gestures";
}

// Beside it: a drag that goes on in one editor while the host opens or
// closes another instance's editor keeps going to its end, as far as the
// same drag with nothing opened or closed.
TEST_F (Vst2PluginEditor, ADragGoesOnWhileAnotherEditorOpensOrCloses)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";

    // The drag's editor lies below the one opened or closed.
    std::string error;
    auto dragHost = HostWindow::create (editorWidth, editorHeight, error, 0, editorHeight + 20);
    ASSERT_NE (dragHost, nullptr) << error;

    enum class Meanwhile { nothing, anotherOpens, anotherCloses };
    const std::pair<Meanwhile, const char*> meanwhiles[] {
        { Meanwhile::nothing, "nothing else" },
        { Meanwhile::anotherOpens, "another editor opens" },
        { Meanwhile::anotherCloses, "another editor closes" },
    };

    const auto knob = feedbackKnob.getCentre();
    float reached = -1.0f;

    for (const auto& [meanwhile, name] : meanwhiles)
    {
        SCOPED_TRACE (name);
        host->movePointer (awayFromControls.x, awayFromControls.y);
        auto plugin = createPluginInstance(), other = createPluginInstance();
        const std::initializer_list<Vst2Instance*> both { plugin.get(), other.get() };
        ASSERT_TRUE (plugin->openEditor (dragHost->getIdAsPointer()));

        if (meanwhile == Meanwhile::anotherCloses)
        {
            ASSERT_TRUE (other->openEditor (host->getIdAsPointer()));
        }

        idleFor (150, both);
        plugin->setParameter (feedbackParameter, 0.2f);
        idleFor (100, both);
        plugin->clearCalls();

        holdADragOn (*dragHost, both, knob);

        if (meanwhile == Meanwhile::anotherOpens)
        {
            ASSERT_TRUE (other->openEditor (host->getIdAsPointer()));
        }
        else if (meanwhile == Meanwhile::anotherCloses)
        {
            other->closeEditor();
        }

        idleFor (50, both);

        for (int step = 4; step <= 10; ++step)
        {
            dragHost->movePointer (knob.x, knob.y - 6 * step);
            idleFor (20, both);
        }

        dragHost->pressButton (false);
        stepsUntil ([&] { return plugin->countCalls (audioMasterEndEdit) > 0; }, plugin.get());
        idleFor (50, both);

        const auto calls = plugin->getCalls();
        expectOneGesture (calls, feedbackParameter);
        EXPECT_EQ (lastAutomation (calls, feedbackParameter), plugin->getParameter (feedbackParameter));

        if (meanwhile == Meanwhile::nothing)
        {
            reached = plugin->getParameter (feedbackParameter);
            EXPECT_GT (reached, 0.2f);
        }
        else
        {
            EXPECT_EQ (plugin->getParameter (feedbackParameter), reached) << "the drag stopped short";
        }

        dragHost->movePointer (awayFromControls.x, awayFromControls.y);
        plugin->closeEditor();
        other->closeEditor();
    }
}

// A host that closes the editor from inside the drag's own call to it (its
// automation callback, on the plug-in's thread, in the middle of the move),
// and one that opens it again there too: nothing crashes, the gesture the
// host was told of is ended once, and the editor then open takes a drag as
// one gesture.
TEST_F (Vst2PluginEditor, AHostClosingTheEditorInsideADragsCallToItLeavesTheNextDragWhole)
{
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";

    const auto knob = feedbackKnob.getCentre();

    for (const bool reopenInside : { false, true })
    {
        SCOPED_TRACE (reopenInside ? "closed and opened again inside the call" : "closed inside the call");
        host->movePointer (awayFromControls.x, awayFromControls.y);
        auto plugin = createPluginInstance();
        ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));
        idleFor (150, { plugin.get() });

        bool closedInside = false;
        plugin->onAutomate = [&] (VstInt32 index, float)
        {
            if (index == feedbackParameter && ! closedInside)
            {
                closedInside = true;
                plugin->closeEditor();

                if (reopenInside)
                    plugin->openEditor (host->getIdAsPointer());
            }
        };

        holdADragOn (*host, { plugin.get() }, knob);
        idleFor (50, { plugin.get() });
        ASSERT_TRUE (closedInside) << describe (plugin->getCalls());
        plugin->onAutomate = nullptr;

        host->pressButton (false);
        idleFor (50, { plugin.get() });
        EXPECT_EQ (plugin->countCalls (audioMasterBeginEdit), 1) << describe (plugin->getCalls());
        EXPECT_EQ (plugin->countCalls (audioMasterEndEdit), 1) << describe (plugin->getCalls());
        host->movePointer (awayFromControls.x, awayFromControls.y);

        if (! reopenInside)
        {
            ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));
        }

        idleFor (150, { plugin.get() });

        const float valueBefore = plugin->getParameter (feedbackParameter);
        plugin->clearCalls();
        drag (*host, *plugin, knob, knob.translated (0, -60));
        stepsUntil ([&] { return plugin->countCalls (audioMasterEndEdit) > 0; }, plugin.get());
        idleFor (50, { plugin.get() });

        EXPECT_GT (plugin->getParameter (feedbackParameter), valueBefore);
        expectOneGesture (plugin->getCalls(), feedbackParameter);
        host->movePointer (awayFromControls.x, awayFromControls.y);
        plugin->closeEditor();
    }
}
