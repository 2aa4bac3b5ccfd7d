// A host that unloads the plug-in library with an initialized unit left
// open (as a host does when a project closes badly), then sends a signal to
// each of its threads and to the process. It exits 0 when every signal was
// handled on a thread that runs none of the library's code and the process
// lives on; a crash, or a handler run on the library's thread, is the fault.
//
// Usage: au_unload_probe <plug-in library>

#include "AuHost.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int maxHandled = 64;
std::atomic<pid_t> handledOn[maxHandled];
std::atomic<int> numHandled { 0 };

// Leaked on purpose, and reachable: the host never closes it.
AuInstance* leftOpen = nullptr;

void onSignal (int)
{
    const int n = numHandled.fetch_add (1);

    if (n < maxHandled)
        handledOn[n].store ((pid_t) syscall (SYS_gettid));
}

std::atomic<bool> heard { false };

void onRenderError (void*, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement)
{
    heard.store (true);
}

std::vector<pid_t> threadsOfThisProcess()
{
    std::vector<pid_t> threads;

    if (DIR* tasks = opendir ("/proc/self/task"))
    {
        while (const dirent* entry = readdir (tasks))
            if (entry->d_name[0] != '.')
                threads.push_back ((pid_t) std::stoi (entry->d_name));

        closedir (tasks);
    }

    return threads;
}

std::string nameOfThread (pid_t thread)
{
    std::ifstream comm ("/proc/self/task/" + std::to_string (thread) + "/comm");
    std::string name;
    std::getline (comm, name);
    return name;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <plug-in library>\n", argv[0]);
        return 2;
    }

    // Without SA_RESTART: a thread waiting in a system call returns from it.
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGUSR1, &action, nullptr);

    {
        std::string error;
        auto library = AuLibrary::open (argv[1], error);

        if (library == nullptr)
        {
            std::fprintf (stderr, "%s\n", error.c_str());
            return 2;
        }

        auto unit = AuInstance::open (*library, AuEntry::factory, error);

        if (unit == nullptr || unit->prepare (48000.0, 256) != noErr
            || unit->addPropertyListener (kAudioUnitProperty_LastRenderError, &onRenderError, nullptr) != noErr)
        {
            std::fprintf (stderr, "could not prepare a unit: %s\n", error.c_str());
            return 2;
        }

        // A render that fails (one buffer for a stereo output): the unit's
        // thread tells the listener, so it is running.
        std::vector<float> left (256);
        alignas (16) unsigned char listBytes[getAudioBufferListSize (1)] {};
        auto& list = *reinterpret_cast<AudioBufferList*> (listBytes);
        list.mNumberBuffers = 1;
        getAudioBuffers (list)[0] = { 1, 256 * 4, left.data() };
        AudioTimeStamp stamp {};
        stamp.mFlags = 1;
        AudioUnitRenderActionFlags flags = 0;
        unit->render (&flags, &stamp, 0, 256, &list);

        for (int i = 0; i < 2000 && ! heard.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        if (! heard.load())
        {
            std::fprintf (stderr, "the render error was never told\n");
            return 3;
        }

        leftOpen = unit.release();
        // The library goes here, as far as the host is concerned.
    }

    std::vector<std::pair<pid_t, std::string>> threads;

    for (const auto thread : threadsOfThisProcess())
        threads.emplace_back (thread, nameOfThread (thread));

    for (const auto& [thread, name] : threads)
        syscall (SYS_tgkill, getpid(), thread, SIGUSR1);

    for (int i = 0; i < 3; ++i)
        kill (getpid(), SIGUSR1);

    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    int onLibraryThreads = 0;

    for (int i = 0; i < std::min (numHandled.load(), maxHandled); ++i)
        for (const auto& [thread, name] : threads)
            if (thread == handledOn[i].load() && thread != getpid())
            {
                std::printf ("a signal was handled on thread %d (%s)\n", (int) thread, name.c_str());
                ++onLibraryThreads;
            }

    std::printf ("%zu threads, %d signals handled, %d on threads other than the host's\n", threads.size(),
                 numHandled.load(), onLibraryThreads);
    return onLibraryThreads == 0 ? 0 : 1;
}
