// A host that unloads the plug-in library with a unit left open: nothing of
// the library runs in unmapped code afterwards, and the signals the host
// sends go to the host's own threads. Runs the probe (AuUnloadProbe.cpp) as
// a process of its own, where the library is loaded once.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

TEST (AuLibraryUnload, AUnitLeftOpenLeavesNoThreadInUnmappedCodeAndTakesNoSignal)
{
    char probe[] = QUORLIN_UNLOAD_PROBE_PATH;
    char library[] = QUORLIN_PLUGIN_PATH;
    char* arguments[] = { probe, library, nullptr };

    pid_t pid = 0;
    ASSERT_EQ (posix_spawn (&pid, probe, nullptr, nullptr, arguments, environ), 0);

    int status = 0;
    pid_t done = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (30);

    while ((done = waitpid (pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    if (done == 0)
    {
        kill (pid, SIGKILL);
        waitpid (pid, &status, 0);
        FAIL() << "the probe hung";
    }

    ASSERT_FALSE (WIFSIGNALED (status)) << "the probe died of signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), 0);
}
