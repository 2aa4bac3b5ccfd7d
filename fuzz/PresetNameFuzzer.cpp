// Any bytes as a preset name, as a project file could restore it: the file
// it leads to is accepted only when it lies inside the preset folder, and
// every name that is valid text, never steps outside and does not start
// with "/" is accepted.

#include "FuzzSupport.h"

#include "editor/PresetFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Strict UTF-8, read here independently of the framework: shortest forms
// only, no surrogates, nothing past U+10FFFF.
bool isStrictUtf8 (const std::string& s)
{
    for (std::size_t i = 0; i < s.size();)
    {
        const auto lead = (unsigned char) s[i];
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xe ? 2 : (lead >> 3) == 0x1e ? 3 : -1;

        if (extra < 0 || s.size() - i <= (std::size_t) extra)
            return false;

        std::uint32_t code = extra == 0 ? lead : lead & (0x3fu >> extra);

        for (int k = 1; k <= extra; ++k)
        {
            const auto next = (unsigned char) s[i + (std::size_t) k];
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3fu);
        }

        static constexpr std::uint32_t smallest[] { 0, 0x80, 0x800, 0x10000 };
        if (code < smallest[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += (std::size_t) extra + 1;
    }

    return true;
}
} // namespace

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

    // A name that steps out of the folder is refused even when it comes back
    // in ("../presets/x"): no step of it may leave.
    int depth = 0;
    bool neverLeaves = true;

    for (const auto& part : std::filesystem::path (name.toStdString() + ".atp"))
    {
        if (part == "..")
            neverLeaves = neverLeaves && --depth >= 0;
        else if (! part.empty() && part != ".")
            ++depth;
    }

    if (accepted && ! (inside && neverLeaves && file.getFullPathName() == juce::String (path.string())))
        std::abort();

    // Broken UTF-8 is refused whatever it spells.
    const bool validText = isStrictUtf8 (name.toStdString());

    if (! accepted && inside && neverLeaves && validText && ! name.startsWithChar ('/'))
        std::abort();

    return 0;
}
