#pragma once

#include "EditorTestSupport.h"

#include "editor/QuorlinAudioProcessorEditor.h"

#include <deque>
#include <memory>
#include <vector>

// A processor with its editor, the desktop replaced by a recording stand-in
// and the host by a listener on the processor.
namespace EditorTests
{
// Stands in for the person at the desktop: answers the boxes as scripted
// (OK unless told otherwise), when the message loop next runs, as a person
// answers later; records every box, menu, page and trashing.
class RecordingPlatform : public EditorPlatform
{
public:
    struct Box
    {
        juce::MessageBoxIconType icon;
        juce::String title, message;
    };

    std::unique_ptr<QuestionBox> showOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title,
                                                  const juce::String& message,
                                                  std::function<void (bool)> onAnswer) override;
    void showMenu (juce::PopupMenu& menu, std::function<void (int)> onResult) override;
    bool openInBrowser (const juce::URL& url) override;
    juce::Result moveToTrash (const juce::File& file) override;

    // Answers the menu shown last; false when none is waiting.
    bool chooseFromMenu (int id);

    std::deque<bool> answers;           // for the next boxes, in turn
    std::function<void()> whileBoxIsUp; // runs while a box is "on screen", before the answer
    juce::Result trashResult = juce::Result::ok();   // a failure here fails every trashing

    std::vector<Box> boxes;
    int boxesTakenDownUnanswered = 0;
    std::vector<juce::StringArray> menus;   // as describeMenu gives them
    std::function<void (int)> menuResult;
    juce::StringArray openedPages;
    juce::Array<juce::File> trashedFiles;
};

// The host's view of the processor: parameter changes and gestures, in order.
class HostRecorder : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    // "value <index> <value>", "begin <index>", "end <index>".
    juce::StringArray events;

    int countOf (const juce::String& prefix) const;
};

// Parameter indices in the fixed order.
inline constexpr int rateL = 0, depthL = 1, phaseL = 2, stagesL = 3, feedbackL = 4, waveformL = 5, invertL = 6, syncL = 7,
                     rateR = 8, depthR = 9, phaseR = 10, stagesR = 11, feedbackR = 12, waveformR = 13, invertR = 14,
                     syncR = 15, dry = 16, wet = 17, bypass = 18;

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the editor on the processor, as the processor's host would.
    QuorlinAudioProcessorEditor& openEditor();
    void closeEditor();

    // One run of the 24 ms poll.
    void tick()  { editor->timerCallback(); }

    float value (int index) const  { return processor->getFloatParameter (index).getValue(); }
    void setValue (int index, float v)  { processor->getFloatParameter (index).setValue (v); }

    // As a host's automation: the value, and the processor's listeners told.
    void automate (int index, float v);

    static juce::File presetFolder();
    static void clearPresetFolder();

    // Writes a preset file from a processor set up by the function.
    static juce::File writePreset (const juce::String& name, const std::function<void (QuorlinAudioProcessor&)>& setUp = {});

    RecordingPlatform platform;
    HostRecorder host;
    std::unique_ptr<QuorlinAudioProcessor> processor;
    std::unique_ptr<QuorlinAudioProcessorEditor> editor;
};
} // namespace EditorTests
