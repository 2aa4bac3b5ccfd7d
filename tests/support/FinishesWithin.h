#pragma once

// For work that used to hang forever on bad input: it runs on a thread of
// its own, and when it has not finished within the limit the test fails and
// the binary ends at once (a hung thread cannot be stopped), instead of the
// run waiting for CTest's timeout.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace TestSupport
{
inline void expectFinishesWithin (std::chrono::seconds limit, const std::string& what, std::function<void()> work)
{
    std::packaged_task<void()> task (std::move (work));
    auto finished = task.get_future();
    std::thread worker (std::move (task));

    if (finished.wait_for (limit) == std::future_status::ready)
    {
        worker.join();
        finished.get();
        return;
    }

    worker.detach();
    ADD_FAILURE() << what << " has not finished after " << limit.count() << " s; it hangs";
    std::fprintf (stderr, "%s hangs: ending the test binary\n", what.c_str());
    std::fflush (nullptr);
    std::_Exit (1);
}
} // namespace TestSupport

// The sanitizer builds run the same tests many times slower: a bound on how
// long something may take, set for an optimised build, is stretched by this.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define QUORLIN_TESTS_UNDER_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define QUORLIN_TESTS_UNDER_SANITIZER 1
 #endif
#endif

namespace TestSupport
{
#if defined(QUORLIN_TESTS_UNDER_SANITIZER)
inline constexpr int sanitizerSlowdown = 20;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

// How long `work` took, for work that must be quick and once took long
// enough to look hung: the shortest of three runs, so that a machine busy
// with other tests fails nothing that is quick, while work that grows with
// its input stays slow every time. One still running after `hangLimit` ends
// the binary as expectFinishesWithin does. The work must be safe to repeat.
inline std::chrono::duration<double> durationOf (std::chrono::seconds hangLimit, const std::string& what,
                                                 std::function<void()> work)
{
    auto shortest = std::chrono::steady_clock::duration::max();

    for (int run = 0; run < 3; ++run)
    {
        expectFinishesWithin (hangLimit, what, [&]
        {
            const auto start = std::chrono::steady_clock::now();
            work();
            shortest = std::min (shortest, std::chrono::steady_clock::now() - start);
        });
    }

    return shortest;
}
} // namespace TestSupport
