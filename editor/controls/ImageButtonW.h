#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The editor's image button: optionally bound to a parameter, with a
// randomizer lock and a right-click lock menu; reports "lockAll" and
// "unLockAll" to its owner. Message thread only.
class ImageButtonW : public juce::ImageButton,
                     public juce::ActionBroadcaster
{
public:
    ImageButtonW();
    ~ImageButtonW() override;

    // The lock menu in the layout for the state, and the flag set to it.
    void setLocked (bool shouldBeLocked);

    // The result of the lock menu: 4 lock, 5 unlock, 6 lock all, 7 unlock all.
    void handleMenuResult (int id);

    void mouseDown (const juce::MouseEvent& e) override;
    // No key clicks the button (the return key included); every key passes on.
    bool keyPressed (const juce::KeyPress& key) override;

    // A menu click (right button, or ctrl) never presses the button. The
    // framework marks a button down on its own paths too: when the press
    // gives it the keyboard focus, and when the pointer moves while held;
    // released down, it would click. Every such state is taken back here.
    void buttonStateChanged() override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::AudioProcessorParameter* parameter = nullptr;
    bool menuEnabled = false;
    juce::PopupMenu menu;
    bool randomLocked = false;
    juce::Image unlockItemIcon;
    juce::Image lockItemIcon;

private:
    bool menuClickHeld = false;   // from a menu click's press to its release

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButtonW)
};
