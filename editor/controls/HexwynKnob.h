#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// The editor's rotary control: a slider that draws one frame of a filmstrip
// for its value, names its parameter (or shows the value while the pointer
// is over it) in a label underneath, offers a right-click randomizer lock
// menu, and reports to its owner through action messages. All of it runs on
// the message thread.
class HexwynKnob : public juce::Slider,
                   public juce::ActionBroadcaster,
                   public juce::Label::Listener,
                   public juce::Timer
{
public:
    // The value bubble, shown in display mode 1.
    class PopupDisplayComponent : public juce::BubbleComponent,
                                  public juce::Timer
    {
    public:
        PopupDisplayComponent (HexwynKnob& owner, float alpha);

        void getContentSize (int& width, int& height) override;
        void paintContent (juce::Graphics& g, int width, int height) override;
        // Removes the bubble: it deletes itself through its owner.
        void timerCallback() override;

        HexwynKnob& owner;
        juce::Font font;
        juce::String text;
        float alpha;
    };

    HexwynKnob();
    ~HexwynKnob() override;

    // Set-up, in the order the editor calls them.
    void setParameter (juce::AudioProcessorParameter* newParameter);

    // The text the label shows while the pointer is away (the parameter's
    // name unless the owner gives a shorter one); shown at once when the
    // pointer is away and the label is not being edited.
    void setIdleText (const juce::String& text);
    void setKnobRange (double minimum, double maximum, double interval);
    void rebuildMenu();
    void setFilmstrip (const juce::Image& image, int numFrames, bool framesSideBySide);
    void setKnobBounds (int x, int y, int extraWidth, int newLabelX, int newLabelY);

    // The result of the context menu: 1 lock, 2 unlock, 3 lock all,
    // 4 unlock all, 5 learn, 6 stop learning, 7 remove CC.
    void handleMenuResult (int id);

    // The frame the current value shows: always within the strip, and frame
    // 0 for a value that is not a number.
    int getFrameIndex() const;

    // Where the pointer, the wheel and typed text leave the value: on the
    // interval's grid, or with `movesByFrame` in the middle of a frame other
    // than the one shown (a move to the frame shown keeps the value). A drag
    // counts its distance from the press: none keeps the value as it was.
    // Values set from outside are kept as they are, so the knob shows what
    // the parameter holds.
    double snapValue (double attemptedValue, DragMode dragMode) override;

    juce::String getTextFromValue (double value) override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    // The label's timer: value text while the pointer stays, the name again
    // once it has gone.
    void timerCallback() override;

    bool randomizerMenuEnabled = false;
    bool randomLocked = false;
    bool midiLearnEnabled = false;
    bool midiLearning = false;
    bool midiCcAssigned = false;
    juce::Image filmstrip;
    int frameCount = 0;
    int lastFrame = 0;
    int horizontalFrames = 1;
    int frameWidth = 0, frameHeight = 0;
    double valueSpan = 1.0;
    float imageOffsetX = 0.0f;
    float labelX = 0.0f;
    float labelY = 10.0f;
    int labelEditWidth = 70;
    int knobTag = -1;
    bool showNameWhenIdle = true;
    juce::PopupMenu menu;
    juce::Image unlockItemIcon;
    juce::Image lockItemIcon;
    juce::String idleText;
    juce::Label valueLabel;
    juce::Font labelFont;
    juce::AudioProcessorParameter* parameter = nullptr;
    int displayMode = 0;   // 0 label, 1 bubble, 2 neither (and no randomizer menu)
    float popupAlpha = 0.75f;
    std::unique_ptr<PopupDisplayComponent> popup;
    juce::Component* popupParent = nullptr;
    int popupPlacement = 15;

    // For a knob whose value selects one of a few settings (a stage count):
    // the frame, from 0, that a value selects, as the owner maps it. Empty:
    // the frame follows the value in proportion.
    std::function<int (double value)> frameForValue;

    // Moves land on frames, one interval apart (a synced Rate: note to note),
    // instead of the nearest step of the interval; a drag moves one frame
    // per interval's distance, the first after half of it either way.
    bool movesByFrame = false;

private:
    int frameOf (double value) const;
    double frameMiddle (int frame) const;
    double onGrid (double attemptedValue) const;
    double snapDrag (double attemptedValue) const;
    bool isPointerOverKnobOrLabel();

    // The press the slider drags from (not a menu press or an alt click's
    // reset): the value it found, and how far the pointer has gone since,
    // as the slider measures it (right and up count positive).
    bool pointerDragging = false;
    double valueAtPress = 0.0;
    juce::Point<float> pressPosition;
    float dragDistance = 0.0f;

    // How far the knob is widened on each side while its label's field is
    // open, so that a field wider than the knob shows whole.
    int fieldWidening = 0;
    void showBubble (const juce::String& text);
    void placeBubble (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HexwynKnob)
};
