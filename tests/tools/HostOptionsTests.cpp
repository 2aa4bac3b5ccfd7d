/*
 * Tests the shared host command-line reading: readCommandLine feeds a word list through
 * HostArguments and readHostArgument, then checkHostOptions, as a host would. The tests check that
 * every shared option lands in its HostOptions field, that malformed, missing or out-of-range
 * values are refused, and that loop and editor options are accepted only when the options were
 * prepared with takesLoop and hasEditorMode.
 */
#include "HostOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Reads a command line as the hosts do, with none of their own options.
bool readCommandLine (HostOptions& options, std::vector<std::string> words)
{
    // The program name goes first, where argv[0] would hold it; the pointers in argv point into
    // words, which lives until this function returns.
    words.insert (words.begin(), "host");
    std::vector<char*> argv;

    for (auto& word : words)
        argv.push_back (word.data());

    HostArguments arguments ("host", (int) argv.size(), argv.data());

    // Stops at the first word readHostArgument refuses; only a line whose every word is read
    // reaches checkHostOptions.
    while (arguments.next())
        if (! readHostArgument (arguments, options))
            return false;

    return checkHostOptions ("host", options);
}

// Options of a host that takes --loop and the editor options; the last test shows that a default
// HostOptions refuses them.
HostOptions withLoopAndEditor()
{
    HostOptions options;
    options.takesLoop = true;
    options.hasEditorMode = true;
    return options;
}
} // namespace

TEST (HostOptions, ReadsTheSharedOptions)
{
    auto options = withLoopAndEditor();

    ASSERT_TRUE (readCommandLine (options, { "p.so", "--seconds", "1.5", "--rate", "44100", "--block", "256", "--tempo",
                                             "90", "--play", "--loop", "1:3", "--param", "3=0.25", "--param", "7=1",
                                             "-o", "x.wav", "--editor", "2", "--reopen", "4", "--screenshot", "s.png" }));

    EXPECT_EQ (options.pluginPath, "p.so");
    EXPECT_EQ (options.seconds, 1.5);
    EXPECT_EQ (options.sampleRate, 44100.0);
    EXPECT_EQ (options.blockSize, 256);
    EXPECT_EQ (options.tempo, 90.0);
    EXPECT_TRUE (options.play);
    EXPECT_EQ (options.loopStart, 1.0);
    EXPECT_EQ (options.loopEnd, 3.0);
    // Repeated --param options are kept in command-line order, each as an index and a value.
    EXPECT_EQ (options.parameters, (std::vector<std::pair<int, float>> { { 3, 0.25f }, { 7, 1.0f } }));
    EXPECT_EQ (options.outputPath, "x.wav");
    EXPECT_TRUE (options.editor);
    EXPECT_EQ (options.editorOptions.seconds, 2.0);
    EXPECT_EQ (options.editorOptions.reopenings, 4);
    EXPECT_EQ (options.editorOptions.screenshotPath, "s.png");
}

TEST (HostOptions, RefusesMalformedOrOutOfRangeCommandLines)
{
    const std::vector<std::vector<std::string>> refused {
        {},                                      // no plug-in
        { "a.so", "b.so" },
        { "p.so", "--help" },
        { "p.so", "--unknown" },
        { "p.so", "-" },
        { "p.so", "--seconds" },                 // no value
        { "p.so", "--seconds", "" },             // an empty number is not 0
        { "p.so", "--seconds", "1x" },
        { "p.so", "--seconds", "-1" },
        { "p.so", "--rate", "nan" },
        { "p.so", "--rate", "999" },
        { "p.so", "--block", "512.5" },
        { "p.so", "--block", "0" },
        { "p.so", "--block", "65537" },
        { "p.so", "--block", "1e12" },           // too large for an int: out of range, not wrapped
        { "p.so", "--tempo", "0" },
        { "p.so", "--tempo", "1000" },
        { "p.so", "--param", "3" },
        { "p.so", "--param", "=1" },             // no index is not parameter 0
        { "p.so", "--param", "3=" },
        { "p.so", "--param", "-1=0.5" },
        { "p.so", "--param", "2.5=1" },
        { "p.so", "--loop", "1" },
        { "p.so", "--loop", "1:x" },
        { "p.so", "--editor", "-1" },
        { "p.so", "--reopen", "-1" },
        { "p.so", "--reopen", "1.5" },
    };

    for (const auto& words : refused)
    {
        auto options = withLoopAndEditor();
        // Each word is bracketed, so the trace shows empty words too, such as "[p.so] [--seconds]
        // [] " for the empty number.
        std::string line;
        for (const auto& word : words)
            line += "[" + word + "] ";

        SCOPED_TRACE (line);
        EXPECT_FALSE (readCommandLine (options, words));
    }

    auto atTheLimits = withLoopAndEditor();
    // The highest block size, zero seconds and a tempo just under 1000 are accepted, while 65537,
    // -1 and 1000 are refused above, which places each limit.
    EXPECT_TRUE (readCommandLine (atTheLimits, { "p.so", "--block", "65536", "--seconds", "0", "--tempo", "999.9" }));
}

TEST (HostOptions, LoopAndEditorOptionsAreUnknownToHostsWithoutThem)
{
    for (const auto& words : std::vector<std::vector<std::string>> { { "p.so", "--loop", "1:3" },
                                                                     { "p.so", "--editor", "1" },
                                                                     { "p.so", "--screenshot", "s.png" },
                                                                     { "p.so", "--reopen", "1" } })
    {
        HostOptions plain;
        SCOPED_TRACE (words[1]);
        EXPECT_FALSE (readCommandLine (plain, words));

        // The same words are accepted once loop and editor options are on, so the refusal comes
        // from the host's options and not from the words.
        auto full = withLoopAndEditor();
        EXPECT_TRUE (readCommandLine (full, words));
    }
}
