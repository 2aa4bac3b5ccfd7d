// The command-line AAX host as a user runs it: chunk files restored with
// --load-state are checked before the plug-in sees them.

#include "AaxPluginFixture.h"

#include "tests/support/ScopedHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace aaxtest;

namespace
{
struct Run
{
    int status = -1;       // the exit status, or 128 + the signal that ended it
    std::string output;    // standard output and error together
};

// Runs the host tool through the shell with its paths in single quotes and both output streams
// sent to run.log in folder, then reads that log back. Each run renders only 0.05 seconds.
// arguments is inserted unquoted, so callers quote their own paths.
Run runHost (const std::string& folder, const std::string& arguments)
{
    const auto log = folder + "/run.log";
    const auto command = std::string ("'") + QUORLIN_AAXHOST_PATH + "' '" + QUORLIN_PLUGIN_PATH + "' --seconds 0.05 -o '"
                       + folder + "/out.wav' " + arguments + " > '" + log + "' 2>&1";
    const int raw = std::system (command.c_str());

    Run run;
    // std::system returns a wait status. A normal exit gives its code, and a signal is mapped
    // above 128 the way shells report it; for example, signal 11 gives 139.
    run.status = WIFEXITED (raw) ? WEXITSTATUS (raw) : 128 + WTERMSIG (raw);
    std::ifstream file (log);
    run.output.assign (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>());
    return run;
}

std::vector<char> readBytes (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    // A path that cannot be read yields an empty vector rather than an error.
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

void writeBytes (const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    // Opened with trunc so a shorter case does not keep bytes left over from a longer earlier one.
    file.write (bytes.data(), (std::streamsize) bytes.size());
}

// Overwrites the record's first four bytes with size in this machine's byte order.
void setDataSize (std::vector<char>& record, std::int32_t size)
{
    std::memcpy (record.data(), &size, sizeof (size));
}
} // namespace

TEST (AaxHostTool, LoadStateRefusesShortOversizedAndGarbageFilesInsteadOfPassingThemOn)
{
    TestSupport::ScratchDirectory folder;
    ASSERT_FALSE (folder.path.empty());

    // A real save provides valid files to corrupt, and the size check makes sure that cutting to
    // 96 bytes actually shortens the controls file.
    const auto saved = runHost (folder.path, "--save-state '" + folder.path + "/good'");
    ASSERT_EQ (saved.status, 0) << saved.output;
    const auto controls = readBytes (folder.path + "/good.elck");
    const auto state = readBytes (folder.path + "/good.juce");
    ASSERT_GT (controls.size(), 96u);

    struct Case
    {
        const char* what;
        std::vector<char> controls, state;
        const char* says;
    };

    auto cut = controls;
    cut.resize (96);
    // The header keeps the original data size, so the cut file claims more bytes than the 96 it
    // holds.
    setDataSize (cut, (std::int32_t) (controls.size() - AAX_chunkHeaderSize));

    auto huge = controls;
    // 0x7FFFFFF0 is 2147483632, the number the tool's message is expected to repeat.
    setDataSize (huge, 0x7FFFFFF0);

    auto negative = controls;
    setDataSize (negative, -1);

    // i * 37 + 11 fills the bytes with a pattern that varies from byte to byte and is the same on
    // every run.
    std::vector<char> garbage (controls.size());
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = (char) (i * 37 + 11);

    auto oversized = state;
    // One byte past aaxMaxChunkFileSize, with a header that matches its length, so only the size
    // limit can refuse it.
    oversized.resize (aaxMaxChunkFileSize + 1, 0);
    setDataSize (oversized, (std::int32_t) (oversized.size() - AAX_chunkHeaderSize));

    const Case cases[] = {
        { "a header claiming more data than the file holds", cut, state, "announces" },
        { "a data size near 2 GiB", huge, state, "announces 2147483632" },
        { "a negative data size", negative, state, "announces -1" },
        { "ten bytes", { '0', '1', '2', '3', '4', '5', '6', '7', '8', '9' }, state, "no chunk record" },
        { "garbage", garbage, state, "holds a chunk of type" },
        { "the state chunk under the controls chunk's name", state, state, "of type 'juce', not 'elck'" },
        { "a state chunk past the size any chunk takes", controls, oversized, "more than" },
    };

    for (const auto& c : cases)
    {
        writeBytes (folder.path + "/bad.elck", c.controls);
        writeBytes (folder.path + "/bad.juce", c.state);
        const auto run = runHost (folder.path, "--load-state '" + folder.path + "/bad'");

        // Exit status 1 together with no 'Rendered' line shows the tool stopped before rendering.
        EXPECT_EQ (run.status, 1) << c.what << ":\n" << run.output;
        EXPECT_NE (run.output.find (c.says), std::string::npos) << c.what << ":\n" << run.output;
        EXPECT_EQ (run.output.find ("Rendered"), std::string::npos) << c.what;
    }

    // The files as saved restore.
    const auto restored = runHost (folder.path, "--load-state '" + folder.path + "/good'");
    EXPECT_EQ (restored.status, 0) << restored.output;
    // The controls file is reported with its full size in bytes, followed by the plug-in's answer,
    // 0.
    EXPECT_NE (restored.output.find ("Restored 'elck' (" + std::to_string (controls.size()) + " bytes): 0"), std::string::npos)
        << restored.output;
}
