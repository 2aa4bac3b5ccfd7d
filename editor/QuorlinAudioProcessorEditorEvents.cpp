// QuorlinAudioProcessorEditor: what the controls report, the pages, and the
// poll that keeps the screen in step with the processor.

#include "QuorlinAudioProcessorEditor.h"

#include "processor/LfoTables.h"

#include <cmath>

using ParameterTable::SideParameter;

namespace
{
constexpr int freeRateFrames = 65;
constexpr int syncedRateFrames = 14;
constexpr double freeRateStep = 0.001;
constexpr double syncedRateStep = 1.0 / 13.0;   // one stop per note value of the sync table

// The knob takes the synced style where the processor plays the synchronised
// rate.
bool isSynced (float syncValue) noexcept
{
    return LfoTables::appliesSynchronisedRate (syncValue);
}

// The side set a page shows: the linked page shows the left one.
bool showsLeftSet (int page) noexcept   { return page == (int) Page::left || page == (int) Page::linked; }
bool showsRightSet (int page) noexcept  { return page == (int) Page::right; }
} // namespace

//==============================================================================
int QuorlinAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    for (auto* c = &component; c != nullptr && c != this; c = c->getParentComponent())
    {
        for (auto* knob : knobs)
            if (c == knob && knob->parameter != nullptr)
                return knob->parameter->getParameterIndex();

        for (auto* button : buttons)
            if (c == button && button->parameter != nullptr)
                return button->parameter->getParameterIndex();

        if (c == &bypassButton)
            return ParameterTable::bypass;

        for (int side = 0; side < 2; ++side)
            if (c == &waveformBoxes[(size_t) side])
                return ParameterTable::indexOf ((Side) side, SideParameter::waveform);
    }

    return -1;
}

void QuorlinAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    auto* knob = dynamic_cast<HexwynKnob*> (slider);

    if (knob == nullptr || ! knobs.contains (knob) || knob->parameter == nullptr)
        return;

    // The slider holds a double, the parameter a float: after the refresh
    // tick has put the parameter's value into the slider, a move to the same
    // grid step differs from it only there, and is no news to the host.
    const float value = (float) knob->getValue();

    if (value != knob->parameter->getValue())
        knob->parameter->setValueNotifyingHost (value);
}

// Only a mouse drag is a host gesture. The framework also wraps a double
// click's reset and a wheel step in drag notices; those reach the host as
// plain value changes, like typed values and the randomizer's.
void QuorlinAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    auto* knob = dynamic_cast<HexwynKnob*> (slider);

    if (knob == nullptr || ! knobs.contains (knob) || knob->parameter == nullptr)
        return;

    const bool mouseDrag = knob->getThumbBeingDragged() >= 0;

    if (mouseDrag && ! knobsInGesture.contains (knob))
    {
        knobsInGesture.add (knob);
        knob->parameter->beginChangeGesture();
    }
}

void QuorlinAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    auto* knob = dynamic_cast<HexwynKnob*> (slider);

    if (knob == nullptr || ! knobsInGesture.contains (knob))
        return;

    knobsInGesture.removeFirstMatchingValue (knob);

    if (knob->parameter != nullptr)
        knob->parameter->endChangeGesture();
}

void QuorlinAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int side = 0; side < ParameterTable::numSides; ++side)
    {
        auto& box = waveformBoxes[(size_t) side];

        if (source != &box)
            continue;

        const float value = juce::isPositiveAndBelow (box.currentIndex, box.itemValues.size())
                                ? box.itemValues[box.currentIndex]
                                : 0.0f;
        sideParameter (side, SideParameter::waveform).setValueNotifyingHost (value);
    }
}

void QuorlinAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    if (message == "SavePresetButtonClicked")
        savePreset();
    else if (message == "lockAll")
        setAllLocks (true);
    else if (message == "unLockAll")
        setAllLocks (false);
}

void QuorlinAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &logoButton)
    {
        showMenuOf (logoButton, linksMenu);
    }
    else if (button == &settingsButton)
    {
        // A host may have restored the limiter since the menu was built.
        rebuildSettingsMenu();
        showMenuOf (settingsButton, settingsMenu);
    }
    else if (button == &savePresetButton)
    {
        openPresetNameWindow();
    }
    else if (button == &deletePresetButton)
    {
        deletePreset();
    }
    else if (button == &bypassButton)
    {
        // Lit means processing.
        setParameter (ParameterTable::bypass, bypassButton.getToggleState() ? 0.0f : 1.0f);
    }
    else if (button == &previousPresetButton)
    {
        stepPreset (-1);
    }
    else if (button == &nextPresetButton)
    {
        stepPreset (1);
    }
    else if (button == &randomizeButton)
    {
        randomizeParameters();
    }
    else if (button == &invertButtons[0] || button == &invertButtons[1])
    {
        const int side = button == &invertButtons[0] ? 0 : 1;
        sideParameter (side, SideParameter::invertPhase).setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
    }
    else if (button == &syncButtons[0] || button == &syncButtons[1])
    {
        const int side = button == &syncButtons[0] ? 0 : 1;
        sideParameter (side, SideParameter::sync).setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
        updateRateKnobs (side == 0 ? (int) Page::left : (int) Page::right);
    }
    // A page button restarts the linked page's LFOs of the sides it names,
    // whichever page was shown.
    else if (button == &pageLeftButton)
    {
        pageLeftButton.setToggleState (true, juce::dontSendNotification);
        setPage ((int) Page::left);
        processor.resetLinkedLfoPhases (Side::left);
    }
    else if (button == &pageRightButton)
    {
        pageRightButton.setToggleState (true, juce::dontSendNotification);
        setPage ((int) Page::right);
        processor.resetLinkedLfoPhases (Side::right);
    }
    else if (button == &pageLinkedButton)
    {
        pageLinkedButton.setToggleState (true, juce::dontSendNotification);
        setPage ((int) Page::linked);
        processor.resetLinkedLfoPhases (Side::both);
    }
}

void QuorlinAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &presetBox)
        loadChosenPreset();
}

//==============================================================================
void QuorlinAudioProcessorEditor::setPage (int page)
{
    if (page == currentPage || ! (showsLeftSet (page) || showsRightSet (page)))
        return;

    currentPage = page;
    const bool left = showsLeftSet (page);
    const bool right = showsRightSet (page);

    processor.editorState.page = (Page) page;

    for (size_t side : { 0u, 1u })
    {
        const bool visible = side == 0 ? left : right;

        for (juce::Component* control : { static_cast<juce::Component*> (&rateKnobs[side]), static_cast<juce::Component*> (&depthKnobs[side]),
                                          static_cast<juce::Component*> (&phaseKnobs[side]), static_cast<juce::Component*> (&feedbackKnobs[side]),
                                          static_cast<juce::Component*> (&stagesKnobs[side]), static_cast<juce::Component*> (&waveformBoxes[side]),
                                          static_cast<juce::Component*> (&invertButtons[side]), static_cast<juce::Component*> (&syncButtons[side]) })
            control->setVisible (visible);
    }

    pageLeftButton.setToggleState (page == (int) Page::left, juce::dontSendNotification);
    pageRightButton.setToggleState (page == (int) Page::right, juce::dontSendNotification);
    pageLinkedButton.setToggleState (page == (int) Page::linked, juce::dontSendNotification);

    updateRateKnobs (page);
}

void QuorlinAudioProcessorEditor::setRateKnobStyle (HexwynKnob& knob, bool synced)
{
    knob.setFilmstrip (synced ? syncKnobFilmstrip : knobFilmstrip, synced ? syncedRateFrames : freeRateFrames, false);
    knob.setKnobBounds (121, 210, 0, 0, 16);
    knob.setKnobRange (0.0, 1.0, synced ? syncedRateStep : freeRateStep);

    // Synced, a value plays the note at or below it, and the face shows
    // that note by the parameter's own rule: moves go from note to note.
    knob.movesByFrame = synced;
    knob.frameForValue = synced ? [] (double v) { return FloatParameter::syncNoteFor ((float) v); }
                                : std::function<int (double)>();
}

// Sync changed by the host, a state or a preset restyles the Rate knobs of
// the page shown; the Sync parameters are only read here.
void QuorlinAudioProcessorEditor::followSyncInRateKnobs()
{
    const bool leftSynced = isSynced (sideParameter (0, SideParameter::sync).getValue());
    const bool rightSynced = isSynced (sideParameter (1, SideParameter::sync).getValue());

    const auto follow = [this] (HexwynKnob& knob, bool synced)
    {
        if (knob.movesByFrame != synced)
            setRateKnobStyle (knob, synced);
    };

    switch (currentPage)
    {
        case (int) Page::left:   follow (rateKnobs[0], leftSynced); break;
        case (int) Page::right:  follow (rateKnobs[1], rightSynced); break;
        case (int) Page::linked: follow (rateKnobs[0], leftSynced); follow (rateKnobs[1], leftSynced); break;
        default: break;
    }
}

void QuorlinAudioProcessorEditor::updateRateKnobs (int page)
{
    const bool leftSynced = isSynced (sideParameter (0, SideParameter::sync).getValue());
    const bool rightSynced = isSynced (sideParameter (1, SideParameter::sync).getValue());

    switch (page)
    {
        case (int) Page::right:
            setRateKnobStyle (rateKnobs[1], rightSynced);
            break;

        case (int) Page::linked:
            // Linked, the left settings drive both channels.
            setRateKnobStyle (rateKnobs[0], leftSynced);
            setRateKnobStyle (rateKnobs[1], leftSynced);
            break;

        case (int) Page::left:
            setRateKnobStyle (rateKnobs[0], leftSynced);

            if (! leftSynced)
                sideParameter (0, SideParameter::sync).setValueNotifyingHost (0.0f);

            break;

        default:
            break;
    }
}

//==============================================================================
void QuorlinAudioProcessorEditor::updateWaveformShape (int side)
{
    auto& box = waveformBoxes[(size_t) side];
    const int code = processor.editorState.waveformCode[(size_t) side];
    const float phase = shownValue (sideParameter (side, SideParameter::phase).getValue());

    if (box.waveformCode == code && box.phase == phase)
        return;

    box.waveformCode = code;
    box.phase = phase;
    box.updateShape();
    box.repaint();
}

void QuorlinAudioProcessorEditor::timerCallback()
{
    // Knobs: set without notification, so nothing goes back to the host.
    for (int i = 0; i < knobs.size(); ++i)
    {
        auto* knob = knobs[i];

        if (knob->parameter == nullptr)
            continue;

        const double value = shownValue (knob->parameter->getValue());

        if (knob->getValue() == value)
            continue;

        knob->setValue (value, juce::dontSendNotification);

        if (! knob->showNameWhenIdle)
            knob->valueLabel.setText (knob->getTextFromValue (knob->getValue()), juce::dontSendNotification);
    }

    for (auto* button : buttons)
        if (button->parameter != nullptr)
            button->setToggleState (shownValue (button->parameter->getValue()) != 0.0f, juce::dontSendNotification);

    for (int side = 0; side < ParameterTable::numSides; ++side)
    {
        waveformBoxes[(size_t) side].setCurrentIndex (processor.editorState.waveformListEntry[(size_t) side], false, false);
        updateWaveformShape (side);
    }

    setPage ((int) processor.editorState.page.load());
    followSyncInRateKnobs();

    bypassButton.setToggleState (shownValue (parameterAt (ParameterTable::bypass).getValue()) < 0.5f,
                                 juce::dontSendNotification);

    syncLocks();
    followPresetName();
}
