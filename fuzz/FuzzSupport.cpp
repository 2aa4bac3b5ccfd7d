#include "FuzzSupport.h"

#include <cstdio>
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

void forgetPooledStrings()
{
    juce::StringPool::getGlobalPool().garbageCollect();
}

bool writeFileQuickly (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    auto* stream = std::fopen (file.getFullPathName().toRawUTF8(), "wb");

    if (stream == nullptr)
        return false;

    const bool written = size == 0 || std::fwrite (data, 1, size, stream) == size;
    return std::fclose (stream) == 0 && written;
}

bool isCheckingFixedStart()
{
    static const bool checking = std::getenv ("QUORLIN_FUZZ_CHECK_START") != nullptr;
    return checking;
}
