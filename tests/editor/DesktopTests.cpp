// Tests that take the keyboard focus of the display: real menus, a real
// question box, a window that focuses its text field.

#include "EditorFixture.h"

#include "editor/windows/SetPresetNameWindow.h"

namespace
{
using namespace EditorTests;

using EditorDesktop = EditorTest;

// Waits for the question box to show, then answers it with OK or Cancel;
// false when none showed.
bool answerBox (bool ok, const juce::String& snapshotName)
{
    if (! pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }))
        return false;

    pump (100);
    auto* box = juce::Component::getCurrentlyModalComponent();
    writeSnapshot (snapshotOf (*box), snapshotName);
    box->exitModalState (ok ? 1 : 0);
    return true;
}
} // namespace

TEST (SetPresetNameWindow, ShowingItPutsTheKeyboardFocusInTheField)
{
    QUORLIN_REQUIRE_DISPLAY();

    juce::Component host;
    host.setSize (700, 340);
    SetPresetNameWindow window;
    host.addChildComponent (window);
    window.setSize (700, 340);
    host.addToDesktop (0);
    host.setVisible (true);
    pump (50);

    window.showWindow (true);
    EXPECT_TRUE (pumpUntil ([&] { return window.nameEditor.hasKeyboardFocus (false); }));
    window.showWindow (false);
    EXPECT_FALSE (window.isVisible());
    host.removeFromDesktop();
}

// The desktop's own menus and boxes, as a user meets them.
TEST_F (EditorDesktop, TheRealMenusAndBoxesAnswer)
{
    QUORLIN_REQUIRE_DISPLAY();
    writePreset ("Real");
    processor->editorState.presetName.set ("Real");
    editor = std::make_unique<QuorlinAudioProcessorEditor> (*processor);
    auto& e = *editor;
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

    // The delete question, answered Cancel, then OK. Asking returns at once;
    // the answer acts later.
    e.deletePreset();
    EXPECT_TRUE (presetFolder().getChildFile ("Real.atp").existsAsFile());
    ASSERT_TRUE (answerBox (false, "editor-box-delete"));
    pump (100);
    EXPECT_TRUE (presetFolder().getChildFile ("Real.atp").existsAsFile());

    e.deletePreset();
    ASSERT_TRUE (answerBox (true, "editor-box-delete"));
    EXPECT_TRUE (pumpUntil ([] { return ! presetFolder().getChildFile ("Real.atp").exists(); }));

    // Closing the editor with a question up takes the box down unanswered.
    writePreset ("Kept");
    e.presetBox.setText ("Kept", juce::dontSendNotification);
    e.deletePreset();
    ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    e.removeFromDesktop();
    editor.reset();
    pump (100);
    EXPECT_EQ (nullptr, juce::Component::getCurrentlyModalComponent());
    EXPECT_EQ (0, juce::Desktop::getInstance().getNumComponents());
    EXPECT_TRUE (presetFolder().getChildFile ("Kept.atp").existsAsFile());
}
