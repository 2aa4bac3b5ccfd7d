// The about window and the preset name window, on their own.

#include "EditorTestSupport.h"

#include "editor/windows/AboutWindow.h"
#include "editor/windows/SetPresetNameWindow.h"

namespace
{
using namespace EditorTests;

// Every line of a label fits its width in its font: nothing wraps or squeezes.
void expectLinesFit (juce::Label& label)
{
    juce::StringArray lines;
    lines.addLines (label.getText());

    for (const auto& line : lines)
        EXPECT_LE (label.getFont().getStringWidthFloat (line), (float) label.getWidth() - 2.0f) << line;
}
} // namespace

TEST (AboutWindow, NamesTheProductVersionAndPlatformInACentredPanel)
{
    AboutWindow window;
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_EQ (juce::String ("Version: 2.0.0 (Linux 64 Bits)"), window.versionText);
    EXPECT_EQ (window.versionText, window.versionLabel.getText());
    EXPECT_EQ (juce::String ("Quorlin 2"), window.productLabel.getText());
    EXPECT_TRUE (window.creditsLabel.getText().contains ("Programming: Tarnwick"));
    EXPECT_TRUE (window.supportLabel.getText().contains ("www.tarnwick.example"));
    EXPECT_TRUE (window.noticeLabel.getText().contains ("Tarnwick"));

    window.setSize (700, 340);
    const int x = 217, y = 10;
    EXPECT_EQ (x, window.panelBounds.x);
    EXPECT_EQ (y, window.panelBounds.y);

    const struct { const char* name; juce::Component& child; juce::Rectangle<int> bounds; } cases[] {
        { "logo", window.logoComponent, { x - 10, y + 13, 286, 68 } },   // x - 9.5, toward zero
        { "close", window.closeButton, { x + 266 - 9, y - 8, 18, 18 } },
        { "product", window.productLabel, { x, y + 88, 266, 21 } },
        { "version", window.versionLabel, { x, y + 108, 266, 21 } },
        { "credits", window.creditsLabel, { x, y + 148, 266, 60 } },
        { "support", window.supportLabel, { x, y + 223, 266, 60 } },
        { "notice", window.noticeLabel, { x, y + 288, 266, 21 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.bounds, c.child.getBounds()) << c.name;

    for (auto* label : { &window.productLabel, &window.versionLabel, &window.supportLabel, &window.noticeLabel })
    {
        expectLinesFit (*label);
        EXPECT_EQ (juce::Colour (0xffb5bac0), label->findColour (juce::Label::textColourId));
    }

    // Smaller than its panel: the panel is still centred, from a negative origin.
    window.setSize (200, 300);
    EXPECT_EQ (-33, window.panelBounds.x);
    EXPECT_EQ (-10, window.panelBounds.y);
    EXPECT_EQ (juce::Rectangle<int> (-33 + 266 - 9, -18, 18, 18), window.closeButton.getBounds());
    EXPECT_EQ (-42, window.logoComponent.getX());
}

TEST (AboutWindow, AnyClickOnItHidesIt)
{
    AboutWindow window;
    window.setSize (700, 340);
    window.setVisible (true);

    // Labels and logo let the click through to the window.
    for (auto* child : std::initializer_list<juce::Component*> { &window.logoComponent, &window.productLabel, &window.versionLabel,
                                                                 &window.creditsLabel, &window.supportLabel, &window.noticeLabel })
        EXPECT_EQ (&window, window.getComponentAt (child->getBounds().getCentre()));

    window.setVisible (true);
    window.mouseDown (mouseEvent (window, { 5.0f, 5.0f }));
    EXPECT_FALSE (window.isVisible());

    window.setVisible (true);
    window.closeButton.triggerClick();
    pump (50);
    EXPECT_FALSE (window.isVisible());

    // Hiding leaves every text as it was.
    EXPECT_EQ (juce::String ("Version: 2.0.0 (Linux 64 Bits)"), window.versionLabel.getText());
}

TEST (SetPresetNameWindow, LaysOutACentredPanel)
{
    SetPresetNameWindow window;
    window.setSize (700, 340);
    const int x = 235, y = 116;

    const struct { const char* name; juce::Component& child; juce::Rectangle<int> bounds; } cases[] {
        { "panel", window.panel, { x, y, 230, 108 } },
        { "prompt", window.promptLabel, { x + 12, y + 12, 172, 22 } },
        { "field", window.nameEditor, { x + 15, y + 38, 200, 24 } },
        { "cancel", window.cancelButton, { x + 14, y + 72, 82, 22 } },
        { "save", window.saveButton, { x + 135, y + 72, 82, 22 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.bounds, c.child.getBounds()) << c.name;

    EXPECT_EQ (juce::String ("Set a name for this preset:"), window.promptLabel.getText());
    EXPECT_EQ (juce::String ("Cancel"), window.cancelButton.getButtonText());
    EXPECT_EQ (juce::String ("Save"), window.saveButton.getButtonText());
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_FALSE (window.nameEditor.isMultiLine());
}

TEST (SetPresetNameWindow, SaveIsOfferedExactlyWhileTheFieldHasText)
{
    SetPresetNameWindow window;
    window.setSize (700, 340);
    MessageRecorder messages;
    window.addActionListener (&messages);

    window.setPresetName ("A");
    pump (20);
    EXPECT_TRUE (window.saveButton.isEnabled());

    window.setPresetName ("");
    pump (20);
    EXPECT_FALSE (window.saveButton.isEnabled());

    window.nameEditor.insertTextAtCaret ("A");
    pump (20);
    EXPECT_TRUE (window.saveButton.isEnabled());

    window.nameEditor.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    pump (20);
    EXPECT_FALSE (window.saveButton.isEnabled());

    // The return key with an empty field keeps the empty name and sends nothing.
    window.textEditorReturnKeyPressed (window.nameEditor);
    pump (20);
    EXPECT_TRUE (messages.messages.isEmpty());

    // Confirming twice sends twice; the window stays up for its owner to hide.
    window.setVisible (true);
    window.setPresetName ("Deep Sweep");
    window.textEditorReturnKeyPressed (window.nameEditor);
    window.saveButton.triggerClick();
    pump (50);
    EXPECT_EQ ((juce::StringArray { "SavePresetButtonClicked", "SavePresetButtonClicked" }), messages.messages);
    EXPECT_EQ (juce::String ("Deep Sweep"), window.getPresetName());
    EXPECT_TRUE (window.isVisible());
    window.removeActionListener (&messages);
}

TEST (SetPresetNameWindow, EscapeCancelAndTheDimmedAreaCloseIt)
{
    SetPresetNameWindow window;
    window.setSize (700, 340);
    window.setPresetName ("Kept");

    // Escape: through the Cancel button, after the key event.
    window.setVisible (true);
    window.textEditorEscapeKeyPressed (window.nameEditor);
    EXPECT_TRUE (window.isVisible());
    pump (50);
    EXPECT_FALSE (window.isVisible());

    // A click outside the panel closes at once; inside it the panel takes it.
    window.setVisible (true);
    EXPECT_EQ (&window.panel, window.getComponentAt (window.panelBounds.x + 5, window.panelBounds.y + 66));
    EXPECT_EQ (&window, window.getComponentAt (5, 5));
    window.mouseDown (mouseEvent (window, { 5.0f, 5.0f }));
    EXPECT_FALSE (window.isVisible());

    window.setVisible (true);
    window.cancelButton.triggerClick();
    pump (50);
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (juce::String ("Kept"), window.nameEditor.getText()) << "hiding keeps the typed text";
}

// The window stays out of the way until asked for, and an Escape whose
// click is still on its way finds the window gone without harm.
TEST (SetPresetNameWindow, AnEscapeThatOutlivesTheWindowDoesNothing)
{
    auto window = std::make_unique<SetPresetNameWindow>();
    window->setVisible (true);
    window->textEditorEscapeKeyPressed (window->nameEditor);
    window.reset();
    pump (50);
    SUCCEED();
}
