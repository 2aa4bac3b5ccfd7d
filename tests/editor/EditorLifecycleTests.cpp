// The editor coming and going: through the processor, many times, and while
// menus, boxes, drags and keys are still under way.

#include "EditorFixture.h"

namespace
{
using namespace EditorTests;

using EditorLifecycle = EditorTest;
} // namespace

TEST_F (EditorLifecycle, TheProcessorCreatesItsEditor)
{
    EXPECT_TRUE (processor->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditor());
    auto* quorlinEditor = dynamic_cast<QuorlinAudioProcessorEditor*> (created.get());
    ASSERT_NE (nullptr, quorlinEditor);
    EXPECT_EQ (&processor->getFloatParameter (0), quorlinEditor->knobs[0]->parameter);
    EXPECT_EQ (700, quorlinEditor->getWidth());
}

TEST_F (EditorLifecycle, AHundredOpeningsAndClosingsAgainstOneProcessor)
{
    for (int i = 0; i < 100; ++i)
    {
        auto* opened = processor->createEditorIfNeeded();
        ASSERT_NE (nullptr, opened);
        ASSERT_EQ (opened, processor->getActiveEditor());
        dynamic_cast<QuorlinAudioProcessorEditor&> (*opened).timerCallback();

        if (i % 10 == 0)
            pump (30);   // timers, a tick, repaints

        processor->editorBeingDeleted (opened);
        delete opened;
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
