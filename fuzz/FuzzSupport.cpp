#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
std::string& homePath()
{
    static std::string path;
    return path;
}

void removeHome()
{
    std::error_code ignored;
    std::filesystem::remove_all (homePath(), ignored);
}
} // namespace

const juce::File& getFuzzHome()
{
    static const juce::File home = []
    {
        auto pattern = (std::filesystem::temp_directory_path() / "quorlin-fuzz-XXXXXX").string();

        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort();

        homePath() = pattern;
        ::setenv ("HOME", pattern.c_str(), 1);
        std::atexit (removeHome);
        return juce::File (juce::String (pattern));
    }();

    return home;
}
