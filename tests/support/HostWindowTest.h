#pragma once

// A test with a host's window on the X display, of the editor's size: skipped
// without a display, and failed when an X error reached the host's handler
// while it ran (a test that makes one on purpose moves `errorsBefore` on).

#include "HostWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

class HostWindowTest : public ::testing::Test
{
protected:
    HostWindowTest (int width, int height) : windowWidth (width), windowHeight (height) {}

    void SetUp() override
    {
        const char* display = std::getenv ("DISPLAY");

        if (display == nullptr || *display == 0)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        std::string error;
        host = HostWindow::create (windowWidth, windowHeight, error);
        ASSERT_NE (host, nullptr) << error;
        errorsBefore = HostWindow::getNumErrors();
    }

    void TearDown() override
    {
        EXPECT_EQ (HostWindow::getNumErrors(), errorsBefore) << HostWindow::getLastError();
    }

    const int windowWidth, windowHeight;
    std::unique_ptr<HostWindow> host;
    int errorsBefore = 0;
};
