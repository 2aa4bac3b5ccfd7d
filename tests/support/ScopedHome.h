#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Home folders for tests that need one of their own, under the test binary's
// temporary HOME (tests/support/TemporaryHome.cpp).
namespace TestSupport
{
// Points HOME elsewhere for one scope.
class ScopedHome
{
public:
    explicit ScopedHome (const std::string& newHome)
    {
        if (const char* old = std::getenv ("HOME"))
            previous = old;

        ::setenv ("HOME", newHome.c_str(), 1);
    }

    ~ScopedHome()
    {
        ::setenv ("HOME", previous.c_str(), 1);
    }

private:
    std::string previous;
};

// A fresh directory under the test binary's temporary HOME, removed again.
class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        auto pattern = (std::filesystem::path (std::getenv ("HOME")) / "scratch-XXXXXX").string();
        path = ::mkdtemp (pattern.data()) != nullptr ? pattern : std::string();
    }

    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

    juce::File file (const juce::String& relative) const  { return juce::File (juce::String (path)).getChildFile (relative); }

    std::string path;
};
} // namespace TestSupport
