// Tests that take the keyboard focus of the display: real menus, a real
// question box, a window that focuses its text field.

#include "EditorFixture.h"

#include "editor/windows/SetPresetNameWindow.h"

namespace
{
using namespace EditorTests;

using EditorDesktop = EditorTest;

// Answers the modal box that is open with OK or Cancel, once it has shown.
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

    // The delete question, answered Cancel, then OK.
    answerBoxSoon (false, "editor-box-delete");
    e.deletePreset();
    EXPECT_TRUE (presetFolder().getChildFile ("Real.atp").existsAsFile());

    answerBoxSoon (true, "editor-box-delete");
    e.deletePreset();
    EXPECT_FALSE (presetFolder().getChildFile ("Real.atp").exists());

    e.removeFromDesktop();
}
