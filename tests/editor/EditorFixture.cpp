/*
 * Implements the editor test fixture: a platform that records every question box, menu, opened
 * page and trashing, and a listener that logs what a host would hear from the processor. Boxes
 * take their answers from a scripted queue and deliver them on a later turn of the message loop,
 * through flags shared between the box and the posted callback. EditorTest gives each test an
 * empty preset folder and a new processor with the recorder attached. TearDown closes the editor
 * before destroying the processor, then pumps messages so that posted callbacks run.
 */
#include "EditorFixture.h"

#include "editor/platform/FreedesktopTrash.h"

namespace EditorTests
{
namespace
{
// A box "on screen" until answered or destroyed.
class RecordedBox final : public EditorPlatform::QuestionBox
{
public:
    // The box keeps a reference to the platform's counter, so the platform must outlive every box
    // it returns.
    explicit RecordedBox (int& takenDownCount) : takenDown (takenDownCount) {}

    ~RecordedBox() override
    {
        // Destroying a box before its posted answer ran counts it as taken down unanswered;
        // clearing alive then makes that answer do nothing.
        if (! *answered)
            ++takenDown;

        *alive = false;
    }

    // Both flags are shared with the posted callback, which keeps its own copies of the pointers
    // and can still read them after the box is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    std::shared_ptr<bool> answered = std::make_shared<bool> (false);

private:
    int& takenDown;
};
} // namespace

std::unique_ptr<EditorPlatform::QuestionBox> RecordingPlatform::showOkCancelBox (juce::MessageBoxIconType icon,
                                                                                const juce::String& title,
                                                                                const juce::String& message,
                                                                                std::function<void (bool)> onAnswer)
{
    // The box is recorded at once, so a test sees it even when it is destroyed before being
    // answered.
    boxes.push_back ({ icon, title, message });

    // Each box takes the next scripted answer; an empty queue means OK. With answers {false}, the
    // first box is cancelled and later ones get OK.
    bool answer = true;

    if (! answers.empty())
    {
        answer = answers.front();
        answers.pop_front();
    }

    auto box = std::make_unique<RecordedBox> (boxesTakenDownUnanswered);

    // The answer is posted rather than given now, so onAnswer runs only after the caller holds the
    // box, on a later turn of the message loop.
    juce::MessageManager::callAsync ([this, answer, alive = box->alive, answered = box->answered,
                                      onAnswer = std::move (onAnswer)]
                                     {
                                         if (! *alive)
                                             return;

                                         // whileBoxIsUp may destroy the box (for example by
                                         // closing the editor), which is why alive is checked
                                         // again before answering.
                                         if (whileBoxIsUp != nullptr)
                                             whileBoxIsUp();

                                         if (! *alive)
                                             return;

                                         *answered = true;

                                         if (onAnswer != nullptr)
                                             onAnswer (answer);
                                     });

    return box;
}

void RecordingPlatform::showMenu (juce::PopupMenu& menu, std::function<void (int)> onResult)
{
    // Only the latest callback is kept: showing a second menu replaces the first one's callback,
    // while both descriptions stay in menus.
    menus.push_back (describeMenu (menu));
    menuResult = std::move (onResult);
}

bool RecordingPlatform::chooseFromMenu (int id)
{
    if (menuResult == nullptr)
        return false;

    // The callback is moved out and cleared before it runs. A callback that shows a new menu then
    // keeps the new menuResult, and choosing again from the answered menu returns false.
    auto result = std::move (menuResult);
    menuResult = nullptr;
    result (id);
    return true;
}

bool RecordingPlatform::openInBrowser (const juce::URL& url)
{
    openedPages.add (url.toString (true));
    return true;
}

juce::Result RecordingPlatform::moveToTrash (const juce::File& file)
{
    // The file is recorded even when a scripted failure is returned; otherwise it really moves
    // into the home trash.
    trashedFiles.add (file);

    if (trashResult.failed())
        return trashResult;

    return FreedesktopTrash::moveToTrash (file, FreedesktopTrash::homeTrash());
}

//==============================================================================
void HostRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // Index 3 set to 0.5 is logged as "value 3 0.5".
    events.add ("value " + juce::String (index) + " " + juce::String (newValue));
}

void HostRecorder::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    events.add ("begin " + juce::String (index));
}

void HostRecorder::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    events.add ("end " + juce::String (index));
}

int HostRecorder::countOf (const juce::String& prefix) const
{
    // This is a prefix match, so "value 1" would also count "value 12 0.3"; callers end an index
    // prefix with a space.
    int count = 0;

    for (const auto& event : events)
        if (event.startsWith (prefix))
            ++count;

    return count;
}

//==============================================================================
void EditorTest::SetUp()
{
    clearPresetFolder();
    processor = std::make_unique<QuorlinAudioProcessor>();
    // The recorder is attached before any editor opens, so it hears every change a test makes.
    processor->addListener (&host);
}

void EditorTest::TearDown()
{
    // The editor is built on *processor, so it has to go first.
    closeEditor();
    processor->removeListener (&host);
    processor.reset();
    pump (10);
}

QuorlinAudioProcessorEditor& EditorTest::openEditor()
{
    // A second call replaces the open editor: the new one is built before the old one is
    // destroyed.
    editor = std::make_unique<QuorlinAudioProcessorEditor> (*processor, platform);
    return *editor;
}

void EditorTest::closeEditor()
{
    editor.reset();
}

void EditorTest::automate (int index, float v)
{
    // Unlike setValue, this notifies the processor's listeners, so the recorder logs a "value"
    // event.
    processor->getFloatParameter (index).setValueNotifyingHost (v);
}

juce::File EditorTest::presetFolder()
{
    return juce::File (getPresetFolder (ProductInfo()));
}

void EditorTest::clearPresetFolder()
{
    const auto folder = presetFolder();
    // Deleting and then recreating leaves an existing, empty folder.
    folder.deleteRecursively();
    folder.createDirectory();
}

juce::File EditorTest::writePreset (const juce::String& name, const std::function<void (QuorlinAudioProcessor&)>& setUp)
{
    // A separate processor writes the file, so the fixture's processor and the host log are left
    // untouched.
    QuorlinAudioProcessor author;

    if (setUp != nullptr)
        setUp (author);

    const auto file = presetFolder().getChildFile (name + getPresetFileExtension());
    // EXPECT rather than ASSERT, so a failed save still returns the path and prints it.
    EXPECT_TRUE (author.savePresetFile (file).wasOk()) << file.getFullPathName();
    return file;
}
} // namespace EditorTests
