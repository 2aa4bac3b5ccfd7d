// The editor in a host's window, as a Linux AAX host shows it: how long from
// SetViewContainer until the window shows the complete editor. AAX hosts have
// no idle call, so the plug-in's own message thread paints it meanwhile.
// Needs an X display (run under xvfb-run); skipped without one.

#include "FakeAaxHost.h"
#include "HostWindow.h"
#include "formats/aax/glue/JuceAAX_GUI.h"
#include "formats/aax/glue/JuceAAX_Processor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
using AAXClasses::JuceAAX_GUI;
using AAXClasses::JuceAAX_Processor;

// One instance with its editor object and the host's window, as a host holds them.
struct AaxEditorHost
{
    FakeAaxHost host;
    JuceAAX_Processor* effect = nullptr;
    JuceAAX_GUI* editor = nullptr;
    std::unique_ptr<HostWindow> window;
    std::string error;

    AaxEditorHost()
    {
        const char* display = std::getenv ("DISPLAY");

        if (display == nullptr || *display == 0)
        {
            error = "needs an X display (run under xvfb-run)";
            return;
        }

        host.log.recording = false;
        effect = static_cast<JuceAAX_Processor*> (static_cast<AAX_IACFEffectParameters_V2*> (JuceAAX_Processor::Create()));
        effect->AddRef();
        effect->Initialize (host.unknown());
        host.instanceEffect = static_cast<AAX_IACFEffectParameters_V2*> (effect);

        editor = static_cast<JuceAAX_GUI*> (static_cast<AAX_IACFEffectGUI*> (JuceAAX_GUI::Create()));
        editor->AddRef();
        editor->Initialize (host.unknown());

        AAX_Point size {};

        if (editor->GetViewSize (&size) != AAXResult::success)
        {
            error = "the editor object has no editor";
            return;
        }

        window = HostWindow::create ((int) size.width, (int) size.height, error);
        host.viewContainer().type = AAXViewContainerType::x11Window;
        host.viewContainer().nativeView = window != nullptr ? window->getIdAsPointer() : nullptr;
    }

    ~AaxEditorHost()
    {
        if (editor != nullptr)
        {
            editor->SetViewContainer (nullptr);
            editor->Uninitialize();
            editor->Release();
        }

        if (effect != nullptr)
        {
            host.instanceEffect = nullptr;
            effect->Uninitialize();
            effect->Release();
        }
    }

    bool ready() const { return window != nullptr; }

    void attach()   { editor->SetViewContainer (static_cast<AAX_IACFViewContainer*> (&host.viewContainer())); }
    void detach()   { editor->SetViewContainer (nullptr); }
};

// From SetViewContainer until a screenshot equals the settled editor; the
// capture's own time is left out. Each attach makes the editor anew, as a
// detach deleted it.
void aaxAttachToFirstCompletePaint (benchmark::State& state)
{
    AaxEditorHost host;

    if (! host.ready())
        return state.SkipWithError (host.error.c_str());

    host.attach();
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    const auto settled = host.window->capture();
    host.detach();

    double attachSeconds = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        host.attach();
        attachSeconds += std::chrono::duration<double> (Clock::now() - start).count();
        double seconds = -1.0;

        for (int attempt = 0; attempt < 1000 && seconds < 0.0; ++attempt)
        {
            const double elapsed = std::chrono::duration<double> (Clock::now() - start).count();

            if (differenceBetween (host.window->capture(), settled) == 0.0)
                seconds = elapsed;
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        state.SetIterationTime (seconds);
        host.detach();

        if (seconds < 0.0)
            return state.SkipWithError ("the editor never matched its settled picture");
    }

    // Of which SetViewContainer itself (making the editor and its window), in ms.
    state.counters["attach_ms"] = 1000.0 * attachSeconds / (double) state.iterations();
}
} // namespace

BENCHMARK (aaxAttachToFirstCompletePaint)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
