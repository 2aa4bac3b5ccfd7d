// The editor coming and going: through the processor, many times, while
// menus, boxes, drags and keys are still under way; and once with the real
// menus and boxes of the desktop.

#include "EditorFixture.h"

#include "editor/artwork/EmbeddedImages.h"

namespace
{
using namespace EditorTests;

using EditorLifecycle = EditorTest;

// Answers the modal box that is open with OK or Cancel, once it has shown.
// Tests run side by side on one display: windows of these go to its lower
// right, clear of the controls' pointer tests near the top left.
const juce::Point<int> awayFromOtherTests { 560, 660 };

void answerBoxSoon (bool ok, const juce::String& snapshotName)
{
    juce::Timer::callAfterDelay (300, [ok, snapshotName]
    {
        auto* box = juce::Component::getCurrentlyModalComponent();

        if (box == nullptr)
            return;

        writeSnapshot (snapshotOf (*box), snapshotName);
        box->exitModalState (ok ? 1 : 0);
    });
}
} // namespace

TEST_F (EditorLifecycle, TheProcessorCreatesItsEditor)
{
    EXPECT_TRUE (processor->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditor());
    auto* editor = dynamic_cast<QuorlinAudioProcessorEditor*> (created.get());
    ASSERT_NE (nullptr, editor);
    EXPECT_EQ (&processor->getFloatParameter (0), editor->knobs[0]->parameter);
    EXPECT_EQ (700, editor->getWidth());
}

TEST_F (EditorLifecycle, AHundredOpeningsAndClosingsAgainstOneProcessor)
{
    for (int i = 0; i < 100; ++i)
    {
        auto* editor = processor->createEditorIfNeeded();
        ASSERT_NE (nullptr, editor);
        ASSERT_EQ (editor, processor->getActiveEditor());
        dynamic_cast<QuorlinAudioProcessorEditor&> (*editor).timerCallback();

        if (i % 10 == 0)
            pump (30);   // timers, a tick, repaints

        processor->editorBeingDeleted (editor);
        delete editor;
    }

    EXPECT_EQ (nullptr, processor->getActiveEditor());
    EXPECT_EQ (nullptr, dynamic_cast<mLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()));
}

// A drag cut short by the window closing still ends its host gesture, and
// the knobs' own end-of-drag notices find no editor.
TEST_F (EditorLifecycle, ClosingDuringADragEndsTheGesture)
{
    QUORLIN_REQUIRE_DISPLAY();
    auto& e = openEditor();
    auto& knob = e.wetKnob;
    knob.mouseDown (mouseEvent (knob, { 20.0f, 80.0f }));
    knob.mouseDrag (mouseEvent (knob, { 20.0f, 40.0f }));
    ASSERT_EQ (1, host.countOf ("begin 17"));

    closeEditor();
    EXPECT_EQ (1, host.countOf ("end 17"));
    EXPECT_EQ (juce::String ("end 17"), host.events[host.events.size() - 1]);
}

// Escape's click, a knob's label timer, a waveform list and the preset box's
// notice may all still be on their way when the editor goes.
TEST_F (EditorLifecycle, CallbacksUnderWayWhenTheEditorClosesAreDropped)
{
    writePreset ("A");
    writePreset ("B");

    for (int way = 0; way < 4; ++way)
    {
        auto& e = openEditor();

        switch (way)
        {
            case 0:
                e.presetNameWindow.showWindow (true);
                e.presetNameWindow.textEditorEscapeKeyPressed (e.presetNameWindow.nameEditor);
                break;
            case 1:
                e.rateKnobs[0].mouseExit (mouseEvent (e.rateKnobs[0], { 1.0f, 1.0f }));
                e.depthKnobs[0].handleMenuResult (3);   // "lockAll" on its way
                break;
            case 2:
                e.nextPresetButton.triggerClick();
                pump (5);
                e.presetBox.setSelectedItemIndex (1, juce::sendNotificationAsync);
                break;
            default:
                e.waveformBoxes[0].setCurrentIndex (2, true, true);   // a change notice on its way
                break;
        }

        closeEditor();
        pump (600);
    }

    EXPECT_FALSE (processor->editorState.lockFlags[0]);
}

// The desktop's own menus and boxes, as a user meets them.
TEST_F (EditorLifecycle, TheRealMenusAndBoxesAnswer)
{
    QUORLIN_REQUIRE_DISPLAY();
    writePreset ("Real");
    processor->editorState.presetName.set ("Real");
    editor = std::make_unique<QuorlinAudioProcessorEditor> (*processor);
    auto& e = *editor;
    e.setTopLeftPosition (awayFromOtherTests);
    e.addToDesktop (0);
    e.setVisible (true);
    pump (50);

    // The settings menu: its first item is the Limiter.
    e.settingsButton.triggerClick();
    auto* menu = waitForMenu();
    ASSERT_NE (nullptr, menu);
    writeSnapshot (snapshotOf (*menu), "editor-menu-settings");
    ASSERT_TRUE (chooseMenuItem (0));
    EXPECT_TRUE (pumpUntil ([&] { return (bool) processor->editorState.limiterOn; }));

    e.logoButton.triggerClick();
    menu = waitForMenu();
    ASSERT_NE (nullptr, menu);
    writeSnapshot (snapshotOf (*menu), "editor-menu-links");
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);

    // The delete question, answered Cancel, then OK.
    answerBoxSoon (false, "editor-box-delete");
    e.deletePreset();
    EXPECT_TRUE (presetFolder().getChildFile ("Real.atp").existsAsFile());

    answerBoxSoon (true, "editor-box-delete");
    e.deletePreset();
    EXPECT_FALSE (presetFolder().getChildFile ("Real.atp").exists());

    e.removeFromDesktop();
}
