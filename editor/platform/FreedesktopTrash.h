#pragma once

#include <juce_core/juce_core.h>

// The user's trash as the freedesktop.org trash layout describes it: a file
// goes into <trash>/files, and <trash>/info gets a <name>.trashinfo record of
// where it came from and when, so that a desktop's trash can restore it. The
// framework's own Linux trash gives up when the trash folder does not exist
// yet; this creates it.
namespace FreedesktopTrash
{
// $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when that is unset or not an
// absolute path.
juce::File homeTrash();

// Moves a file (or a folder) into the trash under a name not taken there
// yet ("name.atp", then "name.2.atp", ...). A file that does not exist is no
// error. On failure the file stays where it was and no record is left.
juce::Result moveToTrash (const juce::File& file, const juce::File& trash,
                          juce::Time deletionTime = juce::Time::getCurrentTime());

// The path as a .trashinfo record writes it: every byte outside the URI's
// unreserved characters and "/" percent-encoded.
juce::String escapePath (const juce::String& absolutePath);
} // namespace FreedesktopTrash
