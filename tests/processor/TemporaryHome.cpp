// Every processor creates its preset folder under HOME, so the whole test
// binary runs with HOME pointing at a fresh temporary directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        auto pattern = (std::filesystem::temp_directory_path() / "quorlin-home-XXXXXX").string();

        if (::mkdtemp (pattern.data()) == nullptr)
            FAIL() << "could not create a temporary HOME";

        home = pattern;
        ::setenv ("HOME", home.c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all (home, ignored);
    }

private:
    std::string home;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new TemporaryHome);
} // namespace
