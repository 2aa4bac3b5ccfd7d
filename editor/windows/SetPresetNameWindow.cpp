/*
 * Implements the name prompt. The constructor installs its own look and feel and lays out the
 * controls relative to panelBounds. Text changes and paint keep Save enabled only while the field
 * is non-empty. Save and Return go through confirmName, which copies the text into presetName and
 * broadcasts the message. Cancel, Escape and a click outside the panel only hide the window.
 * presetName changes only on confirmation, so edits that were not confirmed are not seen by
 * getPresetName.
 */
#include "SetPresetNameWindow.h"

#include "editor/look/EditorFonts.h"

namespace
{
const juce::Colour lightGrey { 0xffd2d3d4 };
}

SetPresetNameWindow::SetPresetNameWindow()
    : saveButton ("Save"),
      cancelButton ("Cancel")
{
    // This is undone in the destructor before ownLookAndFeel, a member, is destroyed.
    setLookAndFeel (&ownLookAndFeel);
    layoutControls();
    repaint();
    setAlwaysOnTop (true);
}

SetPresetNameWindow::~SetPresetNameWindow()
{
    nameEditor.removeListener (this);
    saveButton.removeListener (this);
    cancelButton.removeListener (this);
    setLookAndFeel (nullptr);
}

void SetPresetNameWindow::layoutControls()
{
    const int x = panelBounds.x, y = panelBounds.y;

    addAndMakeVisible (panel);
    // A plain component covering the panel receives clicks inside the panel, so only clicks on the
    // dimmed area reach mouseDown and hide the window.
    panel.setBounds (x, y, panelBounds.width, panelBounds.height);

    addAndMakeVisible (promptLabel);
    promptLabel.setBounds (x + 12, y + 12, 172, 22);
    promptLabel.setColour (juce::Label::textColourId, lightGrey);
    promptLabel.setFont (EditorFonts::arial (16.0f, juce::Font::bold));
    promptLabel.setText ("Set a name for this preset:", juce::dontSendNotification);

    addAndMakeVisible (nameEditor);
    nameEditor.setBounds (x + 15, y + 38, 200, 24);
    nameEditor.setFont (EditorFonts::arial (15.0f));
    nameEditor.applyFontToAllText (EditorFonts::arial (15.0f));
    nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff46494c));
    nameEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffd9dde4));
    nameEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffa0a7ac));
    nameEditor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff55585a));
    nameEditor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffa0a7ac));
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // Removing before adding keeps one registration across repeated layouts.
    nameEditor.removeListener (this);
    nameEditor.addListener (this);

    addAndMakeVisible (cancelButton);
    cancelButton.setBounds (x + 14, y + 72, 82, 22);
    cancelButton.removeListener (this);
    cancelButton.addListener (this);
    cancelButton.setColour (juce::TextButton::buttonColourId, lightGrey);
    cancelButton.setButtonText ("Cancel");

    addAndMakeVisible (saveButton);
    saveButton.setBounds (x + 135, y + 72, 82, 22);
    saveButton.removeListener (this);
    saveButton.addListener (this);
    saveButton.setColour (juce::TextButton::buttonColourId, lightGrey);
    saveButton.setButtonText ("Save");
}

void SetPresetNameWindow::resized()
{
    panelBounds.centreIn (*this);
    layoutControls();
}

// Each repaint also brings the Save button's state back in line with the text.
void SetPresetNameWindow::paint (juce::Graphics& g)
{
    panelBounds.paint (g);
    updateSaveButton();
}

void SetPresetNameWindow::updateSaveButton()
{
    // An empty field disables Save, so confirmName is never reached through that button with no
    // text.
    saveButton.setEnabled (nameEditor.getText().isNotEmpty());
}

void SetPresetNameWindow::showWindow (bool shouldShow)
{
    setVisible (shouldShow);

    // The focus is taken only after the window is visible.
    if (shouldShow)
        nameEditor.grabKeyboardFocus();
}

void SetPresetNameWindow::setPresetName (const juce::String& name)
{
    // The change notification calls textEditorTextChanged, which updates the Save button.
    nameEditor.setText (name, true);
}

juce::String SetPresetNameWindow::getPresetName() const
{
    return presetName;
}

// An empty text still overwrites presetName, e.g. Return on an empty field sets it to "" and sends
// no message.
void SetPresetNameWindow::confirmName()
{
    presetName = nameEditor.getText();

    if (presetName.isNotEmpty())
        sendActionMessage ("SavePresetButtonClicked");
}

void SetPresetNameWindow::buttonClicked (juce::Button* button)
{
    // Cancel only hides the window and leaves presetName unchanged.
    if (button == &cancelButton)
        setVisible (false);
    else if (button == &saveButton)
        confirmName();
}

void SetPresetNameWindow::textEditorTextChanged (juce::TextEditor&)
{
    updateSaveButton();
}

void SetPresetNameWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    confirmName();
}

void SetPresetNameWindow::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // The click arrives after this key event: the window hides then.
    cancelButton.triggerClick();
}

// Reached by clicks on the veil outside the panel.
void SetPresetNameWindow::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}
