#pragma once

// For work that used to hang forever on bad input: it runs on a thread of
// its own, and when it has not finished within the limit the test fails and
// the binary ends at once (a hung thread cannot be stopped), instead of the
// run waiting for CTest's timeout.

#include <gtest/gtest.h>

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
