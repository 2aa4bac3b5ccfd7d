#include "PresetFolder.h"

#include "processor/ProductInfo.h"

namespace PresetFolder
{
juce::Result fileFor (const juce::String& folder, const juce::String& name, juce::File& file)
{
    if (folder.isEmpty())
        return juce::Result::fail ("There is no preset folder: it could not be created in your Music folder.");

    if (name.startsWithChar ('/'))
        return juce::Result::fail ("The preset name \"" + name + "\" starts with \"/\". Please choose a name without it.");

    // Walk the parts the way the file system will, and refuse a ".." that
    // would leave the folder. A "/" elsewhere names a sub-folder.
    juce::StringArray parts;
    parts.addTokens (name + getPresetFileExtension(), "/", {});
    int depth = 0;

    for (const auto& part : parts)
    {
        if (part == "..")
            --depth;
        else if (part.isNotEmpty() && part != ".")
            ++depth;

        if (depth < 0)
            return juce::Result::fail ("The preset name \"" + name
                                       + "\" leads outside the preset folder. Please choose a name without \"..\".");
    }

    const juce::File root (folder);
    const juce::File candidate (folder + "/" + name + getPresetFileExtension());

    // The framework folds "." and ".." into the path; what it ends with must
    // still lie below the folder.
    if (! candidate.isAChildOf (root))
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

    return names;
}
} // namespace PresetFolder
