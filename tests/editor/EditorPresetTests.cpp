// The preset box, loading, saving, overwriting and deleting, and where a
// preset name may lead.

#include "EditorFixture.h"

#include "editor/PresetFolder.h"
#include "editor/platform/FreedesktopTrash.h"
#include "tests/support/PresetNameInState.h"
#include "tests/support/ScopedHome.h"

#include <map>

namespace
{
using namespace EditorTests;

using EditorPresets = EditorTest;

juce::StringArray itemsOf (juce::ComboBox& box)
{
    juce::StringArray items;

    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));

    return items;
}

juce::StringArray sorted (juce::StringArray items)
{
    items.sort (false);
    return items;
}

// Types a name into the preset name window and confirms it, as a user would.
void saveAs (QuorlinAudioProcessorEditor& e, const juce::String& name)
{
    e.savePresetButton.triggerClick();
    pump (20);
    e.presetNameWindow.setPresetName (name);
    e.presetNameWindow.saveButton.triggerClick();
    pump (50);
}
} // namespace

TEST_F (EditorPresets, TheBoxListsThePresetFilesOfTheFolderOnly)
{
    {
        processor->editorState.presetName.set ("");
        auto& e = openEditor();
        EXPECT_EQ (0, e.presetBox.getNumItems());
        EXPECT_EQ (juce::String(), e.presetBox.getText()) << "shows \"No preset loaded...\"";
        e.deletePresetButton.triggerClick();
        pump (20);
        EXPECT_TRUE (platform.boxes.empty()) << "nothing shown, nothing asked";
        closeEditor();
    }

    writePreset ("A");
    writePreset ("B");
    writePreset ("sub/C");
    ASSERT_TRUE (presetFolder().getChildFile ("notes.txt").replaceWithText ("not a preset"));
    ASSERT_TRUE (presetFolder().getChildFile ("D.atp").createDirectory().wasOk());

    auto& e = openEditor();
    EXPECT_EQ ((juce::StringArray { "A", "B" }), sorted (itemsOf (e.presetBox)));
    EXPECT_EQ (1, e.presetBox.getItemId (0));
    EXPECT_EQ (2, e.presetBox.getItemId (1));
}

TEST_F (EditorPresets, ChoosingAPresetLoadsItWithItsPageAndLimiter)
{
    writePreset ("Wide", [] (QuorlinAudioProcessor& p)
                 {
                     p.getFloatParameter (depthL).setValue (0.9f);
                     p.editorState.limiterOn = true;
                     p.editorState.page = Page::right;
                 });
    writePreset ("Plain");
    auto& e = openEditor();
    EXPECT_EQ (juce::String ("2100:Limiter"), describeMenu (e.settingsMenu)[0]);

    e.presetBox.setText ("Wide", juce::sendNotificationAsync);
    pump (30);
    EXPECT_EQ (0.9f, value (depthL));
    EXPECT_EQ (juce::String ("Wide"), processor->editorState.presetName.get());
    EXPECT_EQ (Page::right, processor->editorState.page.load());
    EXPECT_TRUE (e.depthKnobs[1].isVisible());
    EXPECT_TRUE (e.pageRightButton.getToggleState());
    EXPECT_EQ (juce::String ("2100:Limiter+ticked"), describeMenu (e.settingsMenu)[0]);

    // The same page again is still laid out afresh.
    e.depthKnobs[0].setVisible (true);
    e.presetBox.setText ("Plain", juce::sendNotificationAsync);
    pump (30);
    e.presetBox.setText ("Wide", juce::sendNotificationAsync);
    pump (30);
    EXPECT_FALSE (e.depthKnobs[0].isVisible());
    EXPECT_EQ (juce::String ("2100:Limiter+ticked"), describeMenu (e.settingsMenu)[0]);
}

TEST_F (EditorPresets, PreviousAndNextStepRoundTheList)
{
    for (auto name : { "A", "B", "C" })
        writePreset (name);

    processor->editorState.presetName.set ("");
    auto& e = openEditor();
    const auto items = itemsOf (e.presetBox);

    e.nextPresetButton.triggerClick();   // nothing selected: the first
    pump (30);
    EXPECT_EQ (items[0], processor->editorState.presetName.get());

    e.previousPresetButton.triggerClick();   // the first: the last
    pump (30);
    EXPECT_EQ (items[2], processor->editorState.presetName.get());

    e.nextPresetButton.triggerClick();   // the last: the first
    pump (30);
    EXPECT_EQ (items[0], processor->editorState.presetName.get());

    e.nextPresetButton.triggerClick();
    pump (30);
    EXPECT_EQ (items[1], e.presetBox.getText());
}

TEST_F (EditorPresets, SavingUnderANewNameAddsItAndShowsIt)
{
    writePreset ("Existing");
    processor->editorState.presetName.set ("Existing");
    auto& e = openEditor();

    e.savePresetButton.triggerClick();
    pump (20);
    ASSERT_TRUE (e.presetNameWindow.isVisible());
    EXPECT_EQ (juce::String ("Existing"), e.presetNameWindow.nameEditor.getText());

    setValue (feedbackL, 0.3f);
    e.presetNameWindow.setPresetName ("Fresh");
    e.presetNameWindow.saveButton.triggerClick();
    pump (50);

    EXPECT_TRUE (platform.boxes.empty());
    EXPECT_FALSE (e.presetNameWindow.isVisible());
    EXPECT_EQ ((juce::StringArray { "Existing", "Fresh" }), sorted (itemsOf (e.presetBox)));
    EXPECT_EQ (juce::String ("Fresh"), e.presetBox.getText());
    EXPECT_EQ (juce::String ("Fresh"), processor->editorState.presetName.get()) << "the host state names it";

    QuorlinAudioProcessor reader;
    reader.loadPresetFile (presetFolder().getChildFile ("Fresh.atp"));
    EXPECT_EQ (0.3f, reader.getFloatParameter (feedbackL).getValue());

    // Into an empty list likewise.
    clearPresetFolder();
    closeEditor();
    processor->editorState.presetName.set ("Before");
    auto& second = openEditor();
    saveAs (second, "First");
    EXPECT_EQ ((juce::StringArray { "First" }), itemsOf (second.presetBox));
    EXPECT_EQ (juce::String ("First"), second.presetBox.getText());
    EXPECT_EQ (juce::String ("First"), processor->editorState.presetName.get());
}

TEST_F (EditorPresets, OverwritingAsksFirstAndCancelKeepsTheWindowOpen)
{
    const auto file = writePreset ("Mine", [] (QuorlinAudioProcessor& p) { p.getFloatParameter (depthL).setValue (0.1f); });
    const auto original = file.loadFileAsString();
    auto& e = openEditor();
    setValue (depthL, 0.7f);

    platform.answers = { false };
    saveAs (e, "Mine");
    ASSERT_EQ (1u, platform.boxes.size());
    EXPECT_EQ (juce::String ("Overwrite"), platform.boxes[0].title);
    EXPECT_EQ (juce::String ("Are you sure you want to overwrite Mine?"), platform.boxes[0].message);
    EXPECT_EQ (original, file.loadFileAsString());
    EXPECT_TRUE (e.presetNameWindow.isVisible());
    EXPECT_EQ (juce::String ("Mine"), e.presetNameWindow.nameEditor.getText());

    platform.answers = { true };
    e.presetNameWindow.saveButton.triggerClick();
    pump (50);
    EXPECT_EQ (2u, platform.boxes.size());
    EXPECT_NE (original, file.loadFileAsString());
    EXPECT_FALSE (e.presetNameWindow.isVisible());
}

TEST_F (EditorPresets, AFailedSaveIsReportedWithItsReason)
{
    ASSERT_TRUE (presetFolder().getChildFile ("Folder.atp").createDirectory().wasOk());
    auto& e = openEditor();

    saveAs (e, "Folder");
    ASSERT_EQ (1u, platform.boxes.size());
    EXPECT_EQ (juce::String ("Problem saving preset"), platform.boxes[0].title);
    EXPECT_TRUE (platform.boxes[0].message.contains ("Folder.atp")) << platform.boxes[0].message;
    EXPECT_FALSE (e.presetNameWindow.isVisible());
    EXPECT_TRUE (presetFolder().getChildFile ("Folder.atp").isDirectory());
}

// Deleting moves the file to the user's trash, where the desktop can restore
// it from, and then loads the first preset left.
TEST_F (EditorPresets, DeletingAsksThenMovesThePresetToTheTrash)
{
    const auto trash = FreedesktopTrash::homeTrash();
    trash.deleteRecursively();
    writePreset ("Keep", [] (QuorlinAudioProcessor& p) { p.getFloatParameter (stagesL).setValue (0.75f); });
    const auto doomed = writePreset ("Doomed");
    processor->editorState.presetName.set ("Doomed");
    auto& e = openEditor();

    platform.answers = { false };
    e.deletePresetButton.triggerClick();
    pump (20);
    ASSERT_EQ (1u, platform.boxes.size());
    EXPECT_EQ (juce::MessageBoxIconType::QuestionIcon, platform.boxes[0].icon);
    EXPECT_EQ (juce::String ("Delete Preset"), platform.boxes[0].title);
    EXPECT_EQ (juce::String ("Are you sure you want to delete Doomed?"), platform.boxes[0].message);
    EXPECT_TRUE (doomed.existsAsFile());

    e.deletePresetButton.triggerClick();
    pump (50);
    EXPECT_FALSE (doomed.exists());
    EXPECT_TRUE (trash.getChildFile ("files/Doomed.atp").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info/Doomed.atp.trashinfo").loadFileAsString()
                     .contains ("Path=" + FreedesktopTrash::escapePath (doomed.getFullPathName())));
    EXPECT_EQ ((juce::StringArray { "Keep" }), itemsOf (e.presetBox));
    EXPECT_EQ (juce::String ("Keep"), processor->editorState.presetName.get());
    EXPECT_EQ (0.75f, value (stagesL));

    // The last one: the list is empty, and the empty selection names no preset.
    e.deletePresetButton.triggerClick();
    pump (50);
    EXPECT_EQ (0, e.presetBox.getNumItems());
    EXPECT_EQ (juce::String(), processor->editorState.presetName.get());
}

TEST_F (EditorPresets, ADeleteThatFailsSaysSoAndKeepsTheList)
{
    const auto file = writePreset ("Stays");
    writePreset ("Other");
    processor->editorState.presetName.set ("Stays");
    auto& e = openEditor();
    platform.trashResult = juce::Result::fail ("The trash folder is full.");

    e.deletePresetButton.triggerClick();
    pump (50);
    ASSERT_EQ (2u, platform.boxes.size());
    EXPECT_EQ (juce::String ("Problem deleting preset"), platform.boxes[1].title);
    EXPECT_TRUE (platform.boxes[1].message.contains ("Stays"));
    EXPECT_TRUE (platform.boxes[1].message.contains ("The trash folder is full."));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (2, e.presetBox.getNumItems());
    EXPECT_EQ (juce::String ("Stays"), e.presetBox.getText());
}

// A name typed by the user or restored from a project names a file of the
// preset folder or of a sub-folder of it, never anything outside.
TEST_F (EditorPresets, PresetNamesNeverLeaveThePresetFolder)
{
    const auto outside = presetFolder().getParentDirectory();
    const auto bait = outside.getChildFile ("Bait.atp");
    {
        QuorlinAudioProcessor author;
        author.getFloatParameter (depthL).setValue (0.95f);
        ASSERT_TRUE (author.savePresetFile (bait).wasOk());
    }

    // Stepping out and back in is refused too: the name must never leave.
    for (const auto& name : juce::StringArray { "../Bait", "sub/../../Bait", "/tmp/Bait", "./../Bait",
                                                "../../../../../../../../tmp/Bait",
                                                "../" + presetFolder().getFileName() + "/Bait" })
    {
        platform.boxes.clear();
        processor->editorState.presetName.set (name);
        auto& e = openEditor();
        EXPECT_EQ (name, e.presetBox.getText());

        // Loading it (as a change of the box would): nothing.
        e.comboBoxChanged (&e.presetBox);
        EXPECT_EQ (0.5f, value (depthL)) << name;
        EXPECT_EQ (name, processor->editorState.presetName.get());

        // Deleting it: not even a question.
        e.deletePresetButton.triggerClick();
        pump (20);
        EXPECT_TRUE (platform.boxes.empty()) << name;
        EXPECT_TRUE (bait.existsAsFile()) << name;

        // Saving under it: refused, with the reason.
        const auto baitBefore = bait.loadFileAsString();
        saveAs (e, name);
        ASSERT_EQ (1u, platform.boxes.size()) << name;
        EXPECT_EQ (juce::String ("Problem saving preset"), platform.boxes[0].title);
        EXPECT_TRUE (platform.boxes[0].message.contains (name)) << platform.boxes[0].message;
        EXPECT_EQ (baitBefore, bait.loadFileAsString());
        EXPECT_FALSE (juce::File ("/tmp/Bait.atp").exists());
        EXPECT_FALSE (e.presetNameWindow.isVisible());
        closeEditor();
    }

    // Broken text from a damaged project names nothing (and the framework's
    // path handling never sees it).
    // An overlong "/" ("\xc0\xaf") would split the name where the file system
    // does not, and let the ".." after it climb out.
    for (const auto* broken : { "D\xb5./t..", "a\xc0\xaf..\xc0\xaf..\xc0\xaf" "Bait", "x\xe0\x80\xaf.." })
    {
        juce::File file;
        EXPECT_TRUE (PresetFolder::fileFor (presetFolder().getFullPathName(), juce::String::fromUTF8 (broken), file).failed())
            << juce::String (broken).toStdString();
        EXPECT_EQ (juce::File(), file);
    }

    // Inside the folder a "/" still names a sub-folder, which the list leaves out.
    platform.boxes.clear();
    auto& e = openEditor();
    saveAs (e, "Mine/Inner");
    EXPECT_TRUE (platform.boxes.empty());
    EXPECT_TRUE (presetFolder().getChildFile ("Mine/Inner.atp").existsAsFile());
    EXPECT_EQ (0, e.presetBox.getNumItems());
    bait.deleteFile();
}

TEST_F (EditorPresets, WithoutAPresetFolderNothingIsListedAndSavingSaysSo)
{
    TestSupport::ScratchDirectory scratch;
    const auto home = scratch.file ("home");
    ASSERT_TRUE (home.createDirectory().wasOk());
    ASSERT_TRUE (home.getChildFile ("Music").replaceWithText ("a file where the folder should be"));
    const TestSupport::ScopedHome scopedHome (home.getFullPathName().toStdString());

    auto& e = openEditor();
    EXPECT_EQ (0, e.presetBox.getNumItems());

    saveAs (e, "Rootless");
    ASSERT_EQ (1u, platform.boxes.size());
    EXPECT_EQ (juce::String ("Problem saving preset"), platform.boxes[0].title);
    EXPECT_TRUE (platform.boxes[0].message.contains ("no preset folder"));
    EXPECT_FALSE (juce::File ("/Rootless.atp").exists());
}

// A host may close the window while a question is up: the answer then
// touches nothing.
TEST_F (EditorPresets, ClosingTheEditorWhileABoxIsUpEndsTheAction)
{
    const auto file = writePreset ("Target");
    const auto original = file.loadFileAsString();
    processor->editorState.presetName.set ("Target");
    openEditor();
    platform.whileBoxIsUp = [this] { editor.reset(); };

    editor->deletePresetButton.triggerClick();
    pump (50);
    EXPECT_EQ (nullptr, editor);
    EXPECT_EQ (1, platform.boxesTakenDownUnanswered);
    EXPECT_TRUE (platform.trashedFiles.isEmpty());
    EXPECT_TRUE (file.existsAsFile());

    openEditor();
    setValue (depthL, 0.2f);
    editor->presetNameWindow.setPresetName ("Target");
    editor->presetNameWindow.saveButton.triggerClick();
    pump (50);
    EXPECT_EQ (nullptr, editor);
    EXPECT_EQ (2, platform.boxesTakenDownUnanswered);
    EXPECT_EQ (original, file.loadFileAsString());
}

// Previous and next go through the presets in name order, numbers by their
// value and letters regardless of case, as a file browser lists them; after a
// delete the first of that order is loaded.
TEST_F (EditorPresets, ThePresetListIsInNameOrder)
{
    for (auto name : { "04 - Bass", "07 - Lead", "b soft", "06", "10 - Wide", "02", "9 - Slow", "A loud" })
        writePreset (name, [] (QuorlinAudioProcessor& p) { p.getFloatParameter (depthL).setValue (0.3f); });

    writePreset ("01", [] (QuorlinAudioProcessor& p) { p.getFloatParameter (depthL).setValue (0.9f); });
    processor->editorState.presetName.set ("06");
    auto& e = openEditor();
    const juce::StringArray expected { "01", "02", "04 - Bass", "06", "07 - Lead", "9 - Slow", "10 - Wide", "A loud", "b soft" };
    EXPECT_EQ (expected.joinIntoString (", "), itemsOf (e.presetBox).joinIntoString (", "));

    e.nextPresetButton.triggerClick();
    pump (30);
    EXPECT_EQ (juce::String ("07 - Lead"), processor->editorState.presetName.get());

    platform.answers = { true };
    e.deletePresetButton.triggerClick();
    pump (50);
    EXPECT_EQ (juce::String ("01"), processor->editorState.presetName.get());
    EXPECT_EQ (0.9f, value (depthL));
}

// Saving stores the sound as it is: it loads no preset, not even one whose
// name the saved one shares in another folder, and the box then names the
// preset that was saved.
TEST_F (EditorPresets, SavingIntoASubFolderLoadsNoOtherPresetOverTheSound)
{
    writePreset ("Pad", [] (QuorlinAudioProcessor& p) { p.getFloatParameter (depthL).setValue (0.11f); });
    writePreset ("Lead");
    processor->editorState.presetName.set ("Lead");
    auto& e = openEditor();

    struct Case
    {
        const char* typed;
        const char* file;
        const char* shown;
    };

    const Case cases[] {
        { "Old/Pad", "Old/Pad.atp", "Old/Pad" },
        { "./Old/../Old/Pad", "Old/Pad.atp", "Old/Pad" },
        { "Fresh", "Fresh.atp", "Fresh" },
        { "Pad", "Pad.atp", "Pad" },   // overwriting, after the question
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        setValue (depthL, 0.77f);
        host.events.clear();
        saveAs (e, c.typed);
        pump (50);

        EXPECT_EQ (0.77f, value (depthL));
        EXPECT_EQ (0, host.countOf ("value")) << "nothing was loaded";
        EXPECT_EQ (juce::String (c.shown), e.presetBox.getText());
        EXPECT_EQ (juce::String (c.shown), processor->editorState.presetName.get());
        EXPECT_FALSE (e.presetNameWindow.isVisible());

        QuorlinAudioProcessor reader;
        reader.loadPresetFile (presetFolder().getChildFile (c.file));
        EXPECT_EQ (0.77f, reader.getFloatParameter (depthL).getValue());
    }

    // The sub-folder's preset is what Delete then asks about.
    saveAs (e, "Old/Pad");
    platform.answers = { false };
    platform.boxes.clear();
    e.deletePresetButton.triggerClick();
    pump (20);
    ASSERT_EQ (1u, platform.boxes.size());
    EXPECT_EQ (juce::String ("Are you sure you want to delete Old/Pad?"), platform.boxes[0].message);
}

// A preset file whose name is not valid UTF-8: the framework reads an encoded
// surrogate in it as U+D800, and choosing it made that the preset name, which
// the host state then stored as "&#55296;" and could not read back. The name
// is made valid Unicode where it is set; the box keeps the file's own name,
// which Delete still acts on.
TEST_F (EditorPresets, APresetWhoseFileNameIsNotValidUtf8LoadsAndTheStateCarriesItsName)
{
    const auto& name = TestSupport::oddPresetNames().front();
    const auto fileName = TestSupport::rawText (name.bytes);
    const juce::File file (presetFolder().getFullPathName() + "/" + fileName + getPresetFileExtension());
    {
        QuorlinAudioProcessor author;
        author.getFloatParameter (depthL).setValue (0.9f);
        author.editorState.page = Page::right;
        ASSERT_TRUE (author.savePresetFile (file).wasOk());
    }

    processor->getFloatParameter (feedbackR).setValue (0.3f);
    auto& e = openEditor();
    ASSERT_EQ (1, e.presetBox.getNumItems());
    e.presetBox.setSelectedItemIndex (0, juce::sendNotificationAsync);
    pump (30);
    EXPECT_EQ (0.9f, value (depthL));
    EXPECT_EQ (Page::right, processor->editorState.page.load());
    EXPECT_EQ (name.repaired, processor->editorState.presetName.get().toStdString());

    // The host state holds the name as valid text and restores everything.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    QuorlinAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 19; ++i)
        EXPECT_EQ (value (i), restored.getFloatParameter (i).getValue()) << i;

    EXPECT_EQ (name.repaired, restored.editorState.presetName.get().toStdString());

    // The poll leaves the box on the file's name, and Delete trashes that file.
    tick();
    EXPECT_EQ (name.bytes, e.presetBox.getText().toStdString());
    e.deletePresetButton.triggerClick();
    pump (20);
    ASSERT_EQ (1, platform.trashedFiles.size());
    EXPECT_EQ (file, platform.trashedFiles[0]);
    EXPECT_FALSE (file.existsAsFile());
}

// Previous from a name the list does not hold emptied the box and the
// processor's preset name and loaded nothing; Next took the first preset
// wherever the name stood. From such a name (one a host restored, one saved
// into a sub-folder, none at all) they go to its neighbours in the list's
// name order, round the ends, and load them; the box, the preset name and the
// sound then agree. From a name of the list they step as before.
TEST_F (EditorPresets, PreviousAndNextFromANameNotInTheListGoToItsNeighboursInNameOrder)
{
    const std::map<juce::String, float> depths { { "01", 0.125f }, { "02", 0.25f }, { "04", 0.375f }, { "Pad", 0.625f } };

    for (const auto& [name, depth] : depths)
        writePreset (name, [depth = depth] (QuorlinAudioProcessor& p) { p.getFloatParameter (depthL).setValue (depth); });

    auto& e = openEditor();

    struct Case
    {
        const char* shown;
        bool saved;   // saved from the editor, else restored by the host
        const char* previous;
        const char* next;
    };

    const Case cases[] {
        { "03", false, "02", "04" },
        { "Old/Pad", true, "04", "Pad" },
        { "01 - Default", false, "01", "02" },
        { "00", false, "Pad", "01" },   // before the first
        { "zz", false, "Pad", "01" },   // after the last
        { "", false, "Pad", "01" },
        { "01", false, "Pad", "02" },   // names of the list, the ends included
        { "02", false, "01", "04" },
        { "Pad", false, "04", "01" },
    };

    for (const auto& c : cases)
    {
        for (const bool forward : { false, true })
        {
            SCOPED_TRACE (juce::String (forward ? "Next" : "Previous") + " from \"" + c.shown + "\"");

            if (c.saved)
            {
                presetFolder().getChildFile ("Old").deleteRecursively();
                saveAs (e, c.shown);
            }
            else
            {
                processor->editorState.presetName.set (c.shown);
                tick();
            }

            ASSERT_EQ (juce::String (c.shown), e.presetBox.getText());
            setValue (depthL, 0.9f);

            (forward ? e.nextPresetButton : e.previousPresetButton).triggerClick();
            pump (30);

            const juce::String expected (forward ? c.next : c.previous);
            EXPECT_EQ (expected, e.presetBox.getText());
            EXPECT_EQ (expected, processor->editorState.presetName.get());
            EXPECT_EQ (depths.at (expected), value (depthL));
        }
    }

    // After a delete the first preset is loaded, and Next goes on from it.
    processor->editorState.presetName.set ("02");
    tick();
    platform.answers = { true };
    e.deletePresetButton.triggerClick();
    pump (50);
    EXPECT_EQ (juce::String ("01"), processor->editorState.presetName.get());
    e.nextPresetButton.triggerClick();
    pump (30);
    EXPECT_EQ (juce::String ("04"), e.presetBox.getText());
    EXPECT_EQ (0.375f, value (depthL));
}

// With no preset in the folder there is nowhere to go: the name shown, the
// processor's and the sound stay as they are.
TEST_F (EditorPresets, PreviousAndNextWithAnEmptyListKeepTheNameShown)
{
    auto& e = openEditor();
    ASSERT_EQ (0, e.presetBox.getNumItems());

    for (const auto* shown : { "Old/Pad", "Lead", "" })
    {
        if (juce::String (shown) == "Old/Pad")
            saveAs (e, shown);
        else
            processor->editorState.presetName.set (shown);

        tick();
        setValue (depthL, 0.3f);
        host.events.clear();

        for (auto* button : { &e.previousPresetButton, &e.nextPresetButton })
        {
            SCOPED_TRACE (juce::String (button == &e.nextPresetButton ? "Next" : "Previous") + " from \"" + shown + "\"");
            button->triggerClick();
            pump (30);

            EXPECT_EQ (juce::String (shown), e.presetBox.getText());
            EXPECT_EQ (juce::String (shown), processor->editorState.presetName.get());
            EXPECT_EQ (0.3f, value (depthL));
            EXPECT_EQ (0, host.countOf ("value")) << "nothing was loaded";
        }
    }
}
