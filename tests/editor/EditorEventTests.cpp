// What the editor does with its controls' reports, and what its poll shows.

#include "EditorFixture.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
using namespace EditorTests;

using EditorEvents = EditorTest;

// A drag on a knob, as the pointer makes it: down, two steps up, release.
void dragUp (HexwynKnob& knob)
{
    // Starts at the knob's centre and moves 20 and then 40 pixels up; an upward drag raises the
    // value, as the check on depthL confirms.
    const juce::Point<float> start { 37.0f, 38.0f };
    knob.mouseDown (mouseEvent (knob, start));
    knob.mouseDrag (mouseEvent (knob, start.translated (0.0f, -20.0f)));
    knob.mouseDrag (mouseEvent (knob, start.translated (0.0f, -40.0f)));
    knob.mouseUp (mouseEvent (knob, start.translated (0.0f, -40.0f)));
}
} // namespace

TEST_F (EditorEvents, AKnobDragIsOneHostGestureAndThePollSendsNothingBack)
{
    QUORLIN_REQUIRE_DISPLAY();
    auto& e = openEditor();
    const float before = value (depthL);

    dragUp (e.depthKnobs[0]);
    // Needs at least four events: begin, two or more value reports, and end.
    ASSERT_GT (host.events.size(), 3);
    EXPECT_EQ (juce::String ("begin 1"), host.events[0]);
    EXPECT_EQ (juce::String ("end 1"), host.events[host.events.size() - 1]);
    // Every event between the first and the last must be a value report for the same parameter the
    // gesture names.
    EXPECT_EQ (host.events.size() - 2, host.countOf ("value 1 "));
    EXPECT_GT (value (depthL), before);
    EXPECT_EQ ((float) e.depthKnobs[0].getValue(), value (depthL));

    // Clears the log so that only what the poll sends is counted; two ticks must send nothing
    // back, so the poll shows the value without re-reporting it.
    host.events.clear();
    tick();
    tick();
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
}

// The double click's reset, the alt-click and a wheel step change the value
// without a gesture.
TEST_F (EditorEvents, ResetsAndWheelStepsAreSentWithoutAGesture)
{
    QUORLIN_REQUIRE_DISPLAY();
    auto& e = openEditor();
    auto& knob = e.feedbackKnobs[0];

    for (int way = 0; way < 3; ++way)
    {
        // Each way starts from 0.9 shown on the knob, with the log cleared, so only that way's
        // reports are counted.
        automate (feedbackL, 0.9f);
        tick();
        host.events.clear();

        if (way == 0)
        {
            knob.mouseDoubleClick (mouseEvent (knob, { 37.0f, 38.0f }, 2));
        }
        else if (way == 1)
        {
            // Holds alt across the down and the up, so both handlers see an alt-click.
            ScopedKeyModifiers alt (juce::ModifierKeys::altModifier);
            knob.mouseDown (mouseEvent (knob, { 37.0f, 38.0f }));
            knob.mouseUp (mouseEvent (knob, { 37.0f, 38.0f }));
        }
        else
        {
            juce::MouseWheelDetails wheel { 0.0f, -0.5f, false, false, false };
            knob.mouseWheelMove (mouseEvent (knob, { 37.0f, 38.0f }), wheel);
        }

        EXPECT_EQ (0, host.countOf ("begin")) << way << ": " << host.events.joinIntoString (", ");
        EXPECT_EQ (0, host.countOf ("end")) << way;
        // Each way must send exactly one value report for index 4 and neither begin nor end.
        EXPECT_EQ (1, host.countOf ("value 4 ")) << way;

        if (way < 2)
        {
            // Only the double click and the alt-click are checked for the reset to 0.5; the wheel
            // step only has to send its single value report.
            EXPECT_EQ (0.5f, value (feedbackL)) << "back to the default";
        }
    }
}

TEST_F (EditorEvents, AutomationIsShownWithinATickWithoutAnswering)
{
    auto& e = openEditor();
    host.events.clear();

    automate (depthL, 0.25f);
    automate (invertR, 0.3f);
    automate (bypass, 0.5f);
    // The automate calls themselves are cleared, so any event left after the tick would be the
    // editor answering back.
    host.events.clear();
    tick();

    EXPECT_NEAR (0.25, e.depthKnobs[0].getValue(), 1e-6);
    EXPECT_EQ (juce::String ("Depth"), e.depthKnobs[0].valueLabel.getText()) << "the name stays while the pointer is away";
    EXPECT_TRUE (e.invertButtons[1].getToggleState()) << "any value but 0 lights a toggle";
    EXPECT_FALSE (e.bypassButton.getToggleState()) << "Bypass at 0.5 is bypassed";
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");

    // The poll also follows the timer on its own.
    automate (depthL, 0.75f);
    // No tick is called here; the editor's own timer has to show the new value within the wait
    // given.
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (e.depthKnobs[0].getValue() - 0.75) < 1e-6; }, 500));
}

// Hosts, states and presets can hold values outside 0..1 and NaN: the screen
// shows what the processor makes of them, and the poll settles.
TEST_F (EditorEvents, NonsenseValuesAreShownSanely)
{
    auto& e = openEditor();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Each case sets every parameter to given and expects knobs at knob and toggles at toggle. NaN
    // and values below 0 read as 0, infinities and values above 1 clamp, and the bypass button is
    // lit exactly when the value reads as not bypassed.
    const struct { float given; double knob; bool toggle; bool bypassLit; } cases[] {
        { nan, 0.0, false, true }, { inf, 1.0, true, false }, { -inf, 0.0, false, true },
        { -3.0f, 0.0, false, true }, { 7.0f, 1.0, true, false }, { 0.5f, 0.5, true, false },
    };

    for (const auto& c : cases)
    {
        // The two waveform parameters are left alone, so only the other controls see these values.
        for (int index = 0; index <= bypass; ++index)
            if (index != waveformL && index != waveformR)
                setValue (index, c.given);

        host.events.clear();
        tick();
        // The second tick has to find nothing new to send, which shows that the poll has settled.
        tick();

        for (auto* knob : e.knobs)
        {
            EXPECT_EQ (c.knob, knob->getValue()) << c.given;
            // The drawn frame must stay within the strip even for NaN, or the knob would read
            // outside its image.
            EXPECT_GE (knob->getFrameIndex(), 0);
            EXPECT_LE (knob->getFrameIndex(), knob->lastFrame);
        }

        for (auto* button : e.buttons)
            EXPECT_EQ (c.toggle, button->getToggleState()) << c.given;

        EXPECT_EQ (c.bypassLit, e.bypassButton.getToggleState()) << c.given;
        EXPECT_TRUE (std::isfinite (e.waveformBoxes[0].phase));
        EXPECT_EQ ((float) c.knob, e.waveformBoxes[1].phase);
        EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");

        for (int i = 0; i < e.waveformBoxes[0].getNumPoints(); ++i)
            ASSERT_TRUE (std::isfinite (e.waveformBoxes[0].shape[i]));

        // Paints the whole editor so that drawing with these values is also exercised.
        snapshotOf (e);
    }
}

TEST_F (EditorEvents, PagesShowTheirSideAndTheProcessorFollows)
{
    auto& e = openEditor();
    EXPECT_EQ (2, e.currentPage);

    // left says whether left-side controls are shown; the linked page shows the left side.
    const struct { ImageButtonW& button; Page page; bool left; } cases[] {
        { e.pageRightButton, Page::right, false },
        { e.pageLeftButton, Page::left, true },
        { e.pageLinkedButton, Page::linked, true },
    };

    for (const auto& c : cases)
    {
        c.button.triggerClick();
        pump (20);
        EXPECT_EQ (c.page, processor->editorState.page.load());
        EXPECT_EQ ((int) c.page, e.currentPage);
        // Left-side and right-side controls swap visibility, while the shared controls checked
        // below stay visible on every page.
        EXPECT_EQ (c.left, e.depthKnobs[0].isVisible());
        EXPECT_EQ (! c.left, e.depthKnobs[1].isVisible());
        EXPECT_EQ (c.left, e.waveformBoxes[0].isVisible());
        EXPECT_EQ (! c.left, e.syncButtons[1].isVisible());
        EXPECT_EQ (c.page == Page::left, e.pageLeftButton.getToggleState());
        EXPECT_EQ (c.page == Page::right, e.pageRightButton.getToggleState());
        EXPECT_EQ (c.page == Page::linked, e.pageLinkedButton.getToggleState());
        EXPECT_TRUE (e.dryKnob.isVisible() && e.invertLabel.isVisible() && e.presetBox.isVisible());
    }

    // A page restored by the host state is shown within one tick.
    processor->editorState.page = Page::right;
    tick();
    EXPECT_TRUE (e.rateKnobs[1].isVisible());
    EXPECT_TRUE (e.pageRightButton.getToggleState());
}

// The page buttons restart the linked engine's LFOs, even for the page shown.
TEST_F (EditorEvents, PageButtonsRestartTheLinkedLfos)
{
    // The processor must be prepared before processBlock can move the LFOs.
    processor->prepareToPlay (48000.0, 512);
    auto& e = openEditor();
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // Four silent blocks advance both LFO phases.
    const auto run = [&]
    {
        for (int b = 0; b < 4; ++b)
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
        }
    };

    const auto& left = processor->linkedEngine.getLfo (0);
    const auto& right = processor->linkedEngine.getLfo (1);
    const float startLeft = left.getPhase(), startRight = right.getPhase();

    run();
    // Without this check, a phase that never moved would pass the reset checks below for nothing.
    ASSERT_NE (startLeft, left.getPhase());
    e.pageLinkedButton.triggerClick();   // the page shown
    pump (20);
    EXPECT_EQ (startLeft, left.getPhase());
    EXPECT_EQ (startRight, right.getPhase());

    run();
    e.pageRightButton.triggerClick();
    pump (20);
    // Here the right page button puts the right LFO back to its start while the left one keeps its
    // advanced phase.
    EXPECT_NE (startLeft, left.getPhase());
    EXPECT_EQ (startRight, right.getPhase());
}

TEST_F (EditorEvents, SyncRestylesTheRateKnobs)
{
    auto& e = openEditor();
    auto& leftRateKnob = e.rateKnobs[0];

    // Linked: both Rate knobs follow Sync L, not Sync R.
    automate (syncR, 1.0f);
    e.syncButtons[0].triggerClick();
    pump (20);
    EXPECT_EQ (1.0f, value (syncL));
    EXPECT_EQ (14, leftRateKnob.frameCount);
    // 14 frames give 13 equal steps across 0..1.
    EXPECT_NEAR (1.0 / 13.0, leftRateKnob.getInterval(), 1e-12);
    EXPECT_EQ (juce::Rectangle<int> (121, 210, 75, 108), leftRateKnob.getBounds()) << "the same frame size";

    automate (syncR, 0.0f);
    // Sync R is now off, yet the right knob keeps the synced strip because on the linked page it
    // follows Sync L.
    e.updateRateKnobs (2);
    EXPECT_EQ (14, e.rateKnobs[1].frameCount);

    // Off on the left page: exactly 0 again, and the free strip.
    e.pageLeftButton.triggerClick();
    pump (20);
    host.events.clear();
    e.syncButtons[0].triggerClick();
    pump (20);
    EXPECT_EQ (0.0f, value (syncL));
    EXPECT_EQ (65, leftRateKnob.frameCount);
    // The free strip has 65 frames and a fine step of 0.001.
    EXPECT_EQ (0.001, leftRateKnob.getInterval());
    EXPECT_EQ (2, host.countOf ("value 7 0")) << host.events.joinIntoString (", ");   // the click, then the restyling

    // On the right page Sync R styles the right knob alone.
    e.pageRightButton.triggerClick();
    pump (20);
    e.syncButtons[1].triggerClick();
    pump (20);
    EXPECT_EQ (1.0f, value (syncR));
    EXPECT_EQ (14, e.rateKnobs[1].frameCount);
    // On the right page, Sync R restyles only the right knob, and the left knob keeps its free
    // strip.
    EXPECT_EQ (65, leftRateKnob.frameCount);
}

TEST_F (EditorEvents, ToggleButtonsSetTheirParameters)
{
    auto& e = openEditor();
    // The bypass button starts lit, meaning not bypassed; a click sets the parameter to 1.
    ASSERT_TRUE (e.bypassButton.getToggleState());

    e.bypassButton.triggerClick();
    pump (20);
    EXPECT_EQ (1.0f, value (bypass));
    EXPECT_TRUE (processor->editorState.bypassed);
    e.bypassButton.triggerClick();
    pump (20);
    EXPECT_EQ (0.0f, value (bypass));

    e.invertButtons[1].triggerClick();
    pump (20);
    EXPECT_EQ (1.0f, value (invertR));
    EXPECT_EQ (0.0f, value (invertL));

    // Header buttons do not stay down.
    for (auto* button : { &e.savePresetButton, &e.randomizeButton, &e.settingsButton })
    {
        button->triggerClick();
        // The wait gives each header button time to pop back up after its click.
        pump (150);
        EXPECT_FALSE (button->getToggleState());
    }
}

TEST_F (EditorEvents, AWaveformChoiceSetsItsSidesWaveform)
{
    auto& e = openEditor();

    e.waveformBoxes[1].setCurrentIndex (3, true, true);
    pump (20);
    EXPECT_EQ (0.6f, value (waveformR));
    EXPECT_EQ (0.0f, value (waveformL));

    tick();
    // After a tick, the box shows the code the processor holds for that side.
    EXPECT_EQ (processor->editorState.waveformCode[1].load(), e.waveformBoxes[1].waveformCode);
    EXPECT_EQ (3, e.waveformBoxes[1].currentIndex);

    // No valid item: 0.
    e.waveformBoxes[0].currentIndex = 9;
    e.changeListenerCallback (&e.waveformBoxes[0]);
    EXPECT_EQ (0.0f, value (waveformL));
    // A broadcaster that is none of the editor's boxes changes nothing, so the right side stays at
    // 0.6.
    juce::ChangeBroadcaster stranger;
    e.changeListenerCallback (&stranger);
    EXPECT_EQ (0.6f, value (waveformR));
}

// A preset that changes the waveform of the side not shown redraws that box.
TEST_F (EditorEvents, AHiddenSidesWaveformIsRedrawnToo)
{
    // Opening on the left page keeps the right waveform box hidden throughout.
    processor->editorState.page = Page::left;
    auto& e = openEditor();
    ASSERT_FALSE (e.waveformBoxes[1].isVisible());
    const int before = e.waveformBoxes[1].waveformCode;

    setValue (waveformR, 0.99f);
    tick();
    EXPECT_NE (before, e.waveformBoxes[1].waveformCode);
    // The hidden box still follows 0.99 to item 5 after the tick.
    EXPECT_EQ (5, e.waveformBoxes[1].currentIndex);
}

TEST_F (EditorEvents, LockAllAndUnlockAllReachEveryControl)
{
    auto& e = openEditor();
    // Flag 20 belongs to no control here, so it must survive both Lock All and Unlock All.
    processor->editorState.lockFlags[20] = true;

    for (const bool lock : { true, false })
    {
        e.waveformBoxes[1].handleMenuResult (lock ? 6 : 7);   // "Lock All" / "Unlock All" from any control
        pump (20);

        for (auto* knob : e.knobs)
        {
            EXPECT_EQ (lock, knob->randomLocked);
            // The menu's second entry shows an item id with its text, and Lock and Unlock swap
            // once the lock changes.
            EXPECT_EQ (juce::String (lock ? "2:Unlock Random+icon" : "1:Lock Random+icon"), describeMenu (knob->menu)[1]);
        }

        for (auto* button : e.buttons)
            EXPECT_EQ (juce::String (lock ? "5:Unlock Random+icon" : "4:Lock Random+icon"), describeMenu (button->menu)[1]);

        for (auto& box : e.waveformBoxes)
        {
            EXPECT_EQ (lock, box.randomLocked);
            EXPECT_EQ (juce::String (lock ? "5:Unlock Random+icon" : "4:Lock Random+icon"), describeMenu (box.lockMenu)[1]);
        }

        // Knobs, buttons, then the two waveform boxes; the rest stay as they were.
        for (int k = 0; k < 18; ++k)
            EXPECT_EQ (lock, (bool) processor->editorState.lockFlags[(size_t) k]) << k;

        for (int k = 18; k < QuorlinAudioProcessor::numLockFlags; ++k)
            EXPECT_EQ (k == 20, (bool) processor->editorState.lockFlags[(size_t) k]) << k;
    }

    // One control's own lock reaches the processor at the next tick.
    e.stagesKnobs[1].handleMenuResult (1);
    // The control's lock shows at once, but the processor's flag changes only at the next tick.
    EXPECT_FALSE (processor->editorState.lockFlags[8]);
    tick();
    EXPECT_TRUE (processor->editorState.lockFlags[8]);
    e.waveformBoxes[0].handleMenuResult (4);
    EXPECT_FALSE (processor->editorState.lockFlags[16]);
    tick();
    EXPECT_TRUE (processor->editorState.lockFlags[16]) << "the left waveform box's lock";
    // After Unlock All, only these two locks are set among the 18 control flags.
    EXPECT_EQ (2, (int) std::count (processor->editorState.lockFlags.begin(), processor->editorState.lockFlags.begin() + 18, true));
}

// What a host that handles presses on parameter controls itself learns from
// the editor: each control's parameter, and -1 for everything else.
TEST_F (EditorEvents, EveryParameterControlNamesItsParameterAndNothingElseDoes)
{
    auto& e = openEditor();

    // The page buttons, preset box, header buttons, background and the editor itself stand for no
    // parameter, so each gives -1.
    const std::pair<juce::Component*, int> controls[] = {
        { &e.rateKnobs[0], rateL }, { &e.depthKnobs[0], depthL }, { &e.phaseKnobs[0], phaseL },
        { &e.stagesKnobs[0], stagesL }, { &e.feedbackKnobs[0], feedbackL }, { &e.waveformBoxes[0], waveformL },
        { &e.invertButtons[0], invertL }, { &e.syncButtons[0], syncL },
        { &e.rateKnobs[1], rateR }, { &e.depthKnobs[1], depthR }, { &e.phaseKnobs[1], phaseR },
        { &e.stagesKnobs[1], stagesR }, { &e.feedbackKnobs[1], feedbackR }, { &e.waveformBoxes[1], waveformR },
        { &e.invertButtons[1], invertR }, { &e.syncButtons[1], syncR },
        { &e.dryKnob, dry }, { &e.wetKnob, wet }, { &e.bypassButton, bypass },
        { &e.pageLeftButton, -1 }, { &e.pageLinkedButton, -1 }, { &e.presetBox, -1 }, { &e.randomizeButton, -1 },
        { &e.settingsButton, -1 }, { &e.backgroundComponent, -1 }, { &e, -1 },
    };

    for (const auto& [control, index] : controls)
        EXPECT_EQ (e.getControlParameterIndex (*control), index) << control->getName() << " expected " << index;

    // A part of a control stands for the control's parameter.
    juce::Component part;
    // A child added to a control reports that control's parameter.
    e.feedbackKnobs[1].addChildComponent (part);
    EXPECT_EQ (e.getControlParameterIndex (part), feedbackR);
    e.feedbackKnobs[1].removeChildComponent (&part);
}
