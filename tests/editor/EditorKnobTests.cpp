// What the knobs show for the parameters they stand for, how the Rate knobs
// follow Sync, and the knobs' text fields.

#include "EditorFixture.h"

#include <cmath>

namespace
{
using namespace EditorTests;

using EditorKnobs = EditorTest;

// What the knob shows: the face's frame and the value text.
struct Shown
{
    int frame;
    juce::String text;
};

Shown shownBy (HexwynKnob& knob)
{
    return { knob.getFrameIndex(), knob.getTextFromValue (knob.getValue()) };
}

void turnWheel (HexwynKnob& knob, bool up)
{
    // The slider ignores a second notch with the same time stamp.
    pump (5);
    const juce::MouseWheelDetails wheel { 0.0f, up ? 0.5f : -0.5f, false, false, false };
    knob.mouseWheelMove (mouseEvent (knob, { 37.0f, 38.0f }), wheel);
}

// Opens a knob's text field, types into it and commits it, as Return does.
void typeInto (HexwynKnob& knob, const juce::String& text)
{
    knob.valueLabel.showEditor();
    auto* field = knob.valueLabel.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    field->setText (text, false);
    knob.valueLabel.hideEditor (false);
}
} // namespace

// The synced Rate knob snapped to the nearest of its 14 stops while the
// processor plays the note at or below the value: Rate 0.50 played "1/4" and
// showed "1/4T", and the refresh re-snapped it on every tick.
TEST_F (EditorKnobs, TheSyncedRateKnobShowsTheNoteThatPlays)
{
    auto& e = openEditor();
    e.syncButtons[0].triggerClick();
    pump (20);
    ASSERT_EQ (value (syncL), 1.0f);
    auto& knob = e.rateKnobs[0];
    auto& rate = processor->getFloatParameter (rateL);
    host.events.clear();

    int disagreements = 0;

    for (int hundredths = 0; hundredths <= 100; ++hundredths)
    {
        const float v = (float) hundredths / 100.0f;
        setValue (rateL, v);
        tick();
        tick();

        // The note the processor plays, and its own name for it.
        const int playing = (int) (v * 13.0f);
        const auto shown = shownBy (knob);

        if (shown.frame != playing || shown.text != rate.getText (v, 100))
        {
            ++disagreements;
            ADD_FAILURE() << "Rate " << v << " plays " << rate.getText (v, 100).toStdString() << ", the knob shows frame "
                          << shown.frame << ", \"" << shown.text.toStdString() << "\"";
        }

        // Showing it rewrote nothing.
        EXPECT_EQ (value (rateL), v);
    }

    EXPECT_EQ (disagreements, 0) << "of 101 Rate values";
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");

    // The wheel still moves from the note that plays to the next and back.
    struct Step { float from; bool up; int note; };
    const Step steps[] = { { 0.5f, true, 7 }, { 0.5f, false, 5 }, { 0.0f, true, 1 }, { 1.0f, false, 12 },
                           { 0.53846157f, true, 8 }, { 0.99f, true, 13 } };

    for (const auto& step : steps)
    {
        setValue (rateL, step.from);
        tick();
        turnWheel (knob, step.up);
        EXPECT_EQ ((int) (value (rateL) * 13.0f), step.note) << step.from << (step.up ? " up" : " down");
        EXPECT_EQ (shownBy (knob).frame, step.note) << step.from << (step.up ? " up" : " down");
    }
}

// The Stages slider rounded to 0.001 before the face and text were taken:
// 0.0323 runs 2 stages and showed 1, 0.4838 runs 15 and showed 16.
TEST_F (EditorKnobs, TheStagesKnobShowsTheStageCountTheEngineRuns)
{
    auto& e = openEditor();
    auto& knob = e.stagesKnobs[0];
    int disagreements = 0;

    std::vector<float> values { 0.0323f, 0.4838f, 1.0f / 31.0f, 0.0f, 1.0f };
    for (int i = 0; i <= 10000; ++i)
        values.push_back ((float) i / 10000.0f);

    for (const float v : values)
    {
        setValue (stagesL, v);
        tick();

        const int running = processor->linkedEngine.getStageCount (0);
        const auto shown = shownBy (knob);

        if (shown.frame != running - 1 || shown.text != juce::String (running))
        {
            if (++disagreements <= 5)
                ADD_FAILURE() << "Stages " << v << " runs " << running << ", the knob shows frame " << shown.frame
                              << ", \"" << shown.text.toStdString() << "\"";
        }
    }

    EXPECT_EQ (disagreements, 0) << "of " << values.size() << " Stages values";
}

// With the editor open, Sync switched by the host left the Rate knob in the
// old style: 14 stops after Sync went off, so a small drag sent nothing.
TEST_F (EditorKnobs, TheRateKnobsFollowSyncChangedByTheHostWithinATick)
{
    struct Case { int page; int sync; int knob; };
    const Case cases[] = { { 2, syncL, 0 }, { 2, syncL, 1 }, { 0, syncL, 0 }, { 1, syncR, 1 } };

    for (const auto& c : cases)
    {
        processor->editorState.page = (Page) c.page;
        auto& e = openEditor();
        auto& knob = e.rateKnobs[(size_t) c.knob];

        automate (c.sync, 1.0f);
        tick();
        EXPECT_EQ (knob.frameCount, 14) << c.page << "/" << c.knob;
        EXPECT_EQ (knob.getInterval(), 1.0 / 13.0) << c.page << "/" << c.knob;

        automate (c.sync, 0.0f);
        tick();
        EXPECT_EQ (knob.frameCount, 65) << c.page << "/" << c.knob;
        EXPECT_EQ (knob.getInterval(), 0.001) << c.page << "/" << c.knob;

        // A small drag on the visible knob reaches the host as a free rate.
        if (knob.isVisible())
        {
            const int rateIndex = c.knob == 0 || c.page == 2 ? rateL : rateR;
            const float before = value (rateIndex);
            host.events.clear();
            const juce::Point<float> start { 37.0f, 38.0f };
            knob.mouseDown (mouseEvent (knob, start));
            knob.mouseDrag (mouseEvent (knob, start.translated (0.0f, -3.0f)));
            knob.mouseUp (mouseEvent (knob, start.translated (0.0f, -3.0f)));
            EXPECT_GT (host.countOf ("value " + juce::String (rateIndex) + " "), 0) << c.page << "/" << c.knob;
            EXPECT_NE (value (rateIndex), before) << c.page << "/" << c.knob;
            EXPECT_GT (std::abs ((double) value (rateIndex) * 13.0 - std::round ((double) value (rateIndex) * 13.0)), 1.0e-3)
                << "a free rate, between the note stops";
        }

        closeEditor();
    }
}

// A note typed into the synced Rate knob's field set 4 BARS.
TEST_F (EditorKnobs, ANoteTypedIntoTheSyncedRateFieldIsTheNoteThatPlays)
{
    auto& e = openEditor();
    e.syncButtons[0].triggerClick();
    pump (20);
    auto& knob = e.rateKnobs[0];

    struct Row { const char* typed; int note; const char* shown; };
    const Row rows[] = { { "1/4", 6, "1/4" }, { "1/16T", 11, "1/16T" }, { "1 BAR", 3, "1 BAR" },
                         { "1/32t", 13, "1/32T" }, { " 2bars ", 2, "2 BARS" }, { "4 BARS", 0, "4 BARS" } };

    for (const auto& row : rows)
    {
        typeInto (knob, row.typed);
        pump (5);
        tick();
        EXPECT_EQ ((int) (value (rateL) * 13.0f), row.note) << row.typed;
        EXPECT_EQ (shownBy (knob).frame, row.note) << row.typed;
        EXPECT_EQ (shownBy (knob).text, row.shown) << row.typed;
    }

    // A text that names no note changes nothing.
    const float before = value (rateL);
    host.events.clear();
    typeInto (knob, "fast");
    pump (5);
    tick();
    EXPECT_EQ (value (rateL), before);
    EXPECT_EQ (host.countOf ("value"), 0) << host.events.joinIntoString (", ");
}

// A typed value reached the slider first and the host only through a later
// notice; a refresh tick in between put the old value back, which the
// notice then sent.
TEST_F (EditorKnobs, ATypedValueIsNotLostToARefreshTickBeforeTheHostHearsOfIt)
{
    auto& e = openEditor();

    struct Row { HexwynKnob* knob; int index; const char* typed; float expected; };
    const Row rows[] = { { &e.depthKnobs[0], depthL, "37", 0.37f }, { &e.feedbackKnobs[0], feedbackL, "+20%", 0.6f },
                         { &e.stagesKnobs[0], stagesL, "8", 0.25f }, { &e.phaseKnobs[0], phaseL, "90", 0.25f } };

    for (const auto& row : rows)
    {
        host.events.clear();
        typeInto (*row.knob, row.typed);
        tick();     // before any pending message is delivered
        pump (20);
        tick();

        EXPECT_NEAR (value (row.index), row.expected, 1.0e-6f) << row.typed;
        ASSERT_GT (host.countOf ("value " + juce::String (row.index) + " "), 0) << row.typed;
        EXPECT_EQ (host.events[host.events.size() - 1], "value " + juce::String (row.index) + " " + juce::String (value (row.index)))
            << row.typed;
    }
}

// The Dry and Wet fields opened at x = -16 of their 44-px knobs: "-12.5dB"
// showed as "2.5dB" while typing.
TEST_F (EditorKnobs, TheDryAndWetFieldsShowTheWholeTextWhileTyping)
{
    auto& e = openEditor();

    for (auto* knob : { &e.dryKnob, &e.wetKnob, &e.depthKnobs[0] })
    {
        const auto boundsBefore = knob->getBounds();
        const auto faceBefore = snapshotOf (*knob);

        knob->valueLabel.showEditor();
        auto* field = knob->valueLabel.getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        field->setText ("-12.5dB", false);

        // The field lies wholly inside the knob, which clips its children,
        // and inside the editor; the text fits the field.
        const auto fieldInEditor = e.getLocalArea (field, field->getLocalBounds());
        EXPECT_TRUE (knob->getBounds().contains (fieldInEditor)) << knob->getName() << " " << fieldInEditor.toString();
        EXPECT_TRUE (e.getLocalBounds().contains (fieldInEditor)) << fieldInEditor.toString();
        EXPECT_LE (field->getTextWidth(), field->getWidth() - field->getLeftIndent());
        EXPECT_EQ (fieldInEditor.getWidth(), knob->labelEditWidth);
        writeSnapshot (snapshotOf (e).getClippedImage (knob->getBounds().expanded (10)),
                       "knob-field-" + juce::String (knob->knobTag));

        // The face stays where it was while the field is open.
        EXPECT_EQ (e.getLocalArea (knob, juce::Rectangle<int> ((int) knob->imageOffsetX, 0, 1, 1)).getX(),
                   boundsBefore.getX() + (knob == &e.depthKnobs[0] ? 0 : 5));

        knob->valueLabel.hideEditor (true);
        EXPECT_EQ (knob->getBounds(), boundsBefore);
        EXPECT_EQ (knob->valueLabel.getBounds(), juce::Rectangle<int> ((int) knob->labelX, knob->frameHeight + (int) knob->labelY,
                                                                       knob->getWidth(), 16));
        EXPECT_EQ (snapshotOf (*knob).getPixelAt (0, 0), faceBefore.getPixelAt (0, 0));
    }
}

// An emptied field, or a text without a number, set the knob as the number
// 0 would: Depth at 60 % went to 0 %, "abc" on Dry to 0 dB. It now leaves the
// value exactly as the host's automation left it, between the knob's steps
// or inside a note's range, and tells the host nothing.
TEST_F (EditorKnobs, ATextWithoutANumberTypedIntoAFieldLeavesTheValue)
{
    auto& e = openEditor();

    struct Row
    {
        HexwynKnob* knob;
        int index;
        bool synced;
        float start;
    };

    const Row rows[] = {
        { &e.rateKnobs[0], rateL, false, 0.4321f },  { &e.rateKnobs[0], rateL, true, 0.5f },
        { &e.depthKnobs[0], depthL, false, 0.6037f }, { &e.phaseKnobs[0], phaseL, false, 0.3337f },
        { &e.stagesKnobs[0], stagesL, false, 0.4123f }, { &e.feedbackKnobs[0], feedbackL, false, 0.7071f },
        { &e.dryKnob, dry, false, 0.5003f },           { &e.wetKnob, wet, false, 0.8889f },
    };

    int changed = 0, tried = 0;

    for (const auto& row : rows)
    {
        automate (syncL, row.synced ? 1.0f : 0.0f);
        automate (row.index, row.start);
        tick();

        for (const char* text : { "", " ", "abc", "%", "dB", "-", "nan" })
        {
            SCOPED_TRACE (row.knob->idleText + (row.synced ? " synced" : "") + ", typed \"" + text + "\"");
            host.events.clear();
            typeInto (*row.knob, text);
            pump (5);
            tick();
            ++tried;

            if (value (row.index) != row.start)
                ++changed;

            EXPECT_EQ (value (row.index), row.start);
            EXPECT_EQ (host.countOf ("value"), 0) << host.events.joinIntoString (", ");
            EXPECT_EQ (row.knob->getValue(), (double) row.start) << "the knob shows the value kept";
        }
    }

    EXPECT_EQ (changed, 0) << "of " << tried;
}
