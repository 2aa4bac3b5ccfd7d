// QuorlinAudioProcessorEditor: construction, layout and destruction.

#include "QuorlinAudioProcessorEditor.h"

#include "artwork/EmbeddedImages.h"
#include "look/EditorFonts.h"
#include "platform/WebAddresses.h"

#include "processor/LfoTables.h"

#include <algorithm>
#include <cmath>
#include <vector>

using ParameterTable::SideParameter;

namespace
{
// Text colour for every knob's value label and for the Invert and Sync labels.
const juce::Colour labelColour { 0xff9aa1a4 };

// The look-and-feels that open editors made the framework's default, oldest
// first: when an editor goes, the default passes back to the newest that is
// still open, never to one that has gone.
std::vector<juce::LookAndFeel*>& openEditorLooks()
{
    // One list shared by every editor in the process, created on the first call; the constructor
    // appends to it and the destructor removes from it.
    static std::vector<juce::LookAndFeel*> looks;
    return looks;
}

// Every image button of the editor: sized to its normal image, scaled with
// the button, the normal image also for the pointer over it, no overlays.
void setButtonImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& down)
{
    // The three flags resize the button to the normal image now, rescale the images with the
    // button and keep their proportions; the final 0.0f alpha threshold makes the whole button
    // area clickable.
    button.setImages (true, true, true,
                      normal, 1.0f, juce::Colours::transparentBlack,
                      normal, 1.0f, juce::Colours::transparentBlack,
                      down, 1.0f, juce::Colours::transparentBlack, 0.0f);
}
} // namespace

// Order matters here: the images are decoded before the controls that use them, the colours are
// set before the look-and-feel is installed, and the overlays are added last so they stack on top.
QuorlinAudioProcessorEditor::QuorlinAudioProcessorEditor (QuorlinAudioProcessor& owner, EditorPlatform& platformToUse)
    : juce::AudioProcessorEditor (owner),
      processor (owner),
      platform (platformToUse)
{
    // Set first, because the background and the overlay windows take their sizes from getWidth and
    // getHeight.
    setSize (editorWidth, editorHeight);

    // Decoded before the setup steps, which hand these image members to buttons and knobs by
    // reference.
    loadImages();
    setupMenusAndTooltips();
    setupControls();

    // The locks the host state brought back, before the first poll copies
    // the controls' locks over them.
    restoreLocks();

    // Fills editorLookAndFeel's colours and copies the popup ones to presetBoxLookAndFeel before
    // either one draws anything.
    applyLookAndFeelColours();
    setLookAndFeel (&editorLookAndFeel);
    openEditorLooks().push_back (&editorLookAndFeel);
    // Made the framework default so that components without a look of their own, such as popups
    // and tooltips, draw with it; the destructor hands the default back.
    juce::LookAndFeel::setDefaultLookAndFeel (&editorLookAndFeel);

    startTimer (refreshIntervalMs);

    // Added last, so that they lie above every control.
    for (auto* window : { static_cast<juce::Component*> (&aboutWindow), static_cast<juce::Component*> (&presetNameWindow) })
    {
        // Added hidden and sized to the whole editor, so that when shown they cover every control.
        addChildComponent (window);
        window->setSize (getWidth(), getHeight());
    }

    // The editor receives the preset name window's action messages; the destructor removes this
    // listener again.
    presetNameWindow.addActionListener (this);
}

// Undoes the constructor's ties in an order that lets nothing call back into a half-destroyed
// editor: first the timer, then the overlays, menus, listeners and gestures, and last the
// look-and-feels.
QuorlinAudioProcessorEditor::~QuorlinAudioProcessorEditor()
{
    // Stopped first, so no poll runs while the editor is being torn down.
    stopTimer();

    if (presetNameWindow.isVisible())
        presetNameWindow.setVisible (false);

    if (aboutWindow.isVisible())
        aboutWindow.setVisible (false);

    // A question still up goes down unanswered: the host is closing the window.
    questionBox.reset();

    presetNameWindow.removeActionListener (this);

    // No menu of the editor or its controls may deliver a result later.
    juce::PopupMenu::dismissAllActiveMenus();

    // A drag in progress ends here, as far as the host is concerned; the
    // knobs' own end-of-drag notices must not reach a half-destroyed editor.
    for (auto* knob : knobs)
        knob->removeListener (this);

    // Each knob still in a drag gets an end-of-gesture for its parameter, so the host is not left
    // with an open gesture; knobs without a parameter have no gesture to end.
    for (auto* knob : knobsInGesture)
        if (knob->parameter != nullptr)
            knob->parameter->endChangeGesture();

    knobsInGesture.clear();

    auto& looks = openEditorLooks();
    // Removes this editor's entry wherever it sits in the list, not only at the back.
    looks.erase (std::remove (looks.begin(), looks.end(), &editorLookAndFeel), looks.end());

    // Hands the default on only when this editor's look is the current default. Example: editors A
    // then B open, so the list is [A, B] and the default is B. Closing B makes A the default;
    // closing A first leaves B as the default, untouched.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &editorLookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (looks.empty() ? nullptr : looks.back());

    // Every component that points at a look-and-feel member is cleared before the members are
    // destroyed, since a look-and-feel must not be destroyed while a component still uses it.
    presetBox.setLookAndFeel (nullptr);
    linksMenu.setLookAndFeel (nullptr);
    settingsMenu.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

// Left empty because the background image component, added first, fills the editor and draws
// everything behind the controls.
void QuorlinAudioProcessorEditor::paint (juce::Graphics&)
{
}

// Left empty because each child's bounds are set once during setup.
void QuorlinAudioProcessorEditor::resized()
{
}

//==============================================================================
void QuorlinAudioProcessorEditor::loadImages()
{
    using namespace EmbeddedImages;

    // The members share their names with the embedded data, so the right side is qualified to read
    // the embedded image and the left side is the member.
    previousPresetDownImage = decode (EmbeddedImages::previousPresetDownImage);
    previousPresetImage = decode (EmbeddedImages::previousPresetImage);
    nextPresetDownImage = decode (EmbeddedImages::nextPresetDownImage);
    nextPresetImage = decode (EmbeddedImages::nextPresetImage);
    bypassImage = decode (EmbeddedImages::bypassImage);
    bypassDownImage = decode (EmbeddedImages::bypassDownImage);
    headerButtonDownImage = decode (EmbeddedImages::headerButtonDownImage);
    headerButtonImage = decode (EmbeddedImages::headerButtonImage);
    backgroundImage = decode (EmbeddedImages::backgroundImage);
    knobFilmstrip = decode (EmbeddedImages::knobFilmstrip);
    syncKnobFilmstrip = decode (EmbeddedImages::syncKnobFilmstrip);
    stagesKnobFilmstrip = decode (EmbeddedImages::stagesKnobFilmstrip);
    mixSliderFilmstrip = decode (EmbeddedImages::mixSliderFilmstrip);
    invertDownImage = decode (EmbeddedImages::invertDownImage);
    invertImage = decode (EmbeddedImages::invertImage);
    syncDownImage = decode (EmbeddedImages::syncDownImage);
    syncImage = decode (EmbeddedImages::syncImage);
    pageLeftDownImage = decode (EmbeddedImages::pageLeftDownImage);
    pageLeftImage = decode (EmbeddedImages::pageLeftImage);
    pageRightDownImage = decode (EmbeddedImages::pageRightDownImage);
    pageRightImage = decode (EmbeddedImages::pageRightImage);
    pageLinkedDownImage = decode (EmbeddedImages::pageLinkedDownImage);
    pageLinkedImage = decode (EmbeddedImages::pageLinkedImage);
}

void QuorlinAudioProcessorEditor::setupMenusAndTooltips()
{
    // Added first, so it lies beneath every later child.
    addAndMakeVisible (backgroundComponent);
    backgroundComponent.setImage (backgroundImage);
    backgroundComponent.setBounds (0, 0, getWidth(), getHeight());

    addAndMakeVisible (presetBox);
    presetBox.setBounds (263, 13, 174, 25);
    presetBox.addListener (this);
    presetBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1b1c1d));
    presetBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffa4aab6));
    presetBox.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    // Zero-alpha button and arrow colours hide the box's drop-down arrow.
    presetBox.setColour (juce::ComboBox::buttonColourId, juce::Colour (0x00000000));
    presetBox.setColour (juce::ComboBox::arrowColourId, juce::Colour (0x00000000));
    presetBox.setLookAndFeel (&presetBoxLookAndFeel);
    presetBox.setTextWhenNothingSelected ("No preset loaded...");
    presetBox.setJustificationType (juce::Justification::centred);
    // The list is filled before the box is made to follow the current preset name.
    refreshPresetList();
    followPresetName();

    struct HeaderButton
    {
        // References, so the table below works on the editor's own buttons and images without
        // copying them.
        ImageButtonW& button;
        juce::Rectangle<int> bounds;
        const juce::Image& normal;
        const juce::Image& down;
        const char* tooltip;
    };

    const HeaderButton header[] {
        { logoButton, { 0, 0, 172, 42 }, blankImage, blankImage, nullptr },
        { previousPresetButton, { 239, 14, 22, 39 }, previousPresetImage, previousPresetDownImage, nullptr },
        { nextPresetButton, { 441, 15, 22, 39 }, nextPresetImage, nextPresetDownImage, nullptr },
        { savePresetButton, { 475, 24, 44, 39 }, headerButtonImage, headerButtonDownImage, "Save Preset" },
        { deletePresetButton, { 514, 24, 44, 39 }, headerButtonImage, headerButtonDownImage, "Delete Preset" },
        { randomizeButton, { 562, 24, 44, 39 }, headerButtonImage, headerButtonDownImage, "Randomize Parameters" },
        { settingsButton, { 608, 24, 38, 39 }, headerButtonImage, headerButtonDownImage, "More options/settings" },
        { bypassButton, { 661, 12, 39, 39 }, bypassImage, bypassDownImage, "Bypass Plugin" },
    };

    for (const auto& entry : header)
    {
        addAndMakeVisible (entry.button);
        // Only the position sticks, because setButtonImages then sizes the button to its normal
        // image.
        entry.button.setBounds (entry.bounds);
        setButtonImages (entry.button, entry.normal, entry.down);
        entry.button.addListener (this);

        if (entry.tooltip != nullptr)
            entry.button.setTooltip (entry.tooltip);
    }

    // Lit while the effect processes.
    bypassButton.setClickingTogglesState (true);
    // Toggled on means processing, so the stored bypass flag is inverted; with no notification,
    // this setup does not count as a click.
    bypassButton.setToggleState (! processor.editorState.bypassed, juce::dontSendNotification);

    linksMenu.clear();
    // Item ids 1000 to 1004 are what a menu choice returns.
    linksMenu.addItem (1000, WebAddresses::makerHost);
    linksMenu.addSeparator();
    linksMenu.addItem (1001, "Visit our Twitter");
    linksMenu.addItem (1002, "Visit our Facebook");
    linksMenu.addItem (1003, "Visit our Instagram");
    linksMenu.addItem (1004, "Visit our Youtube");
    linksMenu.setLookAndFeel (&editorLookAndFeel);

    rebuildSettingsMenu();
    settingsMenu.setLookAndFeel (&editorLookAndFeel);
}

void QuorlinAudioProcessorEditor::setupControls()
{
    const auto font = EditorFonts::arial (14.0f);

    // Each side gets its own five knobs, waveform box, invert button and sync button, all at the
    // same positions as on every other side.
    for (int side = 0; side < ParameterTable::numSides; ++side)
    {
        struct SideKnob
        {
            HexwynKnob& knob;
            SideParameter parameter;
            const juce::Image& strip;
            int numFrames, x, y;
            const char* displayName;
        };

        const SideKnob sideKnobs[] {
            { rateKnobs[(size_t) side], SideParameter::rate, knobFilmstrip, 65, 121, 210, "Rate" },
            { depthKnobs[(size_t) side], SideParameter::depth, knobFilmstrip, 65, 254, 210, "Depth" },
            { phaseKnobs[(size_t) side], SideParameter::phase, knobFilmstrip, 65, 121, 76, "Phase" },
            { stagesKnobs[(size_t) side], SideParameter::stages, stagesKnobFilmstrip, 32, 401, 76, "Stages" },
            { feedbackKnobs[(size_t) side], SideParameter::feedback, knobFilmstrip, 65, 401, 210, "Feedback" },
        };

        for (const auto& entry : sideKnobs)
        {
            // Added to knobs before setupKnob, so knobs.size() - 1 is this knob's index and
            // becomes its tag. With five knobs per side, side 1's rate knob gets tag 5.
            knobs.add (&entry.knob);
            addAndMakeVisible (entry.knob);
            setupKnob (entry.knob, knobs.size() - 1, &sideParameter (side, entry.parameter), entry.strip, entry.numFrames,
                       this, this, entry.x, entry.y, 0, 0, 16);
            entry.knob.setIdleText (entry.displayName);
        }

        // The Stages face shows the stage count the engines run.
        stagesKnobs[(size_t) side].frameForValue = [] (double v) { return FloatParameter::stageCountFor ((float) v) - 1; };

        auto& box = waveformBoxes[(size_t) side];
        addAndMakeVisible (box);
        box.addChangeListener (this);
        box.addActionListener (this);
        box.setBounds (247, 90, 87, 52);

        // Each entry of LfoTables::waveformList becomes an item, with its chooserValue as the
        // item's id.
        for (const auto& choice : LfoTables::waveformList)
            box.addItem (choice.name, choice.chooserValue);

        box.menuEnabled = true;
        // The box starts on the list entry that the processor's editor state keeps for this side.
        box.setCurrentIndex (processor.editorState.waveformListEntry[(size_t) side], false, false);
        updateWaveformShape (side);

        auto& invert = invertButtons[(size_t) side];
        buttons.add (&invert);
        addAndMakeVisible (invert);
        setupButton (invert, &sideParameter (side, SideParameter::invertPhase), invertImage, invertDownImage,
                     this, this, 27, 91);

        auto& sync = syncButtons[(size_t) side];
        buttons.add (&sync);
        addAndMakeVisible (sync);
        setupButton (sync, &sideParameter (side, SideParameter::sync), syncImage, syncDownImage, this, this, 27, 231);
    }

    struct PageButton
    {
        ImageButtonW& button;
        juce::Rectangle<int> bounds;
        const juce::Image& normal;
        const juce::Image& down;
    };

    const PageButton pageButtons[] {
        { pageLeftButton, { 521, 56, 50, 50 }, pageLeftImage, pageLeftDownImage },
        { pageRightButton, { 577, 56, 50, 50 }, pageRightImage, pageRightDownImage },
        { pageLinkedButton, { 633, 57, 50, 50 }, pageLinkedImage, pageLinkedDownImage },
    };

    for (const auto& entry : pageButtons)
    {
        addAndMakeVisible (entry.button);
        entry.button.setBounds (entry.bounds);
        setButtonImages (entry.button, entry.normal, entry.down);
        entry.button.addListener (this);
        // The page buttons toggle and act on mouse-down, like the invert and sync buttons.
        entry.button.setClickingTogglesState (true);
        entry.button.setTriggeredOnMouseDown (true);
    }

    // Dry and wet use the mix filmstrip, both at y 119; they are added after all the side knobs,
    // so their tags follow the last side's.
    for (auto [knob, index, x, displayName] : { std::tuple { &dryKnob, ParameterTable::dry, 549, "Dry" },
                                                { &wetKnob, ParameterTable::wet, 617, "Wet" } })
    {
        knobs.add (knob);
        addAndMakeVisible (knob);
        setupKnob (*knob, knobs.size() - 1, &parameterAt (index), mixSliderFilmstrip, 65, this, this, x, 119, 10, -3, 10);
        knob->setIdleText (displayName);
    }

    // Every knob, side and mix alike, gets the same font and label colour; the repaint makes the
    // new font show.
    for (auto* knob : knobs)
    {
        knob->labelFont = font;
        knob->valueLabel.setFont (font);
        knob->repaint();
        knob->valueLabel.setColour (juce::Label::textColourId, labelColour);
    }

    for (auto [label, button, text] : { std::tuple { &invertLabel, &invertButtons[0], "Invert" },
                                        { &syncLabel, &syncButtons[0], "Sync" } })
    {
        const auto under = button->getBounds();
        addAndMakeVisible (label);
        // Places the label centred under the button. With a 50-pixel-high button at (27, 91), the
        // label's box is at (33, 148), 40 by 20. One label serves every side because the sides
        // share positions.
        label->setBounds (under.getX() + 6, under.getY() + 7 + under.getHeight(), 40, 20);
        label->setJustificationType (juce::Justification::centred);
        label->setText (text, juce::dontSendNotification);
        label->setFont (font);
        label->setColour (juce::Label::textColourId, labelColour);
    }

    // updateRateKnobs runs with the linked page before setPage applies the page stored in the
    // processor's editor state.
    updateRateKnobs ((int) Page::linked);
    setPage ((int) processor.editorState.page.load());
}

void QuorlinAudioProcessorEditor::applyLookAndFeelColours()
{
    // The first five entries must remain the PopupMenu colours, because the loop below copies
    // exactly those to the preset box's look-and-feel.
    const std::pair<int, juce::Colour> colours[] {
        { juce::PopupMenu::backgroundColourId, juce::Colour (0xff1b1c1d) },
        { juce::PopupMenu::textColourId, juce::Colour (0xffa4aab6) },
        { juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff2f3131).brighter (0.4f) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffa4aab6).brighter (0.4f) },
        { juce::PopupMenu::headerTextColourId, juce::Colour (0xffd9dde4) },
        { juce::BubbleComponent::backgroundColourId, juce::Colour (0xffffffff) },
        { juce::BubbleComponent::outlineColourId, juce::Colour (0xff000000) },
        { juce::TooltipWindow::textColourId, juce::Colour (0xff000000) },
        { juce::Label::backgroundWhenEditingColourId, juce::Colour (0xffffffff) },
        { juce::Label::outlineWhenEditingColourId, juce::Colour (0xffa4aab6) },
    };

    for (const auto& [id, colour] : colours)
        editorLookAndFeel.setColour (id, colour);

    // The preset list pops up in the menus' colours.
    for (size_t i = 0; i < 5; ++i)
        presetBoxLookAndFeel.setColour (colours[i].first, editorLookAndFeel.findColour (colours[i].first));
}

//==============================================================================
void QuorlinAudioProcessorEditor::setupKnob (HexwynKnob& knob, int tag, FloatParameter* parameter,
                                             const juce::Image& strip, int numFrames,
                                             juce::Slider::Listener* sliderListener,
                                             juce::ActionListener* actionListener,
                                             int x, int y, int extraWidth, int labelX, int labelY)
{
    // The tag is the knob's index in knobs.
    knob.knobTag = tag;
    knob.setParameter (parameter);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // Knobs work in the parameters' normalised range of 0 to 1, in steps of 0.001.
    knob.setKnobRange (0.0, 1.0, 0.001);

    // A knob without a parameter keeps the slider's own value and gets no double-click reset.
    if (knob.parameter != nullptr)
    {
        knob.setValue (shownValue (knob.parameter->getValue()), juce::dontSendNotification);

        // A knob that shows its name when idle leaves its label alone; any other knob's label
        // shows the value text right away.
        if (! knob.showNameWhenIdle)
            knob.valueLabel.setText (knob.getTextFromValue (knob.getValue()), juce::dontSendNotification);

        knob.setDoubleClickReturnValue (true, knob.parameter->getDefaultValue());
    }

    if (knob.displayMode != 2)
    {
        knob.randomizerMenuEnabled = true;
        knob.rebuildMenu();
    }

    knob.setFilmstrip (strip, numFrames, false);
    knob.addListener (sliderListener);
    knob.addActionListener (actionListener);
    knob.setKnobBounds (x, y, extraWidth, labelX, labelY);
}

void QuorlinAudioProcessorEditor::setupButton (ImageButtonW& button, FloatParameter* parameter,
                                               const juce::Image& normalImage, const juce::Image& downImage,
                                               juce::Button::Listener* buttonListener,
                                               juce::ActionListener* actionListener, int x, int y)
{
    // Placed at (x, y); setButtonImages below then sizes it to the normal image.
    button.setBounds (x, y, 50, 50);
    setButtonImages (button, normalImage, downImage);
    button.addListener (buttonListener);
    button.addActionListener (actionListener);
    button.setClickingTogglesState (true);
    button.setTriggeredOnMouseDown (true);
    button.menuEnabled = true;
    button.parameter = parameter;

    // On when the clamped value is non-zero; NaN reads as 0, so the button is off.
    if (parameter != nullptr)
        button.setToggleState (shownValue (parameter->getValue()) != 0.0f, juce::dontSendNotification);
}

//==============================================================================
float QuorlinAudioProcessorEditor::shownValue (float parameterValue) noexcept
{
    // Needed because jlimit compares only with <, so a NaN would pass straight through it.
    if (std::isnan (parameterValue))
        return 0.0f;

    // Example: 1.3 shows as 1, and -0.2 shows as 0.
    return juce::jlimit (0.0f, 1.0f, parameterValue);
}

FloatParameter& QuorlinAudioProcessorEditor::parameterAt (int index) const
{
    return processor.getFloatParameter (index);
}

FloatParameter& QuorlinAudioProcessorEditor::sideParameter (int side, SideParameter parameter) const
{
    // ParameterTable::indexOf turns a side and a per-side parameter into the processor's flat
    // parameter index.
    return parameterAt (ParameterTable::indexOf ((Side) side, parameter));
}

void QuorlinAudioProcessorEditor::setParameter (int index, float value)
{
    // Goes through setValueNotifyingHost, so the host is told of the change.
    parameterAt (index).setValueNotifyingHost (value);
}
