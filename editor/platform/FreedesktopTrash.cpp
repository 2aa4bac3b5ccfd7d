/*
 * Moves a file or folder into a freedesktop.org-style trash folder. moveToTrash creates the trash,
 * files and info folders if they are missing, builds one .trashinfo record from the escaped path
 * and the local deletion time, and then tries candidate names in turn. For each free name, the
 * record is reserved by an exclusive create before the file is moved. A failed move deletes that
 * record again, so a record without its file is never left behind.
 */
#include "FreedesktopTrash.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FreedesktopTrash
{
namespace
{
// A trash can holds many entries of one name; past this something is wrong.
constexpr int maxNameAttempts = 10000;

// Letters, digits and the listed marks pass through escapePath unchanged; every other byte is
// percent-encoded.
bool isUnreserved (unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || std::strchr ("-_.!~*'()/", c) != nullptr;
}

// Formats the date as YYYY-MM-DDThh:mm:ss with no zone suffix.
juce::String deletionDateText (juce::Time time)
{
    // Local time, without a zone, as the layout asks.
    return time.formatted ("%Y-%m-%dT%H:%M:%S");
}

// An existing folder returns true at once and keeps its permissions; only a folder created here
// gets mode 0700 when privateToUser is set.
bool ensureFolder (const juce::File& folder, bool privateToUser)
{
    if (folder.isDirectory())
        return true;

    if (folder.createDirectory().failed())
        return false;

    if (privateToUser)
        ::chmod (folder.getFullPathName().toRawUTF8(), S_IRWXU);

    // The chmod result is not checked, so success rests on the folder existing afterwards.
    return folder.isDirectory();
}

// Writes the record only when its name is free: the exclusive create is what
// reserves the name against another program trashing at the same time.
enum class Reservation
{
    made,
    taken,
    failed
};

// O_EXCL makes open fail with EEXIST when the name already has a record (taken); any other open
// error is failed.
Reservation reserve (const juce::File& infoFile, const juce::String& record)
{
    const int fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);

    if (fd < 0)
        return errno == EEXIST ? Reservation::taken : Reservation::failed;

    const auto* bytes = record.toRawUTF8();
    const auto size = std::strlen (bytes);
    // A short write counts as failure; there is no retry of the remaining bytes.
    const bool written = ::write (fd, bytes, size) == (ssize_t) size;
    const bool closed = ::close (fd) == 0;

    if (written && closed)
        return Reservation::made;

    // Removes a partly written record so that a failed reservation leaves nothing.
    infoFile.deleteFile();
    return Reservation::failed;
}

// Attempt 1 keeps the name, and later attempts insert the number before the extension, e.g.
// attempt 3 of "song.atp" gives "song.3.atp"; a folder without an extension gets "Loops.3".
juce::String candidateName (const juce::File& file, int attempt)
{
    if (attempt == 1)
        return file.getFileName();

    return file.getFileNameWithoutExtension() + "." + juce::String (attempt) + file.getFileExtension();
}
} // namespace

juce::File homeTrash()
{
    const char* dataHome = std::getenv ("XDG_DATA_HOME");

    // A relative XDG_DATA_HOME is ignored, just like an unset one.
    if (dataHome != nullptr && juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

// Works on the UTF-8 bytes, so a multi-byte character becomes several %XX groups; a space becomes
// "%20".
juce::String escapePath (const juce::String& absolutePath)
{
    juce::String escaped;

    for (const auto* p = absolutePath.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;

        if (isUnreserved (c))
            escaped << (char) c;
        else
            escaped << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }

    return escaped;
}

juce::Result moveToTrash (const juce::File& file, const juce::File& trash, juce::Time deletionTime)
{
    // Returns ok without creating any trash folder.
    if (! file.exists())
        return juce::Result::ok();

    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");

    // Short-circuits: if the trash itself cannot be made, its subfolders are not attempted.
    if (! ensureFolder (trash, true) || ! ensureFolder (files, false) || ! ensureFolder (info, false))
        return juce::Result::fail ("The trash folder " + trash.getFullPathName() + " could not be created.");

    // Built once, because the record does not depend on the name that is finally chosen.
    const auto record = "[Trash Info]\nPath=" + escapePath (file.getFullPathName())
                        + "\nDeletionDate=" + deletionDateText (deletionTime) + "\n";

    for (int attempt = 1; attempt <= maxNameAttempts; ++attempt)
    {
        const auto name = candidateName (file, attempt);
        const auto target = files.getChildFile (name);
        const auto infoFile = info.getChildFile (name + ".trashinfo");

        // A leftover without its record still blocks the name.
        if (target.exists() || target.isSymbolicLink())
            continue;

        const auto reservation = reserve (infoFile, record);

        // Another record holds this name, possibly written at the same moment by another program;
        // the next number is tried.
        if (reservation == Reservation::taken)
            continue;

        if (reservation == Reservation::failed)
            return juce::Result::fail ("The trash record " + infoFile.getFullPathName() + " could not be written.");

        // Renames within one filesystem; copies and deletes across filesystems.
        if (file.moveFileTo (target))
            return juce::Result::ok();

        // The move failed after the reservation, so the record is withdrawn and the file stays
        // where it was.
        infoFile.deleteFile();
        return juce::Result::fail ("The file " + file.getFullPathName() + " could not be moved to the trash.");
    }

    // Reached only after maxNameAttempts names were all blocked.
    return juce::Result::fail ("The trash has no free name for " + file.getFileName() + ".");
}
} // namespace FreedesktopTrash
