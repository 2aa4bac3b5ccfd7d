/*
 * Checks HexwynKnob, a filmstrip slider, by driving it directly and reading back its fields, its
 * painted pixels, its label and its menu. The helpers build a strip whose frames can be told apart
 * by colour, set a knob up the way the editor does, and record slider callbacks, so each test can
 * compare the frame index with what was actually painted. Later tests follow the value label
 * through its hover timer, edit mode and idle text, check alt-click and double-click resets, and
 * check the right-click menu's layout, results and action messages. Tests that need a real window
 * or pointer call QUORLIN_REQUIRE_DISPLAY first, and the last ones destroy a knob while its menu
 * or timer is still live.
 */
#include "EditorTestSupport.h"

#include "editor/controls/HexwynKnob.h"

#include <cmath>
#include <limits>

namespace
{
using namespace EditorTests;

// Frame k of this strip is filled with red = k * 10 + 5, so a snapshot tells
// which frame was drawn.
juce::Image numberedStrip (int frames, int width = 6, int frameHeight = 4)
{
    // Frames are stacked top to bottom, so frame k fills rows k * frameHeight up to (k + 1) *
    // frameHeight. The red value k * 10 + 5 fits in a byte only while k is 25 or less, which
    // covers every strip these tests build.
    juce::Image strip (juce::Image::ARGB, width, frames * frameHeight, true);
    juce::Graphics g (strip);

    for (int k = 0; k < frames; ++k)
    {
        g.setColour (juce::Colour ((juce::uint8) (k * 10 + 5), 0, 0));
        g.fillRect (0, k * frameHeight, width, frameHeight);
    }

    return strip;
}

// Returns the frame index painted at the knob's top-left sample, or -1 when nothing was painted
// there.
int drawnFrame (HexwynKnob& knob)
{
    // The sample is taken one pixel right of imageOffsetX, so it lands inside the frame even when
    // the frame is drawn shifted right. Row 1 lies inside frame 0's rows of the numbered strip.
    const auto pixel = snapshotOf (knob).getPixelAt ((int) knob.imageOffsetX + 1, 1);
    // Reverses the colour coding: a red value of 45 gives (45 - 5) / 10 = 4. A fully transparent
    // pixel means no frame was drawn.
    return pixel.getAlpha() == 0 ? -1 : (pixel.getRed() - 5) / 10;
}

// What the editor does when it sets a knob up.
void setUpKnob (HexwynKnob& knob, juce::AudioProcessorParameter* parameter, const juce::Image& strip, int frames,
                int extraWidth = 0, int labelX = 0, int labelY = 16)
{
    // The parameter is attached first so that the label and text conversion use it. The filmstrip
    // is set before setKnobBounds because the bounds are derived from the frame size.
    knob.setParameter (parameter);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setKnobRange (0.0, 1.0, 0.001);

    // A null parameter skips the value and the double-click default, so the helper can also set up
    // unbound knobs.
    if (parameter != nullptr)
    {
        knob.setValue (parameter->getValue(), juce::dontSendNotification);
        knob.setDoubleClickReturnValue (true, parameter->getDefaultValue());
    }

    // The flag is set before rebuildMenu, which lays the menu out from the flags it finds at that
    // moment.
    knob.randomizerMenuEnabled = true;
    knob.rebuildMenu();
    knob.setFilmstrip (strip, frames, false);
    knob.setKnobBounds (10, 20, extraWidth, labelX, labelY);
}

// Keeps every value a slider reports and counts drag starts, so tests can tell a reset or typed
// value from a drag.
class SliderRecorder : public juce::Slider::Listener
{
public:
    void sliderValueChanged (juce::Slider* s) override  { values.add (s->getValue()); }
    void sliderDragStarted (juce::Slider*) override     { ++dragsStarted; }
    juce::Array<double> values;
    int dragsStarted = 0;
};
} // namespace

TEST (HexwynKnob, FrameIsChosenByTruncationAndAlwaysLiesInTheStrip)
{
    TestParameter parameter ("Depth L", 0.5f);
    HexwynKnob knob;
    setUpKnob (knob, &parameter, numberedStrip (10), 10);
    // An interval of 0 stops the slider snapping values to 0.001, so the cases just either side of
    // 1/9 reach the knob unchanged.
    knob.setKnobRange (0.0, 1.0, 0.0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With 10 frames the index is the value times 9, truncated. So 0.5 gives 4.5 and then 4, 0.999
    // gives 8.991 and then 8, and 1/9 - 1e-9 stays just below 1 and gives 0. NaN, infinity and -5
    // must still give an index inside 0 to 9.
    const struct { double value; int frame; } cases[] {
        { 0.0, 0 }, { 1.0, 9 }, { 0.5, 4 }, { 1.0 / 9.0 - 1.0e-9, 0 }, { 1.0 / 9.0 + 1.0e-9, 1 },
        { 0.999, 8 }, { nan, 0 }, { std::numeric_limits<double>::infinity(), 9 }, { -5.0, 0 },
    };

    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        // Both the computed index and the painted pixel are checked, so painting has to use the
        // same index as getFrameIndex.
        EXPECT_EQ (c.frame, knob.getFrameIndex()) << "value " << c.value;
        EXPECT_EQ (c.frame, drawnFrame (knob)) << "value " << c.value;
    }

    // A span the value lies outside of (or none at all) still gives a frame of the strip.
    knob.setValue (1.0, juce::dontSendNotification);
    // With a span of 0.5, a value of 1.0 lies beyond the span; with a span of 0, the value range
    // is empty. Each must still map to a frame between 0 and 9.
    knob.valueSpan = 0.5;
    EXPECT_EQ (9, knob.getFrameIndex());
    knob.valueSpan = 0.0;
    EXPECT_EQ (9, knob.getFrameIndex());
    knob.setValue (0.0, juce::dontSendNotification);
    EXPECT_EQ (0, knob.getFrameIndex());
}

TEST (HexwynKnob, NullOrEmptyFilmstripsAreSafe)
{
    HexwynKnob knob;
    // A null image with 65 frames requested leaves frameCount at 0, so there is no strip to index.
    knob.setFilmstrip ({}, 65, false);
    knob.setKnobBounds (0, 0, 0, 0, 16);
    EXPECT_EQ (0, knob.frameCount);
    EXPECT_EQ (-1, drawnFrame (knob)) << "a null strip draws nothing";

    // A count below one is one frame, not a division by zero.
    knob.setFilmstrip (numberedStrip (3), 0, false);
    EXPECT_EQ (1, knob.frameCount);
    EXPECT_EQ (12, knob.frameHeight);
    knob.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (0, knob.getFrameIndex());
}

TEST (HexwynKnob, BoundsOfRotaryKnobsAndFadersFollowTheirStrips)
{
    // Worked case 2: a 34 x 168 frame with extra 10 gives width 34 + 10 = 44. The label's y is 168
    // + labelY 10 = 178, and the height is 178 + 16 = 194. The image offset is 10 / 2 = 5. In case
    // 1, with no extra, the label sits at 76 + 16 = 92.
    const struct { int frameWidth, frameHeight, frames, x, y, extra, labelX, labelY;
                   juce::Rectangle<int> bounds, label; float imageOffset; } cases[] {
        { 75, 76, 65, 121, 210, 0, 0, 16, { 121, 210, 75, 108 }, { 0, 92, 75, 16 }, 0.0f },
        { 34, 168, 65, 549, 119, 10, -3, 10, { 549, 119, 44, 194 }, { -3, 178, 44, 16 }, 5.0f },
    };

    for (const auto& c : cases)
    {
        HexwynKnob knob;
        knob.setFilmstrip (juce::Image (juce::Image::ARGB, c.frameWidth, c.frameHeight * c.frames, true), c.frames, false);
        knob.setKnobBounds (c.x, c.y, c.extra, c.labelX, c.labelY);
        EXPECT_EQ (c.bounds, knob.getBounds());
        EXPECT_EQ (c.label, knob.valueLabel.getBounds());
        EXPECT_EQ (c.imageOffset, knob.imageOffsetX);
    }

    // In bubble mode the knob is just the frame, with no label.
    HexwynKnob bubbleKnob;
    // displayMode 1 is the bubble mode: the bounds shrink to the bare 75 x 76 frame and the label
    // is hidden.
    bubbleKnob.displayMode = 1;
    bubbleKnob.setFilmstrip (juce::Image (juce::Image::ARGB, 75, 76 * 65, true), 65, false);
    bubbleKnob.setKnobBounds (121, 210, 0, 0, 16);
    EXPECT_EQ (juce::Rectangle<int> (121, 210, 75, 76), bubbleKnob.getBounds());
    EXPECT_FALSE (bubbleKnob.valueLabel.isVisible());
}

TEST (HexwynKnob, LabelNamesTheParameterAndValueTextComesFromIt)
{
    TestParameter parameter ("Feedback Right Side", 0.5f);
    HexwynKnob knob;

    // With no parameter bound, the value text is the fixed string "na".
    EXPECT_EQ (juce::String ("na"), knob.getTextFromValue (0.5));
    knob.setParameter (nullptr);
    EXPECT_EQ (nullptr, knob.parameter);

    setUpKnob (knob, &parameter, numberedStrip (4), 4);
    // "Feedback Right Side" is cut to its first 12 characters, which gives "Feedback Rig".
    EXPECT_EQ (juce::String ("Feedback Rig"), knob.idleText) << "the name is cut to 12 characters";
    EXPECT_EQ (juce::String ("Feedback Rig"), knob.valueLabel.getText());
    EXPECT_EQ (juce::Font ("HexwynKnob", 14.0f, juce::Font::plain), knob.valueLabel.getFont());

    // The request log is cleared so that index 0 holds the request made by getTextFromValue alone,
    // and none left over from setup.
    parameter.textRequests.clear();
    EXPECT_EQ (juce::String ("37%"), knob.getTextFromValue (0.37));
    EXPECT_EQ (juce::String ("0.37/4"), parameter.textRequests[0]) << "the value as a float, at most 4 characters";
}

TEST (HexwynKnob, TypedTextGoesThroughTheParameterWithANotification)
{
    TestParameter parameter ("Rate L", 0.5f);
    HexwynKnob knob;
    setUpKnob (knob, &parameter, numberedStrip (4), 4);
    SliderRecorder recorder;
    knob.addListener (&recorder);

    // A synchronous notification makes the label's change handling run inside setText, so the
    // knob's value can be checked on the next line.
    knob.valueLabel.setText ("25", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (0.25, knob.getValue());
    // The slider listener is waited for on the message loop, so the test holds whether that
    // callback arrives at once or later.
    ASSERT_TRUE (pumpUntil ([&] { return ! recorder.values.isEmpty(); }));
    EXPECT_DOUBLE_EQ (0.25, recorder.values.getLast());
    EXPECT_EQ (juce::String ("25"), knob.valueLabel.getText()) << "a knob showing its name leaves the typed text to its timer";

    // With the idle name turned off, typed text is replaced at once by the knob's own text for the
    // new value, so "40" comes back as "40%".
    knob.showNameWhenIdle = false;
    knob.valueLabel.setText ("40", juce::sendNotificationSync);
    EXPECT_EQ (juce::String ("40%"), knob.valueLabel.getText());

    // This knob has a range and a strip but no parameter, so the typed text cannot be converted
    // through a parameter.
    HexwynKnob unbound;
    unbound.setKnobRange (0.0, 1.0, 0.0);
    unbound.setValue (0.7, juce::dontSendNotification);
    unbound.setFilmstrip (numberedStrip (4), 4, false);
    unbound.valueLabel.setText ("80", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (0.0, unbound.getValue()) << "typed text sets 0 without a parameter";
    knob.removeListener (&recorder);
}

TEST (HexwynKnob, LabelEditorWidensTheLabelAndRestoresItAfter)
{
    TestParameter parameter ("Rate L", 0.5f);
    HexwynKnob knob;
    setUpKnob (knob, &parameter, juce::Image (juce::Image::ARGB, 75, 76 * 4, true), 4);

    // While the editor is open the label sits at x 2 and is 70 wide. Once editing ends it goes
    // back to x 0 with the frame's full 75 width, and a 50 ms timer is started.
    knob.valueLabel.showEditor();
    ASSERT_TRUE (knob.valueLabel.isBeingEdited());
    EXPECT_EQ (juce::Rectangle<int> (2, 92, 70, 16), knob.valueLabel.getBounds());

    knob.valueLabel.hideEditor (true);
    EXPECT_EQ (juce::Rectangle<int> (0, 92, 75, 16), knob.valueLabel.getBounds());
    EXPECT_TRUE (knob.isTimerRunning());
    EXPECT_EQ (50, knob.getTimerInterval());
}

TEST (HexwynKnob, LabelTimerPeriodsAndTheReturnToTheName)
{
    TestParameter parameter ("Depth L", 0.5f);
    HexwynKnob knob;
    setUpKnob (knob, &parameter, numberedStrip (4), 4);
    MessageRecorder messages;
    knob.addActionListener (&messages);

    // Entering starts the label timer at 200 ms; leaving switches it to 450 ms. The label text is
    // set by hand so the return to the name can be seen.
    knob.mouseEnter (mouseEvent (knob, { 5, 5 }));
    EXPECT_EQ (200, knob.getTimerInterval());
    knob.valueLabel.setText ("50%", juce::dontSendNotification);

    knob.mouseExit (mouseEvent (knob, { 5, 5 }));
    EXPECT_EQ (450, knob.getTimerInterval());

    // The pointer is nowhere near this knob: the tick puts the name back and stops.
    ASSERT_TRUE (pumpUntil ([&] { return ! knob.isTimerRunning(); }, 1500));
    // The idle text is the full "Depth L", because it is shorter than the 12-character cut.
    EXPECT_EQ (juce::String ("Depth L"), knob.valueLabel.getText());

    // Going back to the name also sends exactly one action message to the knob's listeners.
    ASSERT_TRUE (pumpUntil ([&] { return messages.messages.size() == 1; }));
    EXPECT_EQ (juce::String ("HexwynKnobName"), messages.messages[0]);

    // While the label is being edited, leaving starts nothing and a tick stops.
    knob.valueLabel.showEditor();
    knob.mouseExit (mouseEvent (knob, { 5, 5 }));
    EXPECT_FALSE (knob.isTimerRunning());
    // A timer is started by hand to show that a tick during editing stops the timer and leaves the
    // editor open.
    knob.startTimer (10);
    ASSERT_TRUE (pumpUntil ([&] { return ! knob.isTimerRunning(); }));
    EXPECT_TRUE (knob.valueLabel.isBeingEdited());
    knob.valueLabel.hideEditor (true);
    knob.removeActionListener (&messages);
}

// With a real pointer over the knob, the label follows the value at the
// timer's period, and names the parameter again 450 ms after it leaves.
TEST (HexwynKnob, HoverShowsTheValueAndLeavingShowsTheNameAgain)
{
    QUORLIN_REQUIRE_DISPLAY();

    TestParameter parameter ("Depth L", 0.5f);
    HexwynKnob knob;
    setUpKnob (knob, &parameter, numberedStrip (4, 75, 76), 4);
    knob.setKnobBounds (200, 200, 0, 0, 16);
    // The knob is put on the desktop so that moving the real pointer produces the hover events the
    // timer depends on.
    knob.addToDesktop (0);
    knob.setVisible (true);
    knob.toFront (false);
    pump (100);

    // (37, 38) is about the centre of the 75 x 76 frame, well inside the knob.
    movePointerTo (knob.localPointToGlobal (juce::Point<int> (37, 38)));
    ASSERT_TRUE (pumpUntil ([&] { return knob.valueLabel.getText() == "50%"; }, 3000))
        << "hover text: " << knob.valueLabel.getText();

    // The value changes without any notification, yet the label still follows it. This shows the
    // hover timer reads the value again on each tick.
    knob.setValue (0.75, juce::dontSendNotification);
    EXPECT_TRUE (pumpUntil ([&] { return knob.valueLabel.getText() == "75%"; }, 1000));

    // The global point (5, 5) is far from the knob, which was placed at (200, 200).
    movePointerTo ({ 5, 5 });
    EXPECT_TRUE (pumpUntil ([&] { return knob.valueLabel.getText() == "Depth L"; }, 3000));
    EXPECT_FALSE (knob.isTimerRunning());
    knob.removeFromDesktop();
}

TEST (HexwynKnob, AltClickResetsToTheDefaultWithoutADrag)
{
    QUORLIN_REQUIRE_DISPLAY();

    TestParameter parameter ("Depth L", 0.3f);
    // The current value of 0.8 differs from the default 0.3, so a reset to the default can be
    // seen.
    parameter.value = 0.8f;
    HexwynKnob knob;
    setUpKnob (knob, &parameter, numberedStrip (4, 75, 76), 4);

    {
        // The alt modifier is scoped to the press alone, so the drag and release that follow carry
        // no alt.
        ScopedKeyModifiers alt (juce::ModifierKeys::altModifier);
        knob.mouseDown (mouseEvent (knob, { 37, 38 }));
    }
    EXPECT_NEAR (0.3, knob.getValue(), 1.0e-6);

    // Dragging 238 pixels upward would turn the knob if the alt-click had started a drag.
    knob.mouseDrag (mouseEvent (knob, { 37, -200 }));
    knob.mouseUp (mouseEvent (knob, { 37, -200 }));
    EXPECT_NEAR (0.3, knob.getValue(), 1.0e-6) << "the alt-click started no drag";

    // A double click on the label opens its editor and leaves the value; on the knob it resets.
    knob.setValue (0.9, juce::dontSendNotification);
    // The event comes from the label component, so the knob can tell a double-click on its label
    // apart from one on its face.
    knob.mouseDoubleClick (mouseEvent (knob.valueLabel, { 5, 5 }, 2));
    EXPECT_NEAR (0.9, knob.getValue(), 1.0e-6);
    knob.mouseDoubleClick (mouseEvent (knob, { 37, 38 }, 2));
    EXPECT_NEAR (0.3, knob.getValue(), 1.0e-6);
}

TEST (HexwynKnob, MenuLayouts)
{
    HexwynKnob knob;

    // describeMenu writes headers as "[..]", items as "id:text", separators as "---", and adds
    // "+icon" or "-disabled" as needed. On its own, the randomizer section has a separator between
    // its lock item and Lock All. When MIDI learn is on, the one separator instead divides the
    // MIDI section from the randomizer section. Remove CC appears only with a CC assigned, and
    // Stop Learning only while learning.
    const struct { bool randomizer, locked, midi, learning, ccAssigned; juce::StringArray items; } cases[] {
        { false, false, false, false, false, {} },
        { true, false, false, false, false, { "[Randomizer]", "1:Lock Random+icon", "---", "3:Lock All", "4:Unlock All" } },
        { true, true, false, false, false, { "[Randomizer]", "2:Unlock Random+icon", "---", "3:Lock All", "4:Unlock All" } },
        { true, false, true, false, false, { "[MIDI Learn]", "5:Learn...", "---",
                                             "[Randomizer]", "1:Lock Random+icon", "3:Lock All", "4:Unlock All" } },
        { true, true, true, true, true, { "[MIDI Learn]", "5:Learning...-disabled", "6:Stop Learning", "7:Remove CC", "---",
                                          "[Randomizer]", "2:Unlock Random+icon", "3:Lock All", "4:Unlock All" } },
        { false, false, true, false, true, { "[MIDI Learn]", "5:Learn...", "7:Remove CC", "---" } },
    };

    for (const auto& c : cases)
    {
        knob.randomizerMenuEnabled = c.randomizer;
        knob.randomLocked = c.locked;
        knob.midiLearnEnabled = c.midi;
        knob.midiLearning = c.learning;
        knob.midiCcAssigned = c.ccAssigned;
        knob.rebuildMenu();
        EXPECT_EQ (c.items, describeMenu (knob.menu));
    }

    // The two items carry different padlocks.
    knob.randomizerMenuEnabled = true;
    knob.midiLearnEnabled = false;
    // These flag changes are not followed by rebuildMenu; only the two padlock images are
    // compared, and at pixel (9, 2) they must differ.
    EXPECT_FALSE (knob.lockItemIcon.isNull());
    EXPECT_FALSE (knob.unlockItemIcon.isNull());
    EXPECT_NE (knob.lockItemIcon.getPixelAt (9, 2), knob.unlockItemIcon.getPixelAt (9, 2));
}

TEST (HexwynKnob, MenuResultsSetFlagsAndSendMessages)
{
    // Ids 1 and 2 set and clear the lock and send "lockUpdate". Ids 3 and 4 only send a message.
    // Id 5 starts learning, 6 stops it, and 7 clears the CC assignment. Id 0, a dismissed menu,
    // and the unknown id 99 change nothing.
    const struct { int id; bool locked, learning, ccAssigned; const char* message; } cases[] {
        { 1, true, false, true, "lockUpdate" },
        { 2, false, false, true, "lockUpdate" },
        { 3, false, false, true, "lockAll" },
        { 4, false, false, true, "unLockAll" },
        { 5, false, true, true, nullptr },
        { 6, false, false, true, nullptr },
        { 7, false, false, false, nullptr },
        { 0, false, false, true, nullptr },
        { 99, false, false, true, nullptr },
    };

    for (const auto& c : cases)
    {
        // A fresh knob for each case keeps flags from one result out of the next.
        HexwynKnob knob;
        knob.randomizerMenuEnabled = true;
        knob.midiLearnEnabled = true;
        knob.midiCcAssigned = true;
        knob.rebuildMenu();
        MessageRecorder messages;
        knob.addActionListener (&messages);

        knob.handleMenuResult (c.id);
        // Action messages are delivered asynchronously, so the loop is pumped before they are
        // counted.
        pump (20);

        EXPECT_EQ (c.locked, knob.randomLocked) << c.id;
        EXPECT_EQ (c.learning, knob.midiLearning) << c.id;
        EXPECT_EQ (c.ccAssigned, knob.midiCcAssigned) << c.id;
        EXPECT_EQ (c.message != nullptr ? juce::StringArray (c.message) : juce::StringArray(), messages.messages) << c.id;
        knob.removeActionListener (&messages);
    }
}

TEST (HexwynKnob, RightClickOpensTheMenuOnlyWhenEnabledAndNeverTurnsTheKnob)
{
    QUORLIN_REQUIRE_DISPLAY();

    TestParameter parameter ("Depth L", 0.5f);
    HexwynKnob knob;
    setUpKnob (knob, &parameter, numberedStrip (4, 75, 76), 4);
    SliderRecorder recorder;
    knob.addListener (&recorder);
    // Holding ctrl makes each mouseDown a menu click.
    ScopedKeyModifiers ctrl (juce::ModifierKeys::ctrlModifier);

    // With the randomizer menu off, no menu opens even though MIDI learn is on.
    knob.randomizerMenuEnabled = false;
    knob.midiLearnEnabled = true;
    knob.rebuildMenu();
    knob.mouseDown (mouseEvent (knob, { 37, 38 }));
    pump (50);
    EXPECT_EQ (nullptr, activeMenu());

    knob.randomizerMenuEnabled = true;
    knob.midiLearnEnabled = false;
    knob.rebuildMenu();
    knob.mouseDown (mouseEvent (knob, { 37, 38 }));
    EXPECT_TRUE (waitForMenu() != nullptr);
    // A drag while the menu is open must neither start a slider drag nor move the value away from
    // 0.5.
    knob.mouseDrag (mouseEvent (knob, { 37, -100 }));
    EXPECT_EQ (0, recorder.dragsStarted);
    EXPECT_DOUBLE_EQ (0.5, knob.getValue());

    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
    EXPECT_FALSE (knob.randomLocked) << "a dismissed menu changes nothing";
    knob.removeListener (&recorder);
}

TEST (HexwynKnob, ChoosingLockRandomFlipsTheNextMenu)
{
    QUORLIN_REQUIRE_DISPLAY();

    HexwynKnob knob;
    knob.randomizerMenuEnabled = true;
    knob.rebuildMenu();
    MessageRecorder messages;
    knob.addActionListener (&messages);
    ScopedKeyModifiers ctrl (juce::ModifierKeys::ctrlModifier);

    knob.mouseDown (mouseEvent (knob, { 5, 5 }));
    // With only the randomizer section shown, the selectable items in order are Lock Random (0),
    // Lock All (1) and Unlock All (2).
    ASSERT_TRUE (chooseMenuItem (0));
    ASSERT_TRUE (pumpUntil ([&] { return knob.randomLocked; }));
    EXPECT_EQ (juce::String ("2:Unlock Random+icon"), describeMenu (knob.menu)[1]);
    ASSERT_TRUE (pumpUntil ([&] { return messages.messages.size() == 1; }));
    EXPECT_EQ (juce::String ("lockUpdate"), messages.messages[0]);

    // "Lock All" only asks the owner; it changes no flag itself.
    knob.mouseDown (mouseEvent (knob, { 5, 5 }));
    ASSERT_TRUE (chooseMenuItem (1));
    ASSERT_TRUE (pumpUntil ([&] { return messages.messages.size() == 2; }));
    EXPECT_EQ (juce::String ("lockAll"), messages.messages[1]);
    EXPECT_TRUE (knob.randomLocked);
    knob.removeActionListener (&messages);
}

TEST (HexwynKnob, AMenuOrTimerThatOutlivesItsKnobTouchesNothing)
{
    QUORLIN_REQUIRE_DISPLAY();

    // The recorder is declared outside the loop so that it outlives both knobs it listens to.
    MessageRecorder messages;
    ScopedKeyModifiers ctrl (juce::ModifierKeys::ctrlModifier);

    for (const bool choose : { true, false })
    {
        auto knob = std::make_unique<HexwynKnob>();
        knob->randomizerMenuEnabled = true;
        knob->rebuildMenu();
        knob->addActionListener (&messages);
        knob->mouseDown (mouseEvent (*knob, { 5, 5 }));
        ASSERT_TRUE (waitForMenu() != nullptr);
        // mouseEnter starts the label timer, so both the menu and a timer are live when the knob
        // is destroyed.
        knob->mouseEnter (mouseEvent (*knob, { 5, 5 }));
        knob.reset();

        if (choose)
            ASSERT_TRUE (chooseMenuItem (1));
        else
            juce::PopupMenu::dismissAllActiveMenus();

        // 600 ms is longer than the 450 ms exit period and the 200 ms hover period, so any
        // leftover tick would have run by now.
        pump (600);
    }

    EXPECT_TRUE (messages.messages.isEmpty());
}

TEST (HexwynKnob, BubbleShowsTheValueAndGoesAway)
{
    TestParameter parameter ("Depth L", 0.5f);
    juce::Component parent;
    parent.setBounds (0, 0, 400, 400);
    HexwynKnob knob;
    // Bubble mode with popupParent set makes the value popup a child of that parent instead of the
    // knob.
    knob.displayMode = 1;
    knob.popupParent = &parent;
    setUpKnob (knob, &parameter, numberedStrip (4, 75, 76), 4);
    parent.addAndMakeVisible (knob);

    juce::MouseWheelDetails wheel {};
    // One wheel step moves the value before the popup is shown, so the popup must show the new
    // value's text.
    wheel.deltaY = 0.5f;
    knob.mouseWheelMove (mouseEvent (knob, { 37, 38 }), wheel);
    ASSERT_NE (nullptr, knob.popup);
    EXPECT_EQ (knob.getTextFromValue (knob.getValue()), knob.popup->text);
    EXPECT_NE (juce::String ("50%"), knob.popup->text) << "the value after the step";
    EXPECT_EQ (&parent, knob.popup->getParentComponent());
    EXPECT_EQ (0.75f, knob.popup->alpha);

    // The popup removes itself and resets the pointer to null within 1.5 s.
    EXPECT_TRUE (pumpUntil ([&] { return knob.popup == nullptr; }, 1500));
}
