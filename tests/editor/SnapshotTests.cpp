// Writes PNG snapshots of every control in its states into the build
// folder's snapshots directory, and the controls laid out on the background
// as the editor places them, so anyone can look at them.

#include "EditorFixture.h"

#include "editor/artwork/EmbeddedImages.h"
#include "editor/controls/HexwynKnob.h"
#include "editor/controls/ImageButtonW.h"
#include "editor/controls/WaveformBox.h"
#include "editor/look/cLookAndFeel.h"
#include "editor/look/mLookAndFeel.h"

namespace
{
using namespace EditorTests;

// The text colour used for knob and control labels in the snapshots.
const juce::Colour labelColour { 0xff9aa1a4 };
// Listed in the same order as ids in applyMenuColours, which pairs the two arrays by index.
const juce::Colour menuColours[] { juce::Colour (0xff1b1c1d), juce::Colour (0xffa4aab6), juce::Colour (0xff6a6b6b),
                                   juce::Colour (0xffbec2ca), juce::Colour (0xffd9dde4) };

void applyMenuColours (juce::LookAndFeel& lookAndFeel)
{
    const int ids[] { juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                      juce::PopupMenu::highlightedBackgroundColourId, juce::PopupMenu::highlightedTextColourId,
                      juce::PopupMenu::headerTextColourId };

    for (size_t i = 0; i < std::size (ids); ++i)
        lookAndFeel.setColour (ids[i], menuColours[i]);
}

// The look the editor gives the process while it is open.
class EditorLook
{
public:
    // Installs the look as the process default while this object lives. Tests declare it first, so
    // it is destroyed last, after every control that used it.
    EditorLook()
    {
        applyMenuColours (look);
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
    }

    ~EditorLook()  { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    mLookAndFeel look;
};

struct KnobPlacement
{
    const char* name;
    // Held by reference, so each row points at the image data in EmbeddedImages.
    const EmbeddedImages::Png& strip;
    int frames, x, y, extraWidth, labelX, labelY;
};

// Columns: frame count, position, extra width, label x offset and label y gap, in the order
// setKnobBounds takes them. The two mix sliders have 10 extra width and their label moved 3 left.
const KnobPlacement knobPlacements[] {
    { "Rate", EmbeddedImages::knobFilmstrip, 65, 121, 210, 0, 0, 16 },
    { "Depth", EmbeddedImages::knobFilmstrip, 65, 254, 210, 0, 0, 16 },
    { "Phase", EmbeddedImages::knobFilmstrip, 65, 121, 76, 0, 0, 16 },
    { "Stages", EmbeddedImages::stagesKnobFilmstrip, 32, 401, 76, 0, 0, 16 },
    { "Feedback", EmbeddedImages::knobFilmstrip, 65, 401, 210, 0, 0, 16 },
    { "Dry", EmbeddedImages::mixSliderFilmstrip, 65, 549, 119, 10, -3, 10 },
    { "Wet", EmbeddedImages::mixSliderFilmstrip, 65, 617, 119, 10, -3, 10 },
};

// Matches the editor's knob setup, then replaces the idle text, label text, font and colour with
// the row's name and snapshot styling.
void setUpKnob (HexwynKnob& knob, juce::AudioProcessorParameter& parameter, const KnobPlacement& row,
                const juce::Image& strip, int frames)
{
    knob.setParameter (&parameter);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setKnobRange (0.0, 1.0, 0.001);
    knob.setValue (parameter.getValue(), juce::dontSendNotification);
    knob.randomizerMenuEnabled = true;
    knob.rebuildMenu();
    knob.setFilmstrip (strip, frames, false);
    knob.setKnobBounds (row.x, row.y, row.extraWidth, row.labelX, row.labelY);
    knob.idleText = row.name;
    knob.valueLabel.setText (row.name, juce::dontSendNotification);
    knob.labelFont = juce::Font ("Arial", 14.0f, juce::Font::plain);
    knob.valueLabel.setFont (knob.labelFont);
    knob.valueLabel.setColour (juce::Label::textColourId, labelColour);
}

// The first true passed to setImages resizes the button to its artwork, so w and h only matter
// until then.
void setUpButton (ImageButtonW& button, const EmbeddedImages::Png& normal, const EmbeddedImages::Png& down,
                  int x, int y, int w = 50, int h = 50)
{
    button.setBounds (x, y, w, h);
    const auto normalImage = EmbeddedImages::decode (normal);
    button.setImages (true, true, true, normalImage, 1.0f, {}, normalImage, 1.0f, {},
                      EmbeddedImages::decode (down), 1.0f, {}, 0.0f);
}

struct ButtonSpec
{
    const char* name;
    const EmbeddedImages::Png& normal;
    const EmbeddedImages::Png& down;
    int x, y;
};

const ButtonSpec buttonSpecs[] {
    { "previousPreset", EmbeddedImages::previousPresetImage, EmbeddedImages::previousPresetDownImage, 239, 14 },
    { "nextPreset", EmbeddedImages::nextPresetImage, EmbeddedImages::nextPresetDownImage, 441, 15 },
    { "savePreset", EmbeddedImages::headerButtonImage, EmbeddedImages::headerButtonDownImage, 475, 24 },
    { "deletePreset", EmbeddedImages::headerButtonImage, EmbeddedImages::headerButtonDownImage, 514, 24 },
    { "randomize", EmbeddedImages::headerButtonImage, EmbeddedImages::headerButtonDownImage, 562, 24 },
    { "settings", EmbeddedImages::headerButtonImage, EmbeddedImages::headerButtonDownImage, 608, 24 },
    { "bypass", EmbeddedImages::bypassImage, EmbeddedImages::bypassDownImage, 661, 12 },
    { "invert", EmbeddedImages::invertImage, EmbeddedImages::invertDownImage, 27, 91 },
    { "sync", EmbeddedImages::syncImage, EmbeddedImages::syncDownImage, 27, 231 },
    { "pageLeft", EmbeddedImages::pageLeftImage, EmbeddedImages::pageLeftDownImage, 521, 56 },
    { "pageRight", EmbeddedImages::pageRightImage, EmbeddedImages::pageRightDownImage, 577, 56 },
    { "pageLinked", EmbeddedImages::pageLinkedImage, EmbeddedImages::pageLinkedDownImage, 633, 57 },
};

// Indexed by waveformCode. Codes 5 and 6 have no name and are not in the WaveformBoxes loop.
const char* const waveformNames[] { "Sine", "Triangle", "Ramp Up", "Square", "Random", "", "", "Ramp Down" };

// Snapshots on a dark backdrop, the way they appear in the editor.
juce::Image onBackdrop (juce::Component& component)
{
    // The backdrop is filled first and the transparent snapshot is drawn over it at the same size.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff1a1c1e));
    g.drawImageAt (snapshotOf (component), 0, 0);
    return image;
}
} // namespace

TEST (Snapshots, Knobs)
{
    EditorLook look;

    for (const auto& row : knobPlacements)
        for (const float value : { 0.0f, 0.72f, 1.0f })
        {
            TestParameter parameter (row.name, value);
            HexwynKnob knob;
            setUpKnob (knob, parameter, row, EmbeddedImages::decode (row.strip), row.frames);
            // For example, the Rate knob at 0.72 is written as "knob-Rate-0.72"; juce::String with
            // 2 decimal places turns 0 into "0.00".
            writeSnapshot (onBackdrop (knob), juce::String ("knob-") + row.name + "-" + juce::String (value, 2));
        }

    // The synchronised Rate strip, and the label's hover and edit states.
    TestParameter parameter ("Rate", 0.5f);
    HexwynKnob knob;
    // The synced strip has 14 frames, and an interval of 1 / 13 gives exactly 14 slider positions,
    // 0 to 13, one for each frame.
    setUpKnob (knob, parameter, knobPlacements[0], EmbeddedImages::decode (EmbeddedImages::syncKnobFilmstrip), 14);
    knob.setKnobRange (0.0, 1.0, 1.0 / 13.0);
    for (int step : { 0, 6, 13 })
    {
        knob.setValue (step / 13.0, juce::dontSendNotification);
        writeSnapshot (onBackdrop (knob), "knob-RateSynced-step" + juce::String (step));
    }

    // Puts the value text into the label by hand, to stand for the hover state without a pointer.
    knob.valueLabel.setText (knob.getTextFromValue (knob.getValue()), juce::dontSendNotification);
    writeSnapshot (onBackdrop (knob), "knob-Rate-label-hover");
    knob.valueLabel.showEditor();
    writeSnapshot (onBackdrop (knob), "knob-Rate-label-editing");
    // The editor is closed so the label is not left in edit mode when the knob is destroyed.
    knob.valueLabel.hideEditor (true);
}

TEST (Snapshots, ImageButtons)
{
    for (const auto& row : buttonSpecs)
    {
        ImageButtonW button;
        setUpButton (button, row.normal, row.down, 0, 0);
        writeSnapshot (onBackdrop (button), juce::String ("button-") + row.name + "-off");
        button.setToggleState (true, juce::dontSendNotification);
        writeSnapshot (onBackdrop (button), juce::String ("button-") + row.name + "-on");
    }
}

TEST (Snapshots, WaveformBoxes)
{
    for (int code : { 0, 1, 3, 2, 7, 4 })
        for (const float phase : { 0.0f, 0.25f })
        {
            WaveformBox box;
            box.setBounds (0, 0, 87, 52);
            box.waveformCode = code;
            box.phase = phase;
            box.updateShape();
            // Spaces are removed from names, so code 2 is written as "waveform-RampUp-phase0.25".
            writeSnapshot (onBackdrop (box), juce::String ("waveform-") + juce::String (waveformNames[code]).removeCharacters (" ")
                                                 + "-phase" + juce::String (phase, 2));
        }
}

TEST (Snapshots, ValueBoxWithText)
{
    EditorLook look;
    ValueBox box;
    box.setBounds (0, 0, 87, 24);
    box.itemLabel.setColour (juce::Label::textColourId, labelColour);
    box.addItem ("Sine", 0.0f);
    box.addItem ("Ramp Down", 0.8f);
    // Shows index 1, "Ramp Down", without sending notifications.
    box.setCurrentIndex (1, false, false);
    writeSnapshot (onBackdrop (box), "valuebox-RampDown");
}

// Real menu windows, as a user sees them.
TEST (Snapshots, Menus)
{
    QUORLIN_REQUIRE_DISPLAY();
    EditorLook look;
    // Holding ctrl makes each mouseDown below open its lock menu.
    ScopedKeyModifiers ctrl (juce::ModifierKeys::ctrlModifier);

    // Waits for the open menu, writes it, then dismisses it and pumps so the next mouseDown starts
    // with no menu open.
    const auto snapshotMenu = [] (const juce::String& name)
    {
        auto* menu = waitForMenu();
        ASSERT_NE (nullptr, menu) << name;
        writeSnapshot (snapshotOf (*menu), name);
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
    };

    HexwynKnob knob;
    knob.randomizerMenuEnabled = true;
    knob.rebuildMenu();
    knob.mouseDown (mouseEvent (knob, { 5, 5 }));
    snapshotMenu ("menu-knob-unlocked");
    // Choosing id 1 locks the knob and rebuilds its menu, so the next menu shows the unlock item.
    knob.handleMenuResult (1);
    knob.mouseDown (mouseEvent (knob, { 5, 5 }));
    snapshotMenu ("menu-knob-locked");

    WaveformBox box;
    box.setBounds (0, 0, 87, 52);
    for (auto [text, value] : { std::pair { "Sine", 0.0f }, { "Triangle", 0.2f }, { "Square", 0.4f },
                                { "Ramp Up", 0.6f }, { "Ramp Down", 0.8f }, { "Random", 1.0f } })
        box.addItem (text, value);
    box.setCurrentIndex (2, false, false);
    box.menuEnabled = true;
    box.mouseDown (mouseEvent (box, { 5, 5 }));
    snapshotMenu ("menu-waveformbox-lock");

    // Clearing the modifiers makes the next press an ordinary click, and that opens the box's item
    // list instead of its lock menu.
    juce::ModifierKeys::currentModifiers = {};
    box.mouseDown (mouseEvent (box, { 5, 5 }));
    snapshotMenu ("menu-waveformbox-items");

    // The preset list in its own look.
    cLookAndFeel presetLook;
    applyMenuColours (presetLook);
    juce::PopupMenu presets;
    // The menu is given its own look, so it is drawn by cLookAndFeel even though the default is
    // mLookAndFeel.
    presets.setLookAndFeel (&presetLook);
    presets.addItem (1, "01 - Default", true, true);
    presets.addItem (2, "02 - Slow Sweep");
    presets.addItem (3, "03 - Deep Stereo");
    presets.showMenuAsync ({});
    snapshotMenu ("menu-presets");
}

// Every control where the editor puts it, over the background: shows that
// the artwork's frames, wells and tracks sit under the controls.
TEST (Snapshots, ControlsOnTheBackground)
{
    EditorLook look;
    juce::Component editor;
    editor.setBounds (0, 0, 700, 340);

    juce::ImageComponent background;
    background.setImage (EmbeddedImages::decode (EmbeddedImages::backgroundImage));
    background.setBounds (editor.getLocalBounds());
    // Added first, so it is painted beneath every control added after it.
    editor.addAndMakeVisible (background);

    juce::OwnedArray<ImageButtonW> buttons;
    for (const auto& row : buttonSpecs)
    {
        auto* button = buttons.add (new ImageButtonW());
        setUpButton (*button, row.normal, row.down, row.x, row.y);
        // Only pageLinked, bypass and invert are shown switched on.
        button->setToggleState (juce::String (row.name).startsWith ("pageLinked") || juce::String (row.name) == "bypass"
                                    || juce::String (row.name) == "invert",
                                juce::dontSendNotification);
        editor.addAndMakeVisible (button);
    }

    juce::OwnedArray<TestParameter> parameters;
    juce::OwnedArray<HexwynKnob> knobs;
    // Parallel to knobPlacements: Rate 0.35, Depth 0.8, and so on up to Wet 0.72.
    const float values[] { 0.35f, 0.8f, 0.0f, 0.16f, 0.62f, 0.72f, 0.72f };
    for (size_t i = 0; i < std::size (knobPlacements); ++i)
    {
        const auto& row = knobPlacements[i];
        auto* parameter = parameters.add (new TestParameter (row.name, values[i]));
        auto* knob = knobs.add (new HexwynKnob());
        setUpKnob (*knob, *parameter, row, EmbeddedImages::decode (row.strip), row.frames);
        editor.addAndMakeVisible (knob);
    }

    WaveformBox waveform;
    waveform.setBounds (247, 90, 87, 52);
    waveform.waveformCode = 0;
    waveform.phase = 0.0f;
    waveform.updateShape();
    editor.addAndMakeVisible (waveform);

    juce::Label invertLabel, syncLabel;
    // Both labels are 40 wide at x 33 and centred; Invert is at y 141 and Sync at y 281.
    for (auto [label, text, y] : { std::tuple { &invertLabel, "Invert", 141 }, { &syncLabel, "Sync", 281 } })
    {
        label->setBounds (33, y, 40, 20);
        label->setJustificationType (juce::Justification::centred);
        label->setText (text, juce::dontSendNotification);
        label->setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, labelColour);
        editor.addAndMakeVisible (label);
    }

    juce::Label preset;
    preset.setBounds (264, 14, 174, 23);
    preset.setJustificationType (juce::Justification::centred);
    preset.setFont (juce::Font (14.0f));
    preset.setColour (juce::Label::textColourId, juce::Colour (0xffa4aab6));
    preset.setText ("01 - Default", juce::dontSendNotification);
    editor.addAndMakeVisible (preset);

    writeSnapshot (snapshotOf (editor), "controls-on-background");
}

// The whole editor as a host shows it: each page, and each overlay open.
TEST_F (EditorTest, SnapshotsOfTheEditor)
{
    // The presets are written before any editor opens, so the preset list has entries to show.
    writePreset ("01 - Default");
    writePreset ("02 - Slow Sweep");
    processor->editorState.presetName.set ("01 - Default");
    setValue (depthL, 0.8f);
    setValue (feedbackL, 0.62f);
    setValue (stagesL, 0.16f);
    setValue (phaseL, 0.25f);
    setValue (rateR, 0.5f);
    setValue (syncR, 1.0f);
    setValue (invertR, 1.0f);
    setValue (waveformR, 0.8f);
    setValue (wet, 0.5f);

    // The page is set on the state before each openEditor, so every editor opens on that page.
    // Closing it before the next loop lets the next one open fresh.
    for (const auto& [page, name] : { std::pair { Page::left, "left" }, { Page::right, "right" }, { Page::linked, "linked" } })
    {
        processor->editorState.page = page;
        auto& e = openEditor();
        writeSnapshot (snapshotOf (e), juce::String ("editor-page-") + name);
        closeEditor();
    }

    auto& e = openEditor();
    e.settingsMenuItemChosen (2002);
    writeSnapshot (snapshotOf (e), "editor-about");
    // The about overlay is hidden so that the preset-name snapshot shows only that overlay.
    e.aboutWindow.setVisible (false);

    e.savePresetButton.triggerClick();
    // The click's effects are pumped through before the name window's visibility is checked.
    pump (50);
    ASSERT_TRUE (e.presetNameWindow.isVisible());
    writeSnapshot (snapshotOf (e), "editor-preset-name");
}
