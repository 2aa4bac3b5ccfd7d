#include "PresetFolder.h"

#include "processor/ProductInfo.h"

#include <algorithm>
#include <limits>

namespace PresetFolder
{
namespace
{
// Name order as a file browser shows it: numbers by value, letters
// regardless of case.
bool sortsBefore (const juce::String& a, const juce::String& b)
{
    return a.compareNatural (b) < 0;
}
} // namespace

juce::Result fileFor (const juce::String& folder, const juce::String& name, juce::File& file)
{
    if (folder.isEmpty())
        return juce::Result::fail ("There is no preset folder: it could not be created in your Music folder.");

    // Broken UTF-8 (a damaged project file) would make the framework's path
    // handling count characters inconsistently. An overlong form ("\xc0\xaf")
    // passes the framework's check but decodes to "/", which the file system
    // would not see as one: only text that re-encodes to its own bytes passes.
    if (! juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), std::numeric_limits<int>::max())
        || juce::String (name.toUTF32()).toStdString() != name.toStdString())
        return juce::Result::fail ("The preset name is not valid text. Please choose another name.");

    if (name.startsWithChar ('/'))
        return juce::Result::fail ("The preset name \"" + name + "\" starts with \"/\". Please choose a name without it.");

    // Walk the parts the way the path will be read, and refuse a ".." that
    // would leave the folder. A "/" elsewhere names a sub-folder.
    juce::StringArray parts, kept;
    parts.addTokens (name + getPresetFileExtension(), "/", {});

    for (const auto& part : parts)
    {
        if (part == "..")
        {
            if (kept.isEmpty())
                return juce::Result::fail ("The preset name \"" + name
                                           + "\" leads outside the preset folder. Please choose a name without \"..\".");

            kept.remove (kept.size() - 1);
        }
        else if (part.isNotEmpty() && part != ".")
        {
            kept.add (part);
        }
    }

    const auto root = juce::File (folder).getFullPathName();
    const juce::File candidate (root + "/" + kept.joinIntoString ("/"));

    if (kept.isEmpty() || ! candidate.getFullPathName().startsWith (root + "/"))
        return juce::Result::fail ("The preset name \"" + name + "\" does not name a file in the preset folder.");

    file = candidate;
    return juce::Result::ok();
}

juce::StringArray listNames (const juce::String& folder)
{
    juce::StringArray names;

    if (folder.isEmpty())
        return names;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (folder), false, "*" + getPresetFileExtension(),
                                                            juce::File::findFiles))
        names.add (entry.getFile().getFileNameWithoutExtension());

    // The folder's own order is whatever the file system keeps.
    std::sort (names.begin(), names.end(), sortsBefore);
    return names;
}

int stepFrom (const juce::StringArray& names, const juce::String& shown, int direction)
{
    const int count = names.size();

    if (count == 0)
        return -1;

    const bool forward = direction > 0;
    const int listed = names.indexOf (shown);

    if (listed >= 0)
        return (listed + (forward ? 1 : count - 1)) % count;

    if (forward)
    {
        for (int i = 0; i < count; ++i)
            if (sortsBefore (shown, names[i]))
                return i;

        return 0;
    }

    for (int i = count; --i >= 0;)
        if (sortsBefore (names[i], shown))
            return i;

    return count - 1;
}
} // namespace PresetFolder
