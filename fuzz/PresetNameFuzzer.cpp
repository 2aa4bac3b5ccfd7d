// Any bytes as a preset name, as a project file could restore it: the file
// it leads to is accepted only when it lies inside the preset folder, and
// every name that is valid text, stays inside and does not start with "/"
// is accepted.

#include "FuzzSupport.h"

#include "editor/PresetFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto folder = getFuzzHome().getChildFile ("presets").getFullPathName();

    const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    juce::File file;
    const bool accepted = PresetFolder::fileFor (folder, name, file).wasOk();

    // An independent reading of the same path, by the standard library.
    const auto path = std::filesystem::path ((folder + "/" + name + ".atp").toStdString()).lexically_normal();
    const auto relative = path.lexically_relative (folder.toStdString());
    const bool inside = ! relative.empty() && *relative.begin() != ".." && relative != ".";

    if (accepted && ! (inside && file.getFullPathName() == juce::String (path.string())))
        std::abort();

    // Broken UTF-8 is refused whatever it spells.
    const bool validText = juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), std::numeric_limits<int>::max());

    if (! accepted && inside && validText && ! name.startsWithChar ('/'))
        std::abort();

    return 0;
}
