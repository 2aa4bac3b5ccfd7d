/*
 * These tests check the freedesktop trash mover against scratch folders. The file must move into
 * "files" and a ".trashinfo" record must go into "info". A clashing name gets a new numeric
 * suffix, and a failure must leave the source file in place. They also check how paths are
 * percent-escaped, and that the home trash follows XDG_DATA_HOME only when it is an absolute path.
 */
#include "editor/platform/FreedesktopTrash.h"

#include "tests/support/ScopedHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using TestSupport::ScratchDirectory;

juce::String infoOf (const juce::File& trash, const juce::String& name)
{
    // The record sits in "info", named after the trashed file plus ".trashinfo".
    return trash.getChildFile ("info/" + name + ".trashinfo").loadFileAsString();
}
} // namespace

TEST (FreedesktopTrash, MovesTheFileInAndRecordsWhereItCameFrom)
{
    ScratchDirectory scratch;
    const auto trash = scratch.file ("data/Trash");   // not there yet
    const auto preset = scratch.file ("presets/02 - Slow Sweep.atp");
    ASSERT_TRUE (preset.create().wasOk());
    ASSERT_TRUE (preset.replaceWithText ("<Quorlin2_SETTINGS/>"));

    // The month argument of juce::Time counts from zero, so the index 2 is written as month 03 in
    // DeletionDate.
    const juce::Time when (2024, 2, 29, 13, 5, 9, 0, true);
    const auto result = FreedesktopTrash::moveToTrash (preset, trash, when);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    EXPECT_FALSE (preset.exists());
    const auto trashed = trash.getChildFile ("files/02 - Slow Sweep.atp");
    EXPECT_EQ (juce::String ("<Quorlin2_SETTINGS/>"), trashed.loadFileAsString());
    EXPECT_EQ ("[Trash Info]\nPath=" + FreedesktopTrash::escapePath (preset.getFullPathName())
                   + "\nDeletionDate=2024-03-29T13:05:09\n",
               infoOf (trash, "02 - Slow Sweep.atp"));

    struct stat info {};
    ASSERT_EQ (0, ::stat (trash.getFullPathName().toRawUTF8(), &info));
    // Only the permission bits are compared: a trash created here must be owner-only (0700).
    EXPECT_EQ (0700u, info.st_mode & 0777u) << "a trash made here is the user's alone";
}

TEST (FreedesktopTrash, ASecondFileOfTheSameNameGetsANameOfItsOwn)
{
    ScratchDirectory scratch;
    const auto trash = scratch.file ("Trash");

    for (const char* content : { "first", "second", "third" })
    {
        const auto preset = scratch.file ("Lead.atp");
        ASSERT_TRUE (preset.replaceWithText (content));
        // The second and third moves get "Lead.2.atp" and "Lead.3.atp"; the first keeps the plain
        // name.
        ASSERT_TRUE (FreedesktopTrash::moveToTrash (preset, trash).wasOk());
    }

    EXPECT_EQ (juce::String ("first"), trash.getChildFile ("files/Lead.atp").loadFileAsString());
    EXPECT_EQ (juce::String ("second"), trash.getChildFile ("files/Lead.2.atp").loadFileAsString());
    EXPECT_EQ (juce::String ("third"), trash.getChildFile ("files/Lead.3.atp").loadFileAsString());
    EXPECT_TRUE (infoOf (trash, "Lead.3.atp").contains ("Path="));

    // A name whose record is left over, or whose file is, is not reused.
    ASSERT_TRUE (trash.getChildFile ("info/Pad.atp.trashinfo").replaceWithText ("[Trash Info]\n"));
    // "Pad.atp" is taken by a leftover record and "Pad.2.atp" by a stray file, so the move has to
    // fall through to "Pad.3.atp".
    ASSERT_TRUE (trash.getChildFile ("files/Pad.2.atp").replaceWithText ("stray"));
    const auto pad = scratch.file ("Pad.atp");
    ASSERT_TRUE (pad.replaceWithText ("pad"));
    ASSERT_TRUE (FreedesktopTrash::moveToTrash (pad, trash).wasOk());
    EXPECT_EQ (juce::String ("pad"), trash.getChildFile ("files/Pad.3.atp").loadFileAsString());
}

TEST (FreedesktopTrash, AMissingFileIsNoErrorAndAFailureLeavesEverythingInPlace)
{
    ScratchDirectory scratch;
    // A missing source counts as success, and the trash folder is not even created.
    EXPECT_TRUE (FreedesktopTrash::moveToTrash (scratch.file ("gone.atp"), scratch.file ("Trash")).wasOk());
    EXPECT_FALSE (scratch.file ("Trash").exists()) << "nothing to trash, nothing made";

    // A trash that cannot be made: a file stands in its way.
    const auto preset = scratch.file ("Keep.atp");
    ASSERT_TRUE (preset.replaceWithText ("keep"));
    ASSERT_TRUE (scratch.file ("Blocked").replaceWithText ("a file"));
    // A regular file at the trash path stops the folders from being made, and the error message
    // names that path.
    const auto blocked = FreedesktopTrash::moveToTrash (preset, scratch.file ("Blocked"));
    EXPECT_TRUE (blocked.failed());
    EXPECT_TRUE (blocked.getErrorMessage().contains ("Blocked"));
    EXPECT_TRUE (preset.existsAsFile());

    // A file that cannot be moved (its folder is read-only): no record stays behind.
    const auto locked = scratch.file ("locked");
    ASSERT_TRUE (locked.createDirectory().wasOk());
    const auto inside = locked.getChildFile ("Stuck.atp");
    ASSERT_TRUE (inside.replaceWithText ("stuck"));
    ASSERT_TRUE (locked.setReadOnly (true));
    const auto trash = scratch.file ("Trash");
    const auto stuck = FreedesktopTrash::moveToTrash (inside, trash);
    // Write permission comes back right after the attempt. The result is checked at the end, and
    // only for non-root users.
    locked.setReadOnly (false);

    // A name the trash cannot record (too long once ".trashinfo" is added).
    const auto longName = scratch.file (juce::String::repeatedString ("n", 250) + ".atp");
    ASSERT_TRUE (longName.create().wasOk());
    EXPECT_TRUE (FreedesktopTrash::moveToTrash (longName, trash).failed());
    EXPECT_TRUE (longName.existsAsFile());
    // When the record cannot be written, the file is not moved into "files" either.
    EXPECT_FALSE (trash.getChildFile ("files").getChildFile (longName.getFileName()).exists());

    // Root ignores the read-only folder, so there the move may succeed.
    if (::geteuid() != 0)   // root may move it anyway
    {
        EXPECT_TRUE (stuck.failed());
        EXPECT_TRUE (inside.existsAsFile());
        EXPECT_FALSE (trash.getChildFile ("info/Stuck.atp.trashinfo").exists());
    }
}

TEST (FreedesktopTrash, PathsAreWrittenEscaped)
{
    // Space, "%", "#" and "?" are escaped, while "/", parentheses, "_", "-", "~", "!", "*" and the
    // apostrophe are kept.
    const struct { const char* path; const char* escaped; } cases[] {
        { "/home/a/Music/01 - Default.atp", "/home/a/Music/01%20-%20Default.atp" },
        { "/tmp/100%.atp", "/tmp/100%25.atp" },
        { "/tmp/a#b?c.atp", "/tmp/a%23b%3Fc.atp" },
        { "/tmp/(x)_y-z~!*'.atp", "/tmp/(x)_y-z~!*'.atp" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::String (c.escaped), FreedesktopTrash::escapePath (c.path)) << c.path;

    // A non-ASCII character is escaped one UTF-8 byte at a time, which gives two escapes per
    // character here.
    EXPECT_EQ (juce::String ("/tmp/%C3%A9t%C3%A9.atp"), FreedesktopTrash::escapePath (juce::CharPointer_UTF8 ("/tmp/\xc3\xa9t\xc3\xa9.atp")));
}

TEST (FreedesktopTrash, TheHomeTrashFollowsXdgDataHome)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const char* previous = std::getenv ("XDG_DATA_HOME");
    // The value is copied because a later setenv may invalidate the pointer getenv returned.
    const std::string saved = previous != nullptr ? previous : "";

    ::unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (home.getChildFile (".local/share/Trash"), FreedesktopTrash::homeTrash());
    ::setenv ("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ (home.getChildFile (".local/share/Trash"), FreedesktopTrash::homeTrash());
    ::setenv ("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ (juce::File ("/srv/data/Trash"), FreedesktopTrash::homeTrash());

    // The variable is put back as it was, either restored or unset, so later tests see the same
    // environment.
    if (previous != nullptr)
        ::setenv ("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv ("XDG_DATA_HOME");
}
