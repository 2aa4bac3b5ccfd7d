/*
 * The processor owns two float parameters. While withEditor is true, each createEditor call gives
 * the wrapper a new TestEditor bound to the first parameter. Edits flow from the slider's drag and
 * value callbacks into the parameter. Changes made elsewhere flow back through the timer, which
 * copies the parameter into the slider without firing those callbacks. The three inline atomic
 * counters are shared by every editor in the process and nothing here resets them, so a test reads
 * them relative to their values when it began.
 */
#pragma once

// A small processor with a small editor, for driving the VST2 wrapper's
// editor window without the plug-in's own editor: one slider bound to the
// first parameter with edit gestures, refreshed from the parameter on a 24 ms
// timer without notification (as the plug-in's editor does), and painted in
// a shade that follows the parameter, so the host's screenshot shows it.
//
// Every editor callback checks that its thread holds the message-thread
// role; a breach is counted for the tests to see.

#include "formats/common/PluginMessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace EditorWindowTests
{
// Incremented in the constructor and decremented in the destructor, so zero means every editor the
// wrapper made has been deleted.
inline std::atomic<int> liveEditors { 0 };
inline std::atomic<int> callbacksWithoutTheRole { 0 };
// Counts every paint call, so a test can tell whether the host actually drew the window rather
// than only creating it.
inline std::atomic<int> paints { 0 };

// Only counts a breach and lets the callback carry on, so one bad thread shows up as a number
// rather than stopping the run.
inline void checkRole()
{
    if (! PluginMessageThread::isHeldByThisThread())
        callbacksWithoutTheRole.fetch_add (1);
}

class TestEditor : public juce::AudioProcessorEditor,
                   private juce::Timer
{
public:
    static constexpr int width = 320, height = 200;
    static constexpr int sliderX = 20, sliderY = 80, sliderWidth = 280, sliderHeight = 40;

    // Keeps a reference to the parameter, so the parameter must outlive the editor; the processor
    // owns it through addParameter.
    TestEditor (juce::AudioProcessor& p, juce::RangedAudioParameter& parameterToShow)
        : juce::AudioProcessorEditor (p), parameter (parameterToShow)
    {
        liveEditors.fetch_add (1);

        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0);
        // Set without notification so that building the editor does not run onValueChange and push
        // the current value back to the host.
        slider.setValue (parameter.getValue(), juce::dontSendNotification);
        // Drag start and end bracket the setValueNotifyingHost calls made while dragging, so the
        // host sees one gesture per drag. The slider's 0 to 1 range matches the parameter's
        // normalised value, so no conversion is needed either way.
        slider.onDragStart = [this] { parameter.beginChangeGesture(); };
        slider.onValueChange = [this] { parameter.setValueNotifyingHost ((float) slider.getValue()); };
        slider.onDragEnd = [this] { parameter.endChangeGesture(); };
        addAndMakeVisible (slider);

        setSize (width, height);
        startTimer (24);
    }

    // The wrapper deletes the editor when the window closes, and that deletion must also happen on
    // the message thread, so it is checked like any other callback.
    ~TestEditor() override
    {
        checkRole();
        liveEditors.fetch_sub (1);
    }

    void paint (juce::Graphics& g) override
    {
        checkRole();
        paints.fetch_add (1);
        // The shade is spread from 0.2 to 0.8 by the value; the default of 0.25 gives grey level
        // 0.35, and a value of 1 gives 0.8.
        g.fillAll (juce::Colour::greyLevel (0.2f + 0.6f * (float) slider.getValue()));
    }

    void resized() override
    {
        slider.setBounds (sliderX, sliderY, sliderWidth, sliderHeight);
    }

    // Lets a test read what the window shows, separately from what the parameter holds.
    double getShownValue() const { return slider.getValue(); }

private:
    void timerCallback() override
    {
        checkRole();

        // The tolerance stops a float round trip from counting as a change, so repaint and the
        // paints count rise only when the parameter really moved.
        if (std::abs (slider.getValue() - parameter.getValue()) > 1.0e-6)
        {
            // Without notification, so that copying the host's value in does not run onValueChange
            // and send it straight back.
            slider.setValue (parameter.getValue(), juce::dontSendNotification);
            repaint();
        }
    }

    juce::RangedAudioParameter& parameter;
    juce::Slider slider;
};

class TestEditorProcessor : public juce::AudioProcessor
{
public:
    TestEditorProcessor()
        : juce::AudioProcessor (BusesProperties().withInput ("In", juce::AudioChannelSet::stereo())
                                                 .withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
        // Added first, so this is parameter index 0; the processor owns it after addParameter, and
        // the raw pointer is kept only to hand to each editor.
        addParameter (shown = new juce::AudioParameterFloat ("shown", "Shown", 0.0f, 1.0f, 0.25f));
        addParameter (new juce::AudioParameterFloat ("other", "Other", 0.0f, 1.0f, 0.5f));
    }

    // A test sets this to false so that hasEditor reports no editor; createEditor would still
    // build one if it were called.
    bool withEditor = true;

    const juce::String getName() const override                   { return "Editor test"; }
    void prepareToPlay (double, int) override                      {}
    void releaseResources() override                               {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override                   { return 0.0; }
    bool acceptsMidi() const override                              { return false; }
    bool producesMidi() const override                             { return false; }
    int getNumPrograms() override                                  { return 1; }
    int getCurrentProgram() override                               { return 0; }
    void setCurrentProgram (int) override                          {}
    const juce::String getProgramName (int) override               { return {}; }
    void changeProgramName (int, const juce::String&) override     {}
    void getStateInformation (juce::MemoryBlock&) override         {}
    void setStateInformation (const void*, int) override           {}

    bool hasEditor() const override                                { return withEditor; }
    // Each call returns a new editor that the caller then owns.
    juce::AudioProcessorEditor* createEditor() override            { return new TestEditor (*this, *shown); }

private:
    juce::AudioParameterFloat* shown = nullptr;
};
} // namespace EditorWindowTests
