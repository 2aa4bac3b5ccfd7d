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

// AddressSanitizer records the call stack of every allocation and release,
// to name them in a report; the targets allocate on every parameter, string
// and chunk, and the unwinding and its store took a fifth of the VST2
// target's time. What is checked stays the same (every byte poisoned, freed
// memory quarantined); only a report leaves out where the memory was made
// and freed. To see that, run the saved input again with
// ASAN_OPTIONS=malloc_context_size=30 (the environment overrides this).
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=0";
}

bool isCheckingFixedStart()
{
    static const bool checking = std::getenv ("QUORLIN_FUZZ_CHECK_START") != nullptr;
    return checking;
}
