#pragma once

#include "OverlayPanel.h"

// Asks for a preset's name before it is saved: lies over the whole editor,
// dims it and shows a dark panel with a prompt, a one-line text field and
// the buttons "Cancel" and "Save". It saves nothing itself: confirming a
// non-empty name sends "SavePresetButtonClicked", and the owner reads the
// name with getPresetName, saves and hides the window. Message thread only.
class SetPresetNameWindow : public juce::Component,
                            public juce::Button::Listener,
                            public juce::TextEditor::Listener,
                            public juce::ActionBroadcaster
{
public:
    SetPresetNameWindow();
    ~SetPresetNameWindow() override;

    // Shows the window with the keyboard focus in the text field, or hides it.
    void showWindow (bool shouldShow);

    // Puts a name into the text field (the Save button follows).
    void setPresetName (const juce::String& name);

    // The name last confirmed.
    juce::String getPresetName() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;

    juce::TextButton saveButton;
    juce::TextButton cancelButton;
    juce::Label promptLabel;
    juce::TextEditor nameEditor;
    juce::Component panel;
    juce::String presetName;
    juce::LookAndFeel_V3 ownLookAndFeel;
    OverlayPanel panelBounds { 230, 108 };

private:
    void layoutControls();
    void confirmName();
    void updateSaveButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetPresetNameWindow)
};
