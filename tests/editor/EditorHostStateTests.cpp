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
