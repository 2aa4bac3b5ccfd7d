// The settings and links menus, the randomizer and its locks.

#include "EditorFixture.h"

#include <cmath>

namespace
{
using namespace EditorTests;

using EditorMenus = EditorTest;

// Scales by 100 and accepts a distance of less than 1e-4 from the nearest whole number. This
// tolerance absorbs the float-to-double widening of values from value(): 0.37f widens to about
// 0.36999999, times 100 is 36.999999, within 1e-4 of 37, so it passes; 0.375 gives 37.5, which is
// 0.5 off, so it fails.
bool isHundredths (double v)
{
    return std::abs (v * 100.0 - std::round (v * 100.0)) < 1.0e-4;
}
} // namespace

TEST_F (EditorMenus, TheSettingsMenuSwitchesTheLimiterAndOpensTheManualAndTheAboutBox)
{
    auto& e = openEditor();

    e.settingsButton.triggerClick();
    pump (20);
    ASSERT_EQ (1u, platform.menus.size());
    EXPECT_EQ ((juce::StringArray { "2100:Limiter", "---", "2001:Visit Online Manual", "2002:About" }), platform.menus[0]);

    // Twice: back where it was, and the tick follows each time.
    for (const bool on : { true, false })
    {
        // The first pass turns the limiter on and the second turns it off; after each choice the
        // first item carries "+ticked" exactly when the limiter is on, and the click reopens the
        // menu for the next choice.
        ASSERT_TRUE (platform.chooseFromMenu (2100));
        EXPECT_EQ (on, (bool) processor->editorState.limiterOn);
        EXPECT_EQ (juce::String (on ? "2100:Limiter+ticked" : "2100:Limiter"), describeMenu (e.settingsMenu)[0]);
        e.settingsButton.triggerClick();
        pump (20);
    }

    ASSERT_TRUE (platform.chooseFromMenu (2001));
    EXPECT_EQ ((juce::StringArray { "https://www.tarnwick.example/manuals/quorlin2.pdf" }), platform.openedPages);

    e.settingsButton.triggerClick();
    pump (20);
    ASSERT_TRUE (platform.chooseFromMenu (2002));
    EXPECT_TRUE (e.aboutWindow.isVisible());

    // Dismissed: nothing, not even a rebuild (opening rebuilds it first).
    e.settingsButton.triggerClick();
    pump (20);
    // The marker is added after the menu was opened; dismissing with 0 must not rebuild the menu,
    // so the marker survives at index 4, after the four built items.
    e.settingsMenu.addItem (9999, "marker");
    ASSERT_TRUE (platform.chooseFromMenu (0));
    EXPECT_EQ (juce::String ("9999:marker"), describeMenu (e.settingsMenu)[4]);
    EXPECT_TRUE (host.events.isEmpty()) << "the limiter is no host parameter";
}

TEST_F (EditorMenus, TheLinksMenuOpensTheMakersPages)
{
    auto& e = openEditor();
    EXPECT_EQ ((juce::StringArray { "1000:www.tarnwick.example", "---", "1001:Visit our Twitter", "1002:Visit our Facebook",
                                    "1003:Visit our Instagram", "1004:Visit our Youtube" }),
               describeMenu (e.linksMenu));

    // Choosing 0 (dismissed) and 1005 (no such item) open nothing, so only the five ids of the
    // menu leave a page behind.
    for (int id : { 1000, 1001, 1002, 1003, 1004, 0, 1005 })
    {
        e.logoButton.triggerClick();
        pump (20);
        ASSERT_TRUE (platform.chooseFromMenu (id));
    }

    EXPECT_EQ ((juce::StringArray { "https://www.tarnwick.example/", "https://www.tarnwick.example/follow/twitter",
                                    "https://www.tarnwick.example/follow/facebook", "https://www.tarnwick.example/follow/instagram",
                                    "https://www.tarnwick.example/follow/youtube" }),
               platform.openedPages);

    for (const auto& page : platform.openedPages)
        EXPECT_TRUE (juce::URL (page).getDomain().endsWith (".example")) << page;
}

// A menu answered after its editor closed (the host closed the window with
// the menu open) is dropped.
TEST_F (EditorMenus, AMenuAnsweredAfterTheEditorClosedTouchesNothing)
{
    // Pointers to members let one loop test both menu buttons: each menu is left open, the editor
    // closed, and only then is an answer given.
    for (auto opener : { &QuorlinAudioProcessorEditor::settingsButton, &QuorlinAudioProcessorEditor::logoButton })
    {
        auto& e = openEditor();
        (e.*opener).triggerClick();
        pump (20);
        closeEditor();
        ASSERT_TRUE (platform.chooseFromMenu (opener == &QuorlinAudioProcessorEditor::settingsButton ? 2100 : 1000));
    }

    // Had the late answers been acted on, 2100 would have turned the limiter on and 1000 would
    // have opened a page.
    EXPECT_FALSE (processor->editorState.limiterOn);
    EXPECT_TRUE (platform.openedPages.isEmpty());
}

TEST_F (EditorMenus, TheRandomizerDealsHundredthsToEveryUnlockedControl)
{
    auto& e = openEditor();
    // A fixed seed makes the 300 rounds repeatable.
    e.random.setSeed (20240229);
    double largest = 0.0;

    // The Sync buttons stay off, so that every Rate knob keeps its 0.001 steps.
    e.syncButtons[0].setLocked (true);
    e.syncButtons[1].setLocked (true);

    for (int round = 0; round < 300; ++round)
    {
        host.events.clear();
        e.randomizeButton.triggerClick();
        pump (5);

        for (int index = 0; index <= wet; ++index)
        {
            const auto v = (double) value (index);

            // The invert and sync toggles must land exactly on 0 or 1, while every other control
            // must stay below 1.0 and sit on a hundredth.
            if (index == invertL || index == syncL || index == invertR || index == syncR)
            {
                ASSERT_TRUE (v == 0.0 || v == 1.0) << index << " " << v;
                continue;
            }

            ASSERT_TRUE (v >= 0.0 && v < 1.0) << index << " " << v;
            ASSERT_TRUE (isHundredths (v)) << index << " " << v;
            largest = std::max (largest, v);
        }

        ASSERT_EQ (0, host.countOf ("begin")) << "the randomizer opens no gesture";
        EXPECT_EQ (0.0f, value (bypass));
    }

    // Over 300 rounds the highest hundredth below 1.0 is reached, which shows the top of the range
    // is dealt but 1.0 never is.
    EXPECT_NEAR (0.99, largest, 1e-6);
    EXPECT_TRUE (processor->editorState.page == Page::linked);
}

TEST_F (EditorMenus, LockedControlsKeepTheirValues)
{
    auto& e = openEditor();
    e.random.setSeed (7);
    e.syncButtons[0].triggerClick();
    pump (20);
    ASSERT_EQ (1.0f, value (syncL));
    e.syncButtons[0].handleMenuResult (4);     // Sync L locked on
    e.depthKnobs[0].handleMenuResult (1);      // Depth L locked
    e.waveformBoxes[1].handleMenuResult (4);   // the right waveform locked

    for (int round = 0; round < 20; ++round)
    {
        // Called directly rather than through the button, so no click or gesture is involved.
        e.randomizeParameters();
        pump (5);
        EXPECT_EQ (1.0f, value (syncL));
        EXPECT_EQ (0.5f, value (depthL));
        EXPECT_EQ (0.0f, value (waveformR));
        EXPECT_EQ (14, e.rateKnobs[0].frameCount) << "the locked Sync keeps the Rate knob synchronised";
        // The knob holds the parameter's value and shows the note it plays.
        EXPECT_EQ ((float) e.rateKnobs[0].getValue(), value (rateL));
        // The Rate knob's frame follows the synced note for whatever rate value the randomizer
        // left.
        EXPECT_EQ (e.rateKnobs[0].getFrameIndex(), FloatParameter::syncNoteFor (value (rateL)));
    }

    // Everything locked: nothing moves, nothing reaches the host.
    e.waveformBoxes[0].handleMenuResult (6);
    pump (20);
    host.events.clear();
    e.randomizeParameters();
    pump (20);
    // Joining the events into the failure message shows whatever reached the host.
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
}
