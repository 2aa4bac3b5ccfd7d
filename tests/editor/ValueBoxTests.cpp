/*
 * Checks the ValueBox selector from outside: a new box selects nothing, setCurrentIndex follows a
 * table of clamping, force and announcement rules, and a timer-driven quiet time blocks unforced
 * changes. It also covers the lock menu's results and messages, and what happens when the popups
 * opened by mouseDown are used. Most tests build a three-item box with fill. The tests that open
 * real menus first check for a display. Listeners are attached to the box and counted after
 * pumping the message loop, because changes and actions arrive asynchronously.
 */
#include "EditorTestSupport.h"

#include "editor/controls/ValueBox.h"

namespace
{
using namespace EditorTests;

// Gives the box the editor's size and three items, at positions 0 to 2, with values 0, 0.2 and
// 0.4.
void fill (ValueBox& box)
{
    box.setBounds (0, 0, 87, 52);
    for (auto [text, value] : { std::pair { "Sine", 0.0f }, { "Triangle", 0.2f }, { "Square", 0.4f } })
        box.addItem (text, value);
}

// Counts the quiet times that ran out: on a loaded machine a quiet time can
// start and end between two looks at the timer, but never without a tick.
struct QuietTimeBox : ValueBox
{
    // Counts before handing on, so the tick that ends the quiet time is counted even when the base
    // stops the timer in it.
    void timerCallback() override
    {
        ++quietTimesEnded;
        ValueBox::timerCallback();
    }

    int quietTimesEnded = 0;
};
} // namespace

TEST (ValueBox, StartsEmptyAndAddingItemsSelectsNothing)
{
    ValueBox box;
    fill (box);
    // -1 means no selection, and the label stays empty until an index is set.
    EXPECT_EQ (-1, box.currentIndex);
    EXPECT_EQ (juce::String (""), box.itemLabel.getText());
    EXPECT_EQ (juce::StringArray ({ "Sine", "Triangle", "Square" }), box.itemTexts);
    EXPECT_EQ (3, box.itemValues.size());
    // The label covers the whole box but takes no clicks, so mouseDown reaches the box itself.
    EXPECT_EQ (box.getLocalBounds(), box.itemLabel.getBounds());
    bool clicksOnLabel = true, clicksOnChildren = true;
    box.itemLabel.getInterceptsMouseClicks (clicksOnLabel, clicksOnChildren);
    EXPECT_FALSE (clicksOnLabel);
    EXPECT_FALSE (clicksOnChildren);
}

TEST (ValueBox, SelectingFollowsTheIndexRules)
{
    ValueBox box;
    fill (box);
    ChangeCounter changes;
    box.addChangeListener (&changes);

    // The steps share one box and run in order, each starting from the one before. For example, 7
    // clamps to 2, the last of three items, and announces once; the next step asks for 2 again
    // without force, so nothing happens and the count stays 1.
    const struct { int index; bool sendChange, force; int current; const char* label; int changesAfter; } steps[] {
        { 1, false, false, 1, "Triangle", 0 },
        { 7, true, false, 2, "Square", 1 },     // past the end: the last item
        { 2, true, false, 2, "Square", 1 },     // the current item without force: nothing
        { 2, true, true, 2, "Square", 2 },      // with force: rebuilt and announced
        { -3, false, false, -3, "", 2 },        // negative: none
        { 0, false, false, 0, "Sine", 2 },
    };

    for (const auto& step : steps)
    {
        box.setCurrentIndex (step.index, step.sendChange, step.force);
        // Lets the asynchronous change message arrive before the count is checked.
        pump (20);
        EXPECT_EQ (step.current, box.currentIndex) << step.index;
        EXPECT_EQ (juce::String (step.label), box.itemLabel.getText()) << step.index;
        EXPECT_EQ (step.changesAfter, changes.count) << step.index;
    }

    // One tick, on the current item; ids are positions + 1.
    EXPECT_EQ (juce::StringArray ({ "1:Sine+ticked", "2:Triangle", "3:Square" }), describeMenu (box.itemMenu));
    box.removeChangeListener (&changes);
}

TEST (ValueBox, QuietTimeKeepsThePollFromPuttingBackTheOldItem)
{
    ValueBox box;
    fill (box);
    box.setCurrentIndex (0, false, false);

    // Running the timer opens the quiet time, so the unforced request for 2 leaves the index at 0.
    box.startTimerHz (20);
    box.setCurrentIndex (2, false, false);
    EXPECT_EQ (0, box.currentIndex);

    box.setCurrentIndex (1, false, true);
    EXPECT_EQ (1, box.currentIndex) << "force passes even during the quiet time";

    // Waits up to 500 ms for a tick of the 20 Hz timer to end the quiet time.
    ASSERT_TRUE (pumpUntil ([&] { return ! box.isTimerRunning(); }, 500));
    box.setCurrentIndex (2, false, false);
    EXPECT_EQ (2, box.currentIndex);
}

TEST (ValueBox, LockMenuLayoutsAndResults)
{
    ValueBox box;
    MessageRecorder messages;
    box.addActionListener (&messages);

    // Item 4 flips to 5 while randomLocked is set; items 6 and 7 only send actions.
    EXPECT_EQ (juce::StringArray ({ "[Randomizer]", "4:Lock Random+icon", "---", "6:Lock All", "7:Unlock All" }),
               describeMenu (box.lockMenu));
    box.handleMenuResult (4);
    EXPECT_TRUE (box.randomLocked);
    EXPECT_EQ (juce::String ("5:Unlock Random+icon"), describeMenu (box.lockMenu)[1]);
    box.handleMenuResult (5);
    EXPECT_FALSE (box.randomLocked);
    box.handleMenuResult (6);
    box.handleMenuResult (7);
    // A result of 0 is a dismissed menu: it changes nothing and sends nothing.
    box.handleMenuResult (0);
    pump (20);
    EXPECT_EQ (juce::StringArray ({ "lockAll", "unLockAll" }), messages.messages);
    // Locking from code shows the same Unlock item as choosing it from the menu.
    box.setLocked (true);
    EXPECT_EQ (juce::String ("5:Unlock Random+icon"), describeMenu (box.lockMenu)[1]);
    box.removeActionListener (&messages);
}

TEST (ValueBox, PickingFromTheListAnnouncesTheChoiceEvenWhenUnchanged)
{
    QUORLIN_REQUIRE_DISPLAY();

    QuietTimeBox box;
    fill (box);
    box.setCurrentIndex (1, false, false);
    ChangeCounter changes;
    box.addChangeListener (&changes);

    box.mouseDown (mouseEvent (box, { 10, 10 }));
    ASSERT_TRUE (chooseMenuItem (1));   // "Triangle", already current
    ASSERT_TRUE (pumpUntil ([&] { return changes.count == 1; }));
    EXPECT_EQ (1, box.currentIndex);
    EXPECT_TRUE (pumpUntil ([&] { return box.quietTimesEnded == 1; })) << "the quiet time follows the list";

    pump (100);
    box.mouseDown (mouseEvent (box, { 10, 10 }));
    ASSERT_TRUE (chooseMenuItem (2));
    ASSERT_TRUE (pumpUntil ([&] { return changes.count == 2; }));
    EXPECT_EQ (2, box.currentIndex);
    EXPECT_FLOAT_EQ (0.4f, box.itemValues[box.currentIndex]);

    // A dismissed list still starts the quiet time but selects nothing.
    ASSERT_TRUE (pumpUntil ([&] { return box.quietTimesEnded == 2; }));
    box.mouseDown (mouseEvent (box, { 10, 10 }));
    // Waits until the list is really open, so that the dismiss has a menu to close.
    ASSERT_TRUE (waitForMenu() != nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([&] { return box.quietTimesEnded == 3; }));
    pump (100);
    EXPECT_EQ (2, changes.count);
    EXPECT_EQ (2, box.currentIndex);
    box.removeChangeListener (&changes);
}

TEST (ValueBox, EmptyBoxesAndDisabledLockMenus)
{
    QUORLIN_REQUIRE_DISPLAY();

    ValueBox box;
    box.setBounds (0, 0, 87, 52);
    ChangeCounter changes;
    box.addChangeListener (&changes);

    // An empty list has nothing to show: it closes at once, selecting nothing.
    box.mouseDown (mouseEvent (box, { 10, 10 }));
    pump (100);
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
    EXPECT_EQ (0, changes.count);
    EXPECT_EQ (-1, box.currentIndex);

    // Ctrl asks for the lock menu instead of the list, but it opens only while menuEnabled is set.
    ScopedKeyModifiers ctrl (juce::ModifierKeys::ctrlModifier);
    box.mouseDown (mouseEvent (box, { 10, 10 }));
    pump (50);
    EXPECT_EQ (nullptr, activeMenu()) << "menuEnabled is off";

    box.menuEnabled = true;
    box.mouseDown (mouseEvent (box, { 10, 10 }));
    ASSERT_TRUE (chooseMenuItem (0));
    // The menu's choice arrives asynchronously, hence the wait.
    EXPECT_TRUE (pumpUntil ([&] { return box.randomLocked; }));
    box.removeChangeListener (&changes);
}

TEST (ValueBox, ListsAndMenusThatOutliveTheBoxTouchNothing)
{
    QUORLIN_REQUIRE_DISPLAY();

    ChangeCounter changes;
    MessageRecorder messages;

    // The loop runs once for the item list and once, with Ctrl held, for the lock menu.
    for (const bool lockMenu : { false, true })
    {
        auto box = std::make_unique<ValueBox>();
        fill (*box);
        box->setCurrentIndex (0, false, false);
        box->menuEnabled = true;
        box->addChangeListener (&changes);
        box->addActionListener (&messages);
        {
            // The scope releases the modifier straight after the click.
            ScopedKeyModifiers mods (lockMenu ? juce::ModifierKeys::ctrlModifier : juce::ModifierKeys());
            box->mouseDown (mouseEvent (*box, { 10, 10 }));
        }
        ASSERT_TRUE (waitForMenu() != nullptr);
        // Destroys the box while its menu is still open. The later pick must reach neither
        // listener, which the zero totals at the end confirm.
        box.reset();
        ASSERT_TRUE (chooseMenuItem (lockMenu ? 1 : 0));
        pump (100);
    }

    EXPECT_EQ (0, changes.count);
    EXPECT_TRUE (messages.messages.isEmpty());
}
