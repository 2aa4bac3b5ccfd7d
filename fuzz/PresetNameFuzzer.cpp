// Any bytes as a preset name, as a project file could restore it: the file
// it leads to is accepted only when it lies inside the preset folder, and
// every name that stays inside (and does not start with "/") is accepted.

#include "FuzzSupport.h"

#include "editor/PresetFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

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

    if (accepted && ! (file.isAChildOf (juce::File (folder)) && inside))
        std::abort();

    if (! accepted && inside && ! name.startsWithChar ('/'))
        std::abort();

    return 0;
}
