#pragma once

// What the editor tests do as a Linux VST2 host: idle calls at a host's
// 10 ms cadence, waiting for what the editor shows, a pointer drag played
// through the X server, and the checks both the wrapper's and the built
// plug-in's tests make of bad editor calls and of one edit gesture.

#include "HostWindow.h"
#include "Vst2Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

namespace EditorHostSteps
{
inline void idleFor (int milliseconds, std::initializer_list<Vst2Instance*> instances)
{
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
    {
        for (auto* instance : instances)
            instance->idleEditor();

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

// Idles the instance (or only waits, when it is null) in 10 ms steps until
// the condition holds; the number of steps it took, -1 after five seconds
// (a loaded machine under the sanitizers can take seconds over what is quick).
inline int stepsUntil (const std::function<bool()>& condition, Vst2Instance* idled = nullptr)
{
    constexpr int maxSteps = 500;

    for (int step = 0; step < maxSteps; ++step)
    {
        if (condition())
            return step;

        if (idled != nullptr)
            idled->idleEditor();

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return condition() ? maxSteps : -1;
}

// Presses the button at `from`, moves to `to` in steps, releases, idling
// between the moves as a host does while a user drags.
inline void drag (HostWindow& host, Vst2Instance& plugin, juce::Point<int> from, juce::Point<int> to, int steps = 10)
{
    host.movePointer (from.x, from.y);
    idleFor (50, { &plugin });
    host.pressButton (true);
    idleFor (50, { &plugin });

    for (int step = 1; step <= steps; ++step)
    {
        const auto at = from + (to - from) * step / steps;
        host.movePointer (at.x, at.y);
        idleFor (20, { &plugin });
    }

    host.pressButton (false);
}

// The host saw one edit gesture of the parameter: begin, automation, end.
inline void expectOneGesture (const std::vector<HostCallRecord>& calls, int parameter)
{
    ASSERT_GE (calls.size(), 3u);
    EXPECT_EQ (calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ (calls.front().index, parameter);
    EXPECT_EQ (calls.back().opcode, audioMasterEndEdit);
    EXPECT_EQ (calls.back().index, parameter);

    for (size_t i = 1; i + 1 < calls.size(); ++i)
    {
        EXPECT_EQ (calls[i].opcode, audioMasterAutomate) << i;
        EXPECT_EQ (calls[i].index, parameter) << i;
    }
}

// Editor calls a host should not make, on an instance without an open
// editor: all answered, none harmful. Ends with the editor open in the
// host's window, opened twice there.
inline void makeBadEditorCalls (Vst2Instance& plugin, HostWindow& host)
{
    // No editor yet: idle and close do nothing.
    EXPECT_EQ (plugin.dispatch (effEditIdle), 0);
    EXPECT_EQ (plugin.dispatch (effEditClose), 0);

    // Null pointers.
    EXPECT_EQ (plugin.dispatch (effEditGetRect, 0, 0, nullptr), 0);
    EXPECT_EQ (plugin.dispatch (effEditOpen, 0, 0, nullptr), 0);

    // A window that does not exist: declined, and no X error.
    EXPECT_EQ (plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host.makeUnusedWindowId())), 0);
    host.sync();
    EXPECT_TRUE (host.getChildren().empty());

    // Opening twice into one window keeps one editor.
    ASSERT_TRUE (plugin.openEditor (host.getIdAsPointer()));
    ASSERT_TRUE (plugin.openEditor (host.getIdAsPointer()));
    EXPECT_EQ (host.getChildren().size(), 1u);
}
} // namespace EditorHostSteps
