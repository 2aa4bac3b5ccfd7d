// The editor in a host's window, as a Linux VST2 host drives it: how long
// from effEditOpen until the window shows the complete editor, and what one
// effEditIdle costs when nothing changes. Needs an X display (run under
// xvfb-run); skipped without one.

#include "HostWindow.h"
#include "formats/common/JuceLibraryReference.h"
#include "formats/vst2/glue/JuceVSTWrapper.h"
#include "processor/QuorlinAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

VstIntPtr editorHost (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// One instance with its editor's window, as a host holds them.
struct EditorHost
{
    JuceVSTWrapper* wrapper = nullptr;
    AEffect* effect = nullptr;
    std::unique_ptr<HostWindow> window;
    std::string error;

    EditorHost()
    {
        const char* display = std::getenv ("DISPLAY");

        if (display == nullptr || *display == 0)
        {
            error = "needs an X display (run under xvfb-run)";
            return;
        }

        wrapper = new JuceVSTWrapper (editorHost, std::make_unique<QuorlinAudioProcessor>(),
                                      std::make_unique<JuceLibraryReference>());
        effect = wrapper->getAeffect();

        ERect* rect = nullptr;

        if (dispatch (effEditGetRect, &rect) == 0 || rect == nullptr)
        {
            error = "the processor has no editor";
            return;
        }

        window = HostWindow::create (rect->right - rect->left, rect->bottom - rect->top, error);
    }

    ~EditorHost()
    {
        if (effect != nullptr)
            dispatch (effClose);
    }

    bool ready() const { return window != nullptr; }

    // Opens the editor and lets it settle; false (the state told why)
    // without a display or an editor.
    bool openAndSettle (benchmark::State& state)
    {
        if (! ready())
        {
            state.SkipWithError (error.c_str());
            return false;
        }

        dispatch (effEditOpen, window->getIdAsPointer());
        idleFor (500);
        return true;
    }

    VstIntPtr dispatch (VstInt32 opcode, void* ptr = nullptr)
    {
        return effect->dispatcher (effect, opcode, 0, 0, ptr, 0.0f);
    }

    void idleFor (int milliseconds)
    {
        for (const auto end = Clock::now() + std::chrono::milliseconds (milliseconds); Clock::now() < end;)
        {
            dispatch (effEditIdle);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }
};

// From effEditOpen until a screenshot equals the settled editor, idling as
// fast as the host's capture allows; the capture's own time is left out.
void openToFirstCompletePaint (benchmark::State& state)
{
    EditorHost host;

    if (! host.openAndSettle (state))
        return;
    const auto settled = host.window->capture();
    host.dispatch (effEditClose);

    double openSeconds = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        host.dispatch (effEditOpen, host.window->getIdAsPointer());
        openSeconds += std::chrono::duration<double> (Clock::now() - start).count();
        double seconds = -1.0;

        for (int attempt = 0; attempt < 1000 && seconds < 0.0; ++attempt)
        {
            host.dispatch (effEditIdle);
            const double elapsed = std::chrono::duration<double> (Clock::now() - start).count();

            if (differenceBetween (host.window->capture(), settled) == 0.0)
                seconds = elapsed;
        }

        state.SetIterationTime (seconds);
        host.dispatch (effEditClose);

        if (seconds < 0.0)
            return state.SkipWithError ("the editor never matched its settled picture");
    }

    // Of which effEditOpen itself (making the editor and its window), in ms.
    state.counters["open_ms"] = 1000.0 * openSeconds / (double) state.iterations();
}

// One effEditIdle of an open editor whose picture does not change, called
// back to back: the cost of asking when there is nothing to do.
void idleWithNothingChanging (benchmark::State& state)
{
    EditorHost host;

    if (! host.openAndSettle (state))
        return;

    for (auto _ : state)
        host.dispatch (effEditIdle);

    host.dispatch (effEditClose);
}

// The same every 10 ms, as hosts call it: now and then a call runs the
// editor's refresh timer, which finds nothing to redraw.
void idleEveryTenMillisecondsWithNothingChanging (benchmark::State& state)
{
    EditorHost host;

    if (! host.openAndSettle (state))
        return;

    for (auto _ : state)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        const auto start = Clock::now();
        host.dispatch (effEditIdle);
        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - start).count());
    }

    host.dispatch (effEditClose);
}
} // namespace

BENCHMARK (openToFirstCompletePaint)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (idleWithNothingChanging)->Unit (benchmark::kMicrosecond);
BENCHMARK (idleEveryTenMillisecondsWithNothingChanging)->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (300);
