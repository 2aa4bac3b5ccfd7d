#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A list of items (a text and a value each) showing the current item's text;
// a click picks an item from a pop-up list and announces the choice with a
// change message, a right click opens the randomizer lock menu. Message
// thread only.
class ValueBox : public juce::Component,
                 public juce::Timer,
                 public juce::ChangeBroadcaster,
                 public juce::ActionBroadcaster
{
public:
    ValueBox();
    ~ValueBox() override;

    void addItem (const juce::String& text, float value);

    // Selects an item. Without force, the current index and the 50 ms after
    // the item list closed change nothing. An index past the last item
    // selects the last; a negative one selects none.
    void setCurrentIndex (int index, bool sendChange, bool force);

    void setLocked (bool shouldBeLocked);

    // The result of the lock menu: 4 lock, 5 unlock, 6 lock all, 7 unlock all.
    void handleMenuResult (int id);

    void rebuildItemMenu();

    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    // Ends the quiet time after the item list closed.
    void timerCallback() override;

    juce::StringArray itemTexts;
    juce::Array<float> itemValues;
    int currentIndex = -1;
    juce::Label itemLabel;
    juce::PopupMenu itemMenu;
    bool menuEnabled = false;
    juce::PopupMenu lockMenu;
    bool randomLocked = false;
    juce::Image unlockItemIcon;
    juce::Image lockItemIcon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBox)
};
