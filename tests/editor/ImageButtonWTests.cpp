/*
 * Checks ImageButtonW, an image toggle with a randomizer lock menu. setUpToggle sets a button up
 * as the editor does: it triggers on mouse down, toggles on click, and has its menu enabled. The
 * tests then check the menu's ids and action messages, that keys do nothing, and the button's size
 * and lit image. They also check that right-clicks and ctrl-clicks never press the button, even
 * when handled after release, and that a menu choice made after the button is destroyed sends
 * nothing.
 */
#include "EditorTestSupport.h"

#include "editor/artwork/EmbeddedImages.h"
#include "editor/controls/ImageButtonW.h"

namespace
{
using namespace EditorTests;

// A toggle as the editor sets one up.
void setUpToggle (ImageButtonW& button)
{
    // The first true passed to setImages resizes the button to the image, so these 50 x 50 bounds
    // only fix the position (see the 52 x 43 check below).
    button.setBounds (27, 91, 50, 50);
    button.setVisible (true);
    const auto normal = EmbeddedImages::decode (EmbeddedImages::invertImage);
    // The normal image also serves as the hover image; the down image is what shows while the
    // toggle is on.
    button.setImages (true, true, true, normal, 1.0f, {}, normal, 1.0f, {},
                      EmbeddedImages::decode (EmbeddedImages::invertDownImage), 1.0f, {}, 0.0f);
    button.setClickingTogglesState (true);
    button.setTriggeredOnMouseDown (true);
    button.menuEnabled = true;
}
} // namespace

TEST (ImageButtonW, LockMenuLayoutsAndResults)
{
    ImageButtonW button;
    EXPECT_EQ (juce::String(), button.getName());

    // The button numbers its items 4 to 7, where the knob uses 1 to 4 for the same choices.
    EXPECT_EQ (juce::StringArray ({ "[Randomizer]", "4:Lock Random+icon", "---", "6:Lock All", "7:Unlock All" }),
               describeMenu (button.menu));

    MessageRecorder messages;
    button.addActionListener (&messages);

    // Lock and unlock each rebuild the menu right away, so the next layout shows the opposite
    // item.
    button.handleMenuResult (4);
    EXPECT_TRUE (button.randomLocked);
    EXPECT_EQ (juce::StringArray ({ "[Randomizer]", "5:Unlock Random+icon", "---", "6:Lock All", "7:Unlock All" }),
               describeMenu (button.menu));

    button.handleMenuResult (5);
    EXPECT_FALSE (button.randomLocked);
    EXPECT_EQ (juce::String ("4:Lock Random+icon"), describeMenu (button.menu)[1]);

    button.handleMenuResult (6);
    button.handleMenuResult (7);
    button.handleMenuResult (1);   // the knob's id for the same item means nothing here
    // Action messages are delivered asynchronously, so the loop is pumped before the recorded list
    // is compared.
    pump (20);
    EXPECT_EQ (juce::StringArray ({ "lockAll", "unLockAll" }), messages.messages);
    EXPECT_FALSE (button.randomLocked) << "lock all and unlock all change no flag by themselves";

    // setLocked changes the flag and rebuilds the menu, just as choosing the item does.
    button.setLocked (true);
    EXPECT_TRUE (button.randomLocked);
    EXPECT_EQ (juce::String ("5:Unlock Random+icon"), describeMenu (button.menu)[1]);
    button.removeActionListener (&messages);
}

TEST (ImageButtonW, NoKeyClicksTheButton)
{
    ImageButtonW button;
    setUpToggle (button);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // Returning false means the key was not taken, and the pump after it shows that no
    // asynchronous click follows either.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    pump (20);
    EXPECT_EQ (0, clicks);
    EXPECT_FALSE (button.getToggleState());
}

TEST (ImageButtonW, TakesItsImageSizeAndShowsTheLitImageWhenOn)
{
    ImageButtonW button;
    setUpToggle (button);
    // The 50 x 50 bounds keep their origin but become 52 x 43, the size setImages resized the
    // button to.
    EXPECT_EQ (juce::Rectangle<int> (27, 91, 52, 43), button.getBounds());

    const auto off = snapshotOf (button);
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = snapshotOf (button);

    int differing = 0;
    // Counts the pixels that change between the off and on snapshots; more than 100 must differ
    // for the lit image to count as shown.
    for (int y = 0; y < 43; ++y)
        for (int x = 0; x < 52; ++x)
            differing += off.getPixelAt (x, y) != on.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 100);
}

// A right click or ctrl-click never toggles the button, whether or not a menu opens.
TEST (ImageButtonW, MenuClicksNeverToggle)
{
    QUORLIN_REQUIRE_DISPLAY();

    for (const bool menuEnabled : { false, true })
    {
        ImageButtonW button;
        setUpToggle (button);
        button.menuEnabled = menuEnabled;
        {
            ScopedKeyModifiers ctrl (juce::ModifierKeys::ctrlModifier);
            button.mouseDown (mouseEvent (button, { 10, 10 }));
            // The cast calls mouseUp through the Component base. The call is still virtual, so the
            // button's own override runs.
            static_cast<juce::Component&> (button).mouseUp (mouseEvent (button, { 10, 10 }));
        }
        if (menuEnabled)
            EXPECT_NE (nullptr, waitForMenu());
        else
            pump (50);

        EXPECT_FALSE (button.getToggleState());
        // A menu is open after the click exactly when the menu was enabled.
        EXPECT_EQ (menuEnabled, activeMenu() != nullptr);
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        EXPECT_FALSE (button.randomLocked);
    }

    // An ordinary press toggles it (on mouse down, as the editor sets it up).
    ImageButtonW button;
    setUpToggle (button);
    button.mouseDown (mouseEvent (button, { 10, 10 }, 1, juce::ModifierKeys::leftButtonModifier));
    static_cast<juce::Component&> (button).mouseUp (mouseEvent (button, { 10, 10 }));
    EXPECT_TRUE (button.getToggleState());
}

// A busy message thread may handle a right click only after the button was
// let go, when the modifiers held at that moment show no button at all: the
// press's own modifiers still make it a menu click, so nothing is pressed.
TEST (ImageButtonW, AMenuClickHandledAfterItsReleasePressesNothing)
{
    QUORLIN_REQUIRE_DISPLAY();

    for (const bool toggle : { true, false })
    {
        SCOPED_TRACE (toggle ? "a toggle pressed on mouse down" : "a button clicked on release");
        ImageButtonW button;
        setUpToggle (button);
        button.setClickingTogglesState (toggle);
        button.setTriggeredOnMouseDown (toggle);
        button.menuEnabled = false;
        int clicks = 0;
        button.onClick = [&clicks] { ++clicks; };

        // The two forms of menu click: the right button alone, and the left button with ctrl.
        for (const int mods : { (int) juce::ModifierKeys::rightButtonModifier,
                                (int) (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
        {
            // No modifiers are held now, but the event carries the press's modifiers, as when the
            // release already happened before the press is handled.
            const ScopedKeyModifiers nothingHeldNow (juce::ModifierKeys {});
            button.mouseDown (mouseEvent (button, { 10, 10 }, 1, juce::ModifierKeys (mods)));
            static_cast<juce::Component&> (button).mouseUp (mouseEvent (button, { 10, 10 }));
        }

        pump (50);
        EXPECT_EQ (clicks, 0);
        EXPECT_FALSE (button.getToggleState());
    }
}

TEST (ImageButtonW, MenuChoiceReachesTheButtonOnlyWhileItExists)
{
    QUORLIN_REQUIRE_DISPLAY();
    ScopedKeyModifiers ctrl (juce::ModifierKeys::ctrlModifier);

    ImageButtonW button;
    setUpToggle (button);
    button.mouseDown (mouseEvent (button, { 10, 10 }));
    ASSERT_TRUE (chooseMenuItem (0));
    EXPECT_TRUE (pumpUntil ([&] { return button.randomLocked; }));

    MessageRecorder messages;
    auto doomed = std::make_unique<ImageButtonW>();
    setUpToggle (*doomed);
    doomed->addActionListener (&messages);
    doomed->mouseDown (mouseEvent (*doomed, { 10, 10 }));
    ASSERT_TRUE (waitForMenu() != nullptr);
    // The button is destroyed while its menu is still open. Choosing Lock All afterwards must send
    // nothing to the listener that was attached.
    doomed.reset();
    ASSERT_TRUE (chooseMenuItem (1));
    pump (100);
    EXPECT_TRUE (messages.messages.isEmpty());
}
