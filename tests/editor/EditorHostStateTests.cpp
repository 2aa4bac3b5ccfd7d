// What a host state brings back while the editor is open, and what reopening
// the editor finds: the limiter's tick, the randomizer locks (the waveform
// boxes' included) and the preset name.

#include "EditorFixture.h"

namespace
{
using namespace EditorTests;

using EditorHostState = EditorTest;

// The host state of a processor set up by the function, as a host keeps it.
juce::MemoryBlock hostStateOf (const std::function<void (QuorlinAudioProcessor&)>& setUp)
{
    QuorlinAudioProcessor author;
    setUp (author);
    juce::MemoryBlock state;
    author.getStateInformation (state);
    return state;
}

// Gives the state back to the processor, as a host restoring a project.
void restoreHostState (QuorlinAudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

// The "lock<k>" entries of a host state.
std::vector<bool> locksIn (const juce::MemoryBlock& state)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    std::vector<bool> locks;

    for (int k = 0; xml != nullptr && k < QuorlinAudioProcessor::numLockFlags; ++k)
        locks.push_back (xml->getBoolAttribute ("lock" + juce::String (k)));

    return locks;
}

// Every randomizer lock the editor shows, by control index: the twelve knobs,
// the four parameter buttons, then the left and right waveform box.
std::vector<bool> shownLocks (QuorlinAudioProcessorEditor& e)
{
    std::vector<bool> locks;

    for (auto* knob : e.knobs)
        locks.push_back (knob->randomLocked);

    for (auto* button : e.buttons)
        locks.push_back (button->randomLocked);

    for (auto& box : e.waveformBoxes)
        locks.push_back (box.randomLocked);

    return locks;
}
} // namespace

TEST_F (EditorHostState, TheSettingsMenuShowsTheLimiterAsItIsWhenItOpens)
{
    auto& e = openEditor();

    // Restored on while the editor is open: the menu says so, and choosing
    // the item turns it off, as its tick promises.
    restoreHostState (*processor, hostStateOf ([] (QuorlinAudioProcessor& p) { p.editorState.limiterOn = true; }));
    tick();
    e.settingsButton.triggerClick();
    pump (20);
    ASSERT_EQ (1u, platform.menus.size());
    EXPECT_EQ (juce::String ("2100:Limiter+ticked"), platform.menus[0][0]);
    ASSERT_TRUE (platform.chooseFromMenu (2100));
    EXPECT_FALSE (processor->editorState.limiterOn);

    // And back off by a restore.
    processor->editorState.limiterOn = true;
    restoreHostState (*processor, hostStateOf ([] (QuorlinAudioProcessor& p) { p.editorState.limiterOn = false; }));
    e.settingsButton.triggerClick();
    pump (20);
    ASSERT_EQ (2u, platform.menus.size());
    EXPECT_EQ (juce::String ("2100:Limiter"), platform.menus[1][0]);
}

// The host restores a project while the window is open: the locks it brings
// are shown and kept, not overwritten by the controls' old ones.
TEST_F (EditorHostState, LocksRestoredWhileTheEditorIsOpenSurviveAndShow)
{
    struct Case
    {
        const char* what;
        bool lockedBefore;
        std::vector<int> restored;   // control indices locked in the restored state
    };

    const Case cases[] {
        { "two locks onto an unlocked editor", false, { 1, 13 } },
        { "a knob, a button and both waveform boxes", false, { 0, 15, 16, 17 } },
        { "no locks onto a locked editor", true, {} },
        { "some locks onto a locked editor", true, { 4, 17 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->editorState.lockFlags = {};
        auto& e = openEditor();
        e.actionListenerCallback (c.lockedBefore ? "lockAll" : "unLockAll");
        tick();

        const auto state = hostStateOf ([&] (QuorlinAudioProcessor& p)
                                        {
                                            for (int k : c.restored)
                                                p.editorState.lockFlags[(size_t) k] = true;
                                        });
        restoreHostState (*processor, state);

        for (int i = 0; i < 3; ++i)
            tick();

        std::vector<bool> expected (18, false);

        for (int k : c.restored)
            expected[(size_t) k] = true;

        EXPECT_EQ (expected, shownLocks (e));

        // Every menu offers what its control's lock allows.
        for (auto* knob : e.knobs)
            EXPECT_EQ (juce::String (knob->randomLocked ? "2:Unlock Random+icon" : "1:Lock Random+icon"),
                       describeMenu (knob->menu)[1]);

        for (auto* button : e.buttons)
            EXPECT_EQ (juce::String (button->randomLocked ? "5:Unlock Random+icon" : "4:Lock Random+icon"),
                       describeMenu (button->menu)[1]);

        for (auto& box : e.waveformBoxes)
            EXPECT_EQ (juce::String (box.randomLocked ? "5:Unlock Random+icon" : "4:Lock Random+icon"),
                       describeMenu (box.lockMenu)[1]);

        // The next saved state carries them as restored.
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        EXPECT_EQ (locksIn (state), locksIn (saved));

        // A lock set afterwards still reaches the state within a tick.
        e.depthKnobs[1].handleMenuResult (e.depthKnobs[1].randomLocked ? 2 : 1);
        tick();
        EXPECT_EQ (e.depthKnobs[1].randomLocked, (bool) processor->editorState.lockFlags[6]);
        closeEditor();
    }
}

// Lock All, close, reopen: the waveform boxes stay locked like every other
// control, so the randomizer leaves the waveforms alone, and the host state
// keeps their locks for the next session.
TEST_F (EditorHostState, WaveformLocksSurviveReopeningAndTheHostState)
{
    {
        auto& e = openEditor();
        e.waveformBoxes[0].handleMenuResult (6);   // "Lock All"
        pump (20);
        closeEditor();
    }

    auto& e = openEditor();
    EXPECT_EQ (std::vector<bool> (18, true), shownLocks (e));
    EXPECT_EQ (juce::String ("5:Unlock Random+icon"), describeMenu (e.waveformBoxes[1].lockMenu)[1]);

    setValue (waveformL, 0.2f);
    setValue (waveformR, 0.6f);
    for (int i = 0; i < 20; ++i)
        e.randomizeButton.triggerClick();
    pump (20);
    EXPECT_EQ (0.2f, value (waveformL));
    EXPECT_EQ (0.6f, value (waveformR));

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    const auto locks = locksIn (saved);
    ASSERT_EQ ((size_t) QuorlinAudioProcessor::numLockFlags, locks.size());
    EXPECT_TRUE (locks[16]) << "left waveform box";
    EXPECT_TRUE (locks[17]) << "right waveform box";
    closeEditor();

    // Another session restores the project, then opens the editor.
    processor = std::make_unique<QuorlinAudioProcessor>();
    processor->addListener (&host);
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (std::vector<bool> (18, true), shownLocks (openEditor()));
    closeEditor();

    // A state from before the boxes had entries there opens them unlocked.
    restoreHostState (*processor, hostStateOf ([] (QuorlinAudioProcessor& p)
                                                 { p.editorState.lockFlags[2] = true; }));
    std::vector<bool> expected (18, false);
    expected[2] = true;
    EXPECT_EQ (expected, shownLocks (openEditor()));
}

// The host restores another preset's project while the window is open: the
// box names it, so that Delete and Save act on the preset that is loaded.
TEST_F (EditorHostState, TheBoxShowsTheRestoredPresetAndDeleteAndSaveActOnIt)
{
    writePreset ("Shown");
    const auto restoredFile = writePreset ("Restored");
    processor->editorState.presetName.set ("Shown");
    auto& e = openEditor();
    ASSERT_EQ (juce::String ("Shown"), e.presetBox.getText());

    restoreHostState (*processor, hostStateOf ([] (QuorlinAudioProcessor& p) { p.editorState.presetName.set ("Restored"); }));
    tick();
    EXPECT_EQ (juce::String ("Restored"), e.presetBox.getText());
    EXPECT_EQ (0, e.presetBox.getSelectedItemIndex()) << "the listed item is selected";

    e.savePresetButton.triggerClick();
    pump (20);
    EXPECT_EQ (juce::String ("Restored"), e.presetNameWindow.nameEditor.getText());
    e.presetNameWindow.showWindow (false);

    platform.answers = { false };
    e.deletePresetButton.triggerClick();
    pump (20);
    ASSERT_EQ (1u, platform.boxes.size());
    EXPECT_EQ (juce::String ("Are you sure you want to delete Restored?"), platform.boxes[0].message);
    EXPECT_TRUE (restoredFile.existsAsFile());

    // A name the list does not have is shown as it is; loading nothing.
    host.events.clear();
    restoreHostState (*processor, hostStateOf ([] (QuorlinAudioProcessor& p) { p.editorState.presetName.set ("Elsewhere"); }));
    const auto afterRestore = host.events.size();
    tick();
    pump (50);
    EXPECT_EQ (juce::String ("Elsewhere"), e.presetBox.getText());
    EXPECT_EQ (-1, e.presetBox.getSelectedItemIndex());
    EXPECT_EQ (afterRestore, host.events.size()) << "showing the name loads nothing";
    EXPECT_EQ (juce::String ("Elsewhere"), processor->editorState.presetName.get());
}
