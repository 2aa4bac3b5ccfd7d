// The AAX glue under the threads a host runs at once: the audio thread in
// the processing procedure, the host's update thread delivering automation
// (its own and its answers to the plug-in's requests), the coefficient thread
// posting packets, and the main thread exchanging chunks and reading values;
// and with the editor attached to a host's window, the host's user-interface
// thread attaching and detaching it while the plug-in's message thread runs
// the editor and its gestures. Run under ThreadSanitizer in CI, each with an
// X server of its own.

#include "FakeAaxHost.h"
#include "HostWindow.h"

#include "formats/aax/glue/JuceAAX_GUI.h"
#include "formats/aax/glue/JuceAAX_Processor.h"
#include "formats/aax/platform/AAX_ResultCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using AAXClasses::JuceAAX_Processor;

// Samples per channel in each processing call; it also spaces the test sine, since block n starts
// at sample n * 512.
constexpr int blockSize = 512;
// Chunk type passed to GetChunkSize, GetChunk and SetChunk; exchangeChunks both reads it and
// writes it back.
constexpr AAX_CTypeID stateChunk = aaxFourCharCode ('j', 'u', 'c', 'e');
// Chunk type that exchangeChunks only reads, never sets back.
constexpr AAX_CTypeID controlsChunk = aaxFourCharCode ('e', 'l', 'c', 'k');

// The plug-in's requests wait here for the host's update thread, which answers them in order.
struct RequestQueue
{
    // Called from the host's onSetValueRequest callback, on whatever thread the plug-in raises a
    // request; the lock keeps it from racing pop on the update thread.
    void push (const std::string& id, double value)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        requests.emplace_back (id, value);
    }

    // Takes requests first in, first out, so answers reach the effect in the order they were
    // asked; on an empty queue it returns false and leaves request untouched.
    bool pop (std::pair<std::string, double>& request)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (requests.empty())
            return false;

        request = requests.front();
        requests.pop_front();
        return true;
    }

    std::mutex mutex;
    std::deque<std::pair<std::string, double>> requests;
};

// Asks for the size first, allocates header plus payload, and stamps chunkID before GetChunk fills
// the rest; the whole record, header included, is returned so it can be handed straight back to
// SetChunk. A failed call is only recorded, and the record is still returned.
std::vector<char> takeChunk (JuceAAX_Processor& effect, AAX_CTypeID type)
{
    acfUInt32 size = 0;
    EXPECT_EQ (effect.GetChunkSize (type, &size), AAXResult::success);
    std::vector<char> record (AAX_chunkHeaderSize + size);
    reinterpret_cast<AAX_SPlugInChunk*> (record.data())->chunkID = type;
    EXPECT_EQ (effect.GetChunk (type, reinterpret_cast<AAX_SPlugInChunk*> (record.data())), AAXResult::success);
    return record;
}
// One instance as a host runs it: initialised on the host's unknown, its
// requests queued for the update thread, and the audio, update and
// coefficient threads running from start() until stop().
class RunningInstance
{
public:
    RunningInstance()
    {
        // The call log stays off while the threads run; only the resize test switches it back on.
        host.log.recording = false;
        // Installed before the effect exists, so every set-value request from then on is queued
        // for the update thread rather than answered on the caller's thread.
        host.automation().onSetValueRequest = [this] (const std::string& id, double value) { queue.push (id, value); };

        // Create's result is cast to AAX_IACFEffectParameters_V2 first, so the downcast to
        // JuceAAX_Processor starts from that base.
        effect = static_cast<JuceAAX_Processor*> (static_cast<AAX_IACFEffectParameters_V2*> (JuceAAX_Processor::Create()));
        // The destructor expects its matching Release to leave zero references.
        effect->AddRef();
        // Cleared in the destructor before Uninitialize, so the host no longer reaches an effect
        // that is being torn down.
        host.instanceEffect = static_cast<AAX_IACFEffectParameters_V2*> (effect);
        EXPECT_EQ (effect->Initialize (host.unknown()), AAXResult::success);
        // The effect fills instanceData, which the audio thread's render context later passes to
        // algorithmProcessProc as its instance field.
        effect->ResetFieldData (AAXField::instanceData, &instanceData, sizeof (instanceData));
    }

    ~RunningInstance()
    {
        // Joins every thread before Uninitialize, so none of them touches the effect while it is
        // torn down.
        stop();
        host.instanceEffect = nullptr;
        EXPECT_EQ (effect->Uninitialize(), AAXResult::success);
        EXPECT_EQ (effect->Release(), 0u);
    }

    void start()
    {
        audio = std::thread ([this]
        {
            // Processing is in place: the same two channel pointers serve as input and output.
            std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
            float* channels[] = { left.data(), right.data() };
            acfSInt32 length = blockSize;
            AAX_RenderContext context { channels, channels, &length, nullptr, &instanceData, nullptr, nullptr };
            void* contexts[] = { &context };

            // Runs until stop() and for at least 20 blocks, so even an early stop leaves audio
            // processed.
            while (running.load() || blocks.load() < 20)
            {
                const int n = blocks.fetch_add (1);

                for (int i = 0; i < blockSize; ++i)
                    left[(size_t) i] = right[(size_t) i] = 0.5f * std::sin ((float) (n * blockSize + i) * 0.03f);

                // The begin and end pointers span exactly one context.
                JuceAAX_Processor::algorithmProcessProc (contexts, contexts + 1);

                // Any NaN or infinity in the output is counted, and expectEveryThreadRan then
                // fails.
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i]))
                        nonFinite.fetch_add (1);
            }
        });

        updateThread = std::thread ([this]
        {
            // The fixed seed makes the automation values the same on every run.
            juce::Random random (17);

            for (int n = 0; running.load() || n < 200; ++n)
            {
                std::pair<std::string, double> request;

                // Queued requests are answered before this pass's own automation.
                while (queue.pop (request))
                    effect->UpdateParameterNormalizedValue (request.first.c_str(), request.second, 0);

                // Cycles through ids "0" to "18"; for example n = 37 gives "18", which is always
                // set to 0.0, and n = 38 wraps back to "0".
                const int index = n % 19;
                const double value = index == 18 ? 0.0 : random.nextDouble();   // Bypass stays off
                effect->UpdateParameterNormalizedValue (std::to_string (index).c_str(), value, 0);
                // Master bypass is switched on at n = 0, 7, 14 and so on, and off on every other
                // pass.
                effect->UpdateParameterNormalizedValue ("MasterBypassID", n % 7 == 0 ? 1.0 : 0.0, 0);
                updates.fetch_add (1);
            }
        });

        coefficientThread = std::thread ([this]
        {
            for (int n = 0; running.load() || n < 200; ++n)
            {
                effect->GenerateCoefficients();
                coefficients.fetch_add (1);
            }
        });
    }

    void stop()
    {
        // Each loop still finishes its minimum count after this, so stop() can wait until the
        // audio thread reaches 20 blocks and the other two reach 200 passes.
        running.store (false);

        for (auto* thread : { &updateThread, &coefficientThread, &audio })
            if (thread->joinable())
                thread->join();
    }

    // What the host's main thread does meanwhile: chunks out and in, values read.
    void exchangeChunks()
    {
        const auto state = takeChunk (*effect, stateChunk);
        EXPECT_EQ (effect->SetChunk (stateChunk, reinterpret_cast<const AAX_SPlugInChunk*> (state.data())), AAXResult::success);
        // Taken only, so its read path runs concurrently with the other threads.
        takeChunk (*effect, controlsChunk);

        double value = -1.0;
        // Parameter "4" is the one the editor test also drives; whatever the threads have written,
        // its normalised value must stay in [0, 1].
        EXPECT_EQ (effect->GetParameterNormalizedValue ("4", &value), AAXResult::success);
        EXPECT_TRUE (value >= 0.0 && value <= 1.0);
        acfSInt32 changes = -1;
        // The result isn't checked; the call just reads the change count while the other threads
        // write.
        effect->GetNumberOfChanges (&changes);
    }

    void expectEveryThreadRan()
    {
        EXPECT_GT (blocks.load(), 20);
        EXPECT_GT (updates.load(), 200);
        EXPECT_GT (coefficients.load(), 200);
        EXPECT_EQ (nonFinite.load(), 0);
        // A nonempty packet list shows the coefficient thread's GenerateCoefficients calls reached
        // the host's controller.
        EXPECT_FALSE (host.controller().packets.empty());
    }

    FakeAaxHost host;
    JuceAAX_Processor* effect = nullptr;
    // Public so tests can wait until the audio thread has run its minimum.
    std::atomic<int> blocks { 0 };

private:
    RequestQueue queue;
    std::uint64_t instanceData = 0;
    std::atomic<bool> running { true };
    std::atomic<int> updates { 0 }, coefficients { 0 }, nonFinite { 0 };
    std::thread audio, updateThread, coefficientThread;
};
} // namespace

TEST (AaxConcurrency, ProcessingUpdatesCoefficientsAndChunksOnTheirOwnThreads)
{
    RunningInstance instance;
    instance.start();

    int exchanges = 0;

    // At least 40 exchanges, 10 ms apart, and more if the audio thread hasn't yet reached 20
    // blocks.
    for (; exchanges < 40 || instance.blocks.load() < 20; ++exchanges)
    {
        instance.exchangeChunks();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    instance.stop();
    instance.expectEveryThreadRan();
    EXPECT_GE (exchanges, 40);
}

TEST (AaxConcurrency, TheEditorAttachedAndDetachedWhileTheHostRunsTheInstance)
{
    const char* display = std::getenv ("DISPLAY");

    // An unset or empty DISPLAY means no X server to host the window.
    if (display == nullptr || *display == 0)
        GTEST_SKIP() << "needs an X display";

    std::string error;
    auto window = HostWindow::create (700, 340, error);
    ASSERT_NE (window, nullptr) << error;

    RunningInstance instance;
    auto* editor = static_cast<AAXClasses::JuceAAX_GUI*> (static_cast<AAX_IACFEffectGUI*> (AAXClasses::JuceAAX_GUI::Create()));
    ASSERT_NE (editor, nullptr);
    editor->AddRef();
    ASSERT_EQ (editor->Initialize (instance.host.unknown()), AAXResult::success);

    auto& container = instance.host.viewContainer();
    // The container hands the editor the host window's X id as its parent.
    container.type = AAXViewContainerType::x11Window;
    container.nativeView = window->getIdAsPointer();
    auto* containerUnknown = static_cast<AAX_IACFViewContainer*> (&container);
    ASSERT_EQ (editor->SetViewContainer (containerUnknown), AAXResult::success);

    // A knob turned by the user: a gesture on the plug-in's message thread,
    // whose requests reach the host (and its answers the processor) meanwhile.
    auto* knob = instance.effect->getPluginInstance().getParameters()[4];
    // Counts gestures that have run; it lives on this stack, so the wait loop below must see all
    // of them run before the test returns.
    std::atomic<int> gestures { 0 };
    auto turnKnob = [knob, &gestures] (float value)
    {
        // Posts to the plug-in's message thread; begin, set and end run together there, so the
        // host sees each gesture whole.
        juce::MessageManager::callAsync ([knob, &gestures, value]
        {
            knob->beginChangeGesture();
            knob->setValueNotifyingHost (value);
            knob->endChangeGesture();
            gestures.fetch_add (1);
        });
    };

    instance.start();
    int posted = 0;

    // The host's user-interface thread, which is also its main thread here.
    for (int n = 0; n < 40 || instance.blocks.load() < 20; ++n)
    {
        // Values cycle 0.0, 0.1, … 0.9; for example n = 13 sets 0.3.
        turnKnob ((float) (n % 10) / 10.0f);
        ++posted;

        // On every eighth pass (n = 7, 15, …) the editor is detached and reattached while gestures
        // may still be running.
        if (n % 8 == 7)
        {
            EXPECT_EQ (editor->SetViewContainer (nullptr), AAXResult::success);
            EXPECT_EQ (editor->SetViewContainer (containerUnknown), AAXResult::success);
        }

        AAX_Point size {};
        EXPECT_EQ (editor->GetViewSize (&size), AAXResult::success);
        EXPECT_EQ (editor->ParameterUpdated ("4"), AAXResult::success);
        // Highlight alternates off and on with the pass's parity.
        editor->SetControlHighlightInfo ("4", static_cast<AAX_CBoolean> (n % 2), 0);
        instance.exchangeChunks();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    // Every gesture has run before the instance goes.
    for (int wait = 0; wait < 500 && gestures.load() < posted; ++wait)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    EXPECT_EQ (gestures.load(), posted);
    instance.stop();
    instance.expectEveryThreadRan();

    // After the last reattach exactly one child, the editor's view, is in the host window;
    // detaching must remove it.
    EXPECT_EQ (window->getChildren().size(), 1u);
    EXPECT_EQ (editor->SetViewContainer (nullptr), AAXResult::success);
    EXPECT_TRUE (window->getChildren().empty());
    EXPECT_EQ (editor->Uninitialize(), AAXResult::success);
    EXPECT_EQ (editor->Release(), 0u);
    // With the editor released, the plug-in's message thread must have stopped even though the
    // instance still exists.
    EXPECT_FALSE (PluginMessageThread::isRunning());
}

TEST (AaxConcurrency, AnEditorResizedWhileTheHostSwapsContainersTellsTheContainerItsSize)
{
    const char* display = std::getenv ("DISPLAY");

    if (display == nullptr || *display == 0)
        GTEST_SKIP() << "needs an X display";

    std::string error;
    auto window = HostWindow::create (760, 400, error);
    ASSERT_NE (window, nullptr) << error;

    RunningInstance instance;
    auto& container = instance.host.viewContainer();
    // Recording is turned back on here, so the container calls below are logged.
    instance.host.log.recording = true;
    auto* editor = static_cast<AAXClasses::JuceAAX_GUI*> (static_cast<AAX_IACFEffectGUI*> (AAXClasses::JuceAAX_GUI::Create()));
    ASSERT_NE (editor, nullptr);
    editor->AddRef();
    ASSERT_EQ (editor->Initialize (instance.host.unknown()), AAXResult::success);

    container.type = AAXViewContainerType::x11Window;
    container.nativeView = window->getIdAsPointer();
    auto* containerUnknown = static_cast<AAX_IACFViewContainer*> (&container);
    ASSERT_EQ (editor->SetViewContainer (containerUnknown), AAXResult::success);

    // The editor resized on the plug-in's message thread, as the editor
    // itself would, while the host's thread takes the container away and
    // hands it back.
    std::atomic<int> resized { 0 };
    auto resize = [editor, &resized] (int width, int height)
    {
        juce::MessageManager::callAsync ([editor, &resized, width, height]
        {
            // getEditor() may return null while the container is detached; the resize is then
            // skipped but still counted.
            if (auto* shown = editor->getEditor())
                shown->setSize (width, height);

            resized.fetch_add (1);
        });
    };

    int posted = 0;

    for (int n = 0; n < 40; ++n)
    {
        // Sizes stay within 700–706 by 340–344.
        resize (700 + n % 7, 340 + n % 5);
        ++posted;

        // Every fourth pass (n = 3, 7, …) the container is swapped out and back.
        if (n % 4 == 3)
        {
            EXPECT_EQ (editor->SetViewContainer (nullptr), AAXResult::success);
            EXPECT_EQ (editor->SetViewContainer (containerUnknown), AAXResult::success);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    // 720 by 360 lies outside the loop's range, so its entry in the log can only come from this
    // last resize.
    resize (720, 360);
    ++posted;

    for (int wait = 0; wait < 500 && resized.load() < posted; ++wait)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    ASSERT_EQ (resized.load(), posted);

    // The last size reached the container, height first.
    const auto calls = instance.host.log.callsTo ("viewContainer");
    // The size is logged height first; it must appear and be the container's last call, so no
    // later swap reported an older size.
    EXPECT_NE (std::find (calls.begin(), calls.end(), "viewContainer.op6({360,720})"), calls.end());
    EXPECT_EQ (calls.back(), "viewContainer.op6({360,720})");
    // The container's stored size must match the last resize too.
    EXPECT_EQ (container.viewSize.height, 360.0f);
    EXPECT_EQ (container.viewSize.width, 720.0f);

    EXPECT_EQ (editor->SetViewContainer (nullptr), AAXResult::success);
    EXPECT_EQ (editor->Uninitialize(), AAXResult::success);
    EXPECT_EQ (editor->Release(), 0u);
}
