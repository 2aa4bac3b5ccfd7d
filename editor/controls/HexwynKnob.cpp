#include "HexwynKnob.h"

#include "LockMenu.h"
#include "editor/artwork/EmbeddedImages.h"

#include <cmath>

namespace
{
constexpr int labelHeight = 16;
constexpr int bubbleDistance = 15;
constexpr int bubbleArrowLength = 10;
}

//==============================================================================
HexwynKnob::PopupDisplayComponent::PopupDisplayComponent (HexwynKnob& ownerToUse, float alphaToUse)
    : owner (ownerToUse),
      font (ownerToUse.getLookAndFeel().getSliderPopupFont (ownerToUse)),
      alpha (alphaToUse)
{
    setAlwaysOnTop (true);
    setAllowedPlacement (ownerToUse.getLookAndFeel().getSliderPopupPlacement (ownerToUse));
    setLookAndFeel (&ownerToUse.getLookAndFeel());
    setAlpha (alphaToUse);
}

void HexwynKnob::PopupDisplayComponent::getContentSize (int& width, int& height)
{
    width = font.getStringWidth (text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void HexwynKnob::PopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1);
}

void HexwynKnob::PopupDisplayComponent::timerCallback()
{
    stopTimer();
    owner.popup.reset();   // deletes this bubble; nothing may follow
}

//==============================================================================
HexwynKnob::HexwynKnob()
    : unlockItemIcon (EmbeddedImages::decode (EmbeddedImages::unlockItemIcon)),
      lockItemIcon (EmbeddedImages::decode (EmbeddedImages::lockItemIcon)),
      labelFont ("HexwynKnob", 14.0f, juce::Font::plain)
{
}

HexwynKnob::~HexwynKnob()
{
    stopTimer();

    if (popup != nullptr)
        popup->setLookAndFeel (nullptr);

    popup.reset();
    valueLabel.removeMouseListener (this);
    valueLabel.removeListener (this);
}

void HexwynKnob::setParameter (juce::AudioProcessorParameter* newParameter)
{
    if (newParameter == nullptr)
        return;

    parameter = newParameter;
    setIdleText (parameter->getName (12));
}

void HexwynKnob::setIdleText (const juce::String& text)
{
    idleText = text;

    if (showNameWhenIdle && ! isPointerOverKnobOrLabel() && ! valueLabel.isBeingEdited())
        valueLabel.setText (idleText, juce::dontSendNotification);
}

void HexwynKnob::setKnobRange (double minimum, double maximum, double interval)
{
    // The slider keeps a value set from outside as it is (within the range):
    // a parameter between two steps shows as what it does, not as the
    // nearest step. The user's moves snap in snapValue.
    using Remap = juce::NormalisableRange<double>::ValueRemapFunction;
    const Remap clampOnly = [] (double start, double end, double v) { return juce::jlimit (start, end, v); };
    juce::NormalisableRange<double> range (minimum, maximum, Remap(), Remap(), clampOnly);
    range.interval = interval;
    setNormalisableRange (range);
    valueSpan = getMaximum() - getMinimum();
}

double HexwynKnob::snapValue (double attemptedValue, DragMode dragMode)
{
    if (pointerDragging && dragMode != notDragging)
        return snapDrag (attemptedValue);

    if (movesByFrame && getInterval() > 0.0 && ! std::isnan (attemptedValue))
    {
        // The wheel's interval either way reaches the next frame; at an end,
        // or for a typed note already shown, nothing changes.
        const int frame = frameOf (juce::jlimit (getMinimum(), getMaximum(), attemptedValue));
        return frame == frameOf (getValue()) ? getValue() : frameMiddle (frame);
    }

    return onGrid (attemptedValue);
}

// The framework's drag starts with a move of no distance: a press alone
// must not snap a value from outside, which may lie between two steps.
double HexwynKnob::snapDrag (double attemptedValue) const
{
    if (movesByFrame && getInterval() > 0.0)
    {
        // Counted from the press, not from the value's place in its frame:
        // the same distance up and down changes the frame, and a hand's
        // jitter changes nothing.
        const double distancePerFrame = (double) getMouseDragSensitivity() * getInterval() / valueSpan;
        const int frameAtPress = frameOf (valueAtPress);
        const int frame = juce::jlimit (0, lastFrame, frameAtPress + (int) std::lround ((double) dragDistance / distancePerFrame));

        return frame == frameAtPress ? valueAtPress : frameMiddle (frame);
    }

    return dragDistance == 0.0f ? valueAtPress : onGrid (attemptedValue);
}

double HexwynKnob::onGrid (double attemptedValue) const
{
    const double minimum = getMinimum(), maximum = getMaximum(), interval = getInterval();

    if (std::isnan (attemptedValue))
        return minimum;

    const double value = juce::jlimit (minimum, maximum, attemptedValue);

    if (interval <= 0.0)
        return value;

    return juce::jlimit (minimum, maximum, minimum + interval * std::floor ((value - minimum) / interval + 0.5));
}

// Away from the frame's edges, so that a value rounded on its way through a
// host still selects the same frame; the last frame is the maximum alone.
double HexwynKnob::frameMiddle (int frame) const
{
    const double minimum = getMinimum(), maximum = getMaximum();
    return juce::jlimit (minimum, maximum, minimum + getInterval() * ((double) juce::jlimit (0, lastFrame, frame) + 0.5));
}

void HexwynKnob::rebuildMenu()
{
    menu.clear();

    if (midiLearnEnabled)
    {
        menu.addSectionHeader ("MIDI Learn");

        if (midiLearning)
        {
            menu.addItem (5, "Learning...", false);
            menu.addItem (6, "Stop Learning");
        }
        else
        {
            menu.addItem (5, "Learn...");
        }

        if (midiCcAssigned)
            menu.addItem (7, "Remove CC");

        menu.addSeparator();
    }

    if (randomizerMenuEnabled)
        LockMenu::addRandomizerSection (menu, randomLocked, LockMenu::knobIds, lockItemIcon, unlockItemIcon,
                                        ! midiLearnEnabled);
}

void HexwynKnob::handleMenuResult (int id)
{
    switch (id)
    {
        case 1:  randomLocked = true;  sendActionMessage ("lockUpdate"); break;
        case 2:  randomLocked = false; sendActionMessage ("lockUpdate"); break;
        case 3:  sendActionMessage ("lockAll"); break;
        case 4:  sendActionMessage ("unLockAll"); break;
        case 5:  midiLearning = true; break;
        case 6:  midiLearning = false; break;
        case 7:  midiCcAssigned = false; break;
        default: break;
    }

    if (id != 0)
        rebuildMenu();
}

void HexwynKnob::setFilmstrip (const juce::Image& image, int numFrames, bool framesSideBySide)
{
    filmstrip = image;

    if (image.isValid())
    {
        // A strip is at least one frame, whatever count is passed.
        frameCount = juce::jmax (1, numFrames);
        lastFrame = frameCount - 1;
        horizontalFrames = framesSideBySide ? 1 : 0;

        if (framesSideBySide)
        {
            frameHeight = image.getHeight();
            frameWidth = image.getWidth() / frameCount;
        }
        else
        {
            frameHeight = image.getHeight() / frameCount;
            frameWidth = image.getWidth();
        }
    }
    else
    {
        frameCount = 0;
        lastFrame = 0;
    }

    if (displayMode != 0)
    {
        valueLabel.setVisible (false);
    }
    else
    {
        addAndMakeVisible (valueLabel);
        valueLabel.setFont (labelFont);
        valueLabel.setJustificationType (juce::Justification::centred);
        valueLabel.setText (idleText, juce::dontSendNotification);
        valueLabel.setEditable (false, true, false);
        valueLabel.removeListener (this);
        valueLabel.addListener (this);
        valueLabel.removeMouseListener (this);
        valueLabel.addMouseListener (this, true);
    }

    repaint();
}

void HexwynKnob::setKnobBounds (int x, int y, int extraWidth, int newLabelX, int newLabelY)
{
    if (displayMode != 0)
    {
        setBounds (x, y, frameWidth, frameHeight);
        return;
    }

    fieldWidening = 0;
    imageOffsetX = (float) extraWidth * 0.5f;
    labelX = (float) newLabelX;
    labelY = (float) newLabelY;
    setBounds (x, y, extraWidth + frameWidth, (int) ((float) (frameHeight + 16) + labelY));
    valueLabel.setBounds ((int) labelX, (int) ((float) frameHeight + labelY), getWidth(), labelHeight);
}

int HexwynKnob::getFrameIndex() const
{
    return frameOf (getValue());
}

int HexwynKnob::frameOf (double value) const
{
    if (frameForValue != nullptr && ! std::isnan (value))
        return juce::jlimit (0, lastFrame, frameForValue (value));

    const double proportion = (value - getMinimum()) / valueSpan;

    // Values from hosts and state files are not clamped on their way here:
    // NaN (and anything at or below the minimum) shows the first frame, and
    // anything at or beyond the maximum the last.
    if (! (proportion > 0.0))
        return 0;

    if (proportion >= 1.0)
        return lastFrame;

    return juce::jlimit (0, lastFrame, (int) ((double) lastFrame * proportion));
}

void HexwynKnob::paint (juce::Graphics& g)
{
    if (! filmstrip.isValid() || frameCount <= 0)
        return;

    g.drawImage (filmstrip, (int) imageOffsetX, 0, frameWidth, frameHeight,
                 0, getFrameIndex() * frameHeight, frameWidth, frameHeight, false);
}

juce::String HexwynKnob::getTextFromValue (double value)
{
    if (parameter == nullptr)
        return "na";

    return parameter->getText ((float) value, 4);
}

void HexwynKnob::labelTextChanged (juce::Label*)
{
    const float typed = parameter != nullptr ? parameter->getValueForText (valueLabel.getText()) : 0.0f;

    // A text the parameter reads as the value it holds (one without a
    // number) changes nothing: snapped to a step, a value the host left
    // between steps would still move. Anything else is told at once: a
    // notice left for later would let the owner's refresh put the old value
    // back first, and then send the old value.
    if (parameter == nullptr || typed != parameter->getValue())
        setValue (snapValue ((double) typed, notDragging), juce::sendNotificationSync);

    if (! showNameWhenIdle)
        valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

void HexwynKnob::editorShown (juce::Label*, juce::TextEditor&)
{
    const int fieldX = (int) ((float) (getWidth() / 2 - labelEditWidth / 2) + labelX);

    // A knob narrower than the field (the 44-px faders) would cut the field
    // at its edges, and with it the text being typed: the knob widens on
    // both sides while the field is open, its face staying where it is.
    fieldWidening = juce::jmax (0, -fieldX, fieldX + labelEditWidth - getWidth());

    if (fieldWidening > 0)
    {
        imageOffsetX += (float) fieldWidening;
        setBounds (getBounds().expanded (fieldWidening, 0));
    }

    valueLabel.setBounds (fieldX + fieldWidening, (int) ((float) frameHeight + labelY), labelEditWidth, labelHeight);
}

void HexwynKnob::editorHidden (juce::Label*, juce::TextEditor&)
{
    if (fieldWidening > 0)
    {
        imageOffsetX -= (float) fieldWidening;
        setBounds (getBounds().reduced (fieldWidening, 0));
        fieldWidening = 0;
    }

    valueLabel.setBounds ((int) labelX, (int) ((float) frameHeight + labelY), getWidth(), labelHeight);
    startTimer (50);
}

bool HexwynKnob::isPointerOverKnobOrLabel()
{
    return isMouseOverOrDragging (false) || valueLabel.isMouseOver (true);
}

void HexwynKnob::timerCallback()
{
    if (valueLabel.isBeingEdited())
    {
        stopTimer();
        return;
    }

    if (isPointerOverKnobOrLabel())
    {
        valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
        return;
    }

    if (showNameWhenIdle)
        valueLabel.setText (idleText, juce::dontSendNotification);

    stopTimer();
}

//==============================================================================
void HexwynKnob::mouseEnter (const juce::MouseEvent&)
{
    if (displayMode == 0)
        startTimer (200);

    sendActionMessage ("HexwynKnobName");
}

void HexwynKnob::mouseExit (const juce::MouseEvent&)
{
    if (displayMode == 0 && ! valueLabel.isBeingEdited())
        startTimer (450);
}

void HexwynKnob::mouseDown (const juce::MouseEvent& e)
{
    pointerDragging = false;

    // The press's own modifiers decide (see LockMenu::isPopupMenuPress).
    if (e.mods.isAltDown())
    {
        juce::Slider::mouseDoubleClick (e.getEventRelativeTo (this));
        return;
    }

    if (LockMenu::isPopupMenuPress (e))
    {
        if (randomizerMenuEnabled)
            LockMenu::showAsync (menu, *this, [this] (int id) { handleMenuResult (id); });

        return;
    }

    if (displayMode == 1)
        showBubble (getTextFromValue (getValue()));

    const auto press = e.getEventRelativeTo (this);
    pointerDragging = true;
    valueAtPress = getValue();
    pressPosition = press.position;
    dragDistance = 0.0f;
    juce::Slider::mouseDown (press);
}

void HexwynKnob::mouseDrag (const juce::MouseEvent& e)
{
    // A menu press or an alt click's reset drags nothing, whatever the
    // slider kept of the drag before.
    if (! pointerDragging)
        return;

    if (displayMode == 1 && popup != nullptr)
        placeBubble (getTextFromValue (getValue()));
    else if (displayMode == 0)
        valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);

    const auto move = e.getEventRelativeTo (this);
    dragDistance = (move.position.x - pressPosition.x) + (pressPosition.y - move.position.y);
    juce::Slider::mouseDrag (move);
}

void HexwynKnob::mouseUp (const juce::MouseEvent& e)
{
    if (displayMode == 1 && popup != nullptr)
        popup->startTimer (50);

    juce::Slider::mouseUp (e.getEventRelativeTo (this));
    pointerDragging = false;
}

void HexwynKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double click on the label opens its text editor instead.
    if (e.eventComponent == this)
        juce::Slider::mouseDoubleClick (e);
}

void HexwynKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (displayMode == 0)
        valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);

    juce::Slider::mouseWheelMove (e.getEventRelativeTo (this), wheel);

    if (displayMode == 1)
    {
        if (popup == nullptr)
            showBubble ({});

        placeBubble (getTextFromValue (getValue()));
        popup->startTimer (500);
    }
}

void HexwynKnob::showBubble (const juce::String& text)
{
    popup.reset();
    popup = std::make_unique<PopupDisplayComponent> (*this, popupAlpha);
    popup->setAllowedPlacement (popupPlacement);

    if (popupParent != nullptr)
        popupParent->addChildComponent (*popup);

    popup->setVisible (true);
    placeBubble (text);
}

void HexwynKnob::placeBubble (const juce::String& text)
{
    popup->text = text;
    popup->setPosition (this, bubbleDistance, bubbleArrowLength);
    popup->repaint();
}
