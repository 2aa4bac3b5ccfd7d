// QuorlinAudioProcessorEditor: the preset list, loading, saving and deleting.

#include "QuorlinAudioProcessorEditor.h"

#include "PresetFolder.h"

namespace
{
const char* const problemSavingTitle = "Problem saving preset";
const char* const problemDeletingTitle = "Problem deleting preset";
}

juce::String QuorlinAudioProcessorEditor::presetFolder() const
{
    return getPresetFolder (productInfo);
}

// One question at a time: a new box takes the place of one still up. The
// host's call that led here returns at once; onYes runs on the user's OK.
void QuorlinAudioProcessorEditor::askUser (juce::MessageBoxIconType icon, const juce::String& title,
                                           const juce::String& message, std::function<void()> onYes)
{
    questionBox = platform.showOkCancelBox (icon, title, message, [this, onYes = std::move (onYes)] (bool yes)
                                            {
                                                // Answered: the box goes, once what it asked for is done
                                                // (which may ask something new).
                                                const auto answered = std::move (questionBox);

                                                if (yes && onYes != nullptr)
                                                    onYes();
                                            });
}

void QuorlinAudioProcessorEditor::reportProblem (const juce::String& title, const juce::String& message)
{
    // An OK/Cancel box whose answer changes nothing.
    askUser (juce::MessageBoxIconType::NoIcon, title, message, {});
}

// The box tells its listener about a clear and a selection later, when the
// message loop runs: whatever it shows then is loaded.
void QuorlinAudioProcessorEditor::refreshPresetList()
{
    if (presetBox.getNumItems() > 0)
        presetBox.clear (juce::sendNotificationAsync);

    addPresetItems();
}

void QuorlinAudioProcessorEditor::addPresetItems()
{
    int id = 1;

    for (const auto& name : PresetFolder::listNames (presetFolder()))
        presetBox.addItem (name, id++);
}

// The box shows the processor's preset name whenever someone other than the
// editor changed it (a host restoring a state), so that Delete and Save act
// on the preset that is loaded. Shown without a notification: it loads nothing.
void QuorlinAudioProcessorEditor::followPresetName()
{
    const auto name = processor.editorState.presetName.get();

    if (name == knownPresetName)
        return;

    knownPresetName = name;
    presetBox.setText (name, juce::dontSendNotification);
}

void QuorlinAudioProcessorEditor::loadChosenPreset()
{
    const auto name = presetBox.getText();
    juce::File file;

    // A name from a host state that leads out of the preset folder loads nothing.
    if (PresetFolder::fileFor (presetFolder(), name, file).failed())
        return;

    // Known as the processor holds it (text that is not valid Unicode made
    // so), lest the box take that for a host's change: the box keeps the
    // file's own name, which Delete and Save act on.
    processor.editorState.presetName.set (name);
    knownPresetName = processor.editorState.presetName.get();
    processor.loadPresetFile (file);

    // The preset's page is laid out even when it is the page shown.
    currentPage = -1;
    setPage ((int) processor.editorState.page.load());
    rebuildSettingsMenu();
}

// Previous and next go by name order from whatever the box shows, a name
// the list does not hold included, and load what they land on (the box
// tells its listener later). With no preset listed there is nowhere to go,
// and the name shown stays.
void QuorlinAudioProcessorEditor::stepPreset (int direction)
{
    juce::StringArray names;

    for (int i = 0; i < presetBox.getNumItems(); ++i)
        names.add (presetBox.getItemText (i));

    const int index = PresetFolder::stepFrom (names, presetBox.getText(), direction);

    if (index >= 0)
        presetBox.setSelectedItemIndex (index, juce::sendNotificationAsync);
}

void QuorlinAudioProcessorEditor::openPresetNameWindow()
{
    presetNameWindow.setPresetName (presetBox.getText());
    presetNameWindow.showWindow (true);
}

void QuorlinAudioProcessorEditor::savePreset()
{
    const auto name = presetNameWindow.getPresetName();
    juce::File file;
    const auto location = PresetFolder::fileFor (presetFolder(), name, file);

    if (location.failed())
    {
        reportProblem (problemSavingTitle, location.getErrorMessage());
        presetNameWindow.showWindow (false);
        return;
    }

    if (! file.existsAsFile())
    {
        writePreset (file);
        return;
    }

    // Cancel keeps the window open, so that the name can be changed. The
    // box belongs to the editor: closed with it, it answers nothing.
    askUser (juce::MessageBoxIconType::NoIcon, "Overwrite", "Are you sure you want to overwrite " + name + "?",
             [this, file] { writePreset (file); });
}

void QuorlinAudioProcessorEditor::writePreset (const juce::File& file)
{
    const auto saved = processor.savePresetFile (file);

    if (saved.failed())
    {
        reportProblem (problemSavingTitle, saved.getErrorMessage());
    }
    else
    {
        // The sound was just saved as it is: the list is refilled without a
        // change notice, which would load a preset over it (the top-level
        // "Pad" after saving "Old/Pad"). The box and the processor name the
        // saved preset by its path in the folder.
        const auto shown = file.getRelativePathFrom (juce::File (presetFolder()))
                               .dropLastCharacters (getPresetFileExtension().length());
        presetBox.clear (juce::dontSendNotification);
        addPresetItems();
        presetBox.setText (shown, juce::dontSendNotification);
        processor.editorState.presetName.set (shown);
        knownPresetName = processor.editorState.presetName.get();
    }

    presetNameWindow.showWindow (false);
}

void QuorlinAudioProcessorEditor::deletePreset()
{
    const auto name = presetBox.getText();
    juce::File file;

    // Nothing shown, or a name that leads out of the preset folder: nothing
    // to ask about.
    if (name.isEmpty() || PresetFolder::fileFor (presetFolder(), name, file).failed())
        return;

    // The preset asked about is the one trashed, whatever the box shows by
    // the time the user answers.
    askUser (juce::MessageBoxIconType::QuestionIcon, "Delete Preset", "Are you sure you want to delete " + name + "?",
             [this, file, name] { trashPreset (file, name); });
}

void QuorlinAudioProcessorEditor::trashPreset (const juce::File& file, const juce::String& name)
{
    const auto trashed = platform.moveToTrash (file);

    // The preset stayed: say so, and leave the list as it is.
    if (trashed.failed())
    {
        reportProblem (problemDeletingTitle, "The preset \"" + name + "\" could not be moved to the trash. "
                                                 + trashed.getErrorMessage());
        return;
    }

    refreshPresetList();
    presetBox.setSelectedItemIndex (0, juce::sendNotificationAsync);
}
