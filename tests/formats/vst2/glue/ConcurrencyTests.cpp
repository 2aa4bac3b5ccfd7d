// The VST2 wrapper under the threads a host runs at once: the audio thread
// in processReplacing, host automation through setParameter and its display
// texts, and the message thread exchanging state chunks (whose restore tells
// the host of every parameter); and with the editor open in a host's window,
// the host's GUI thread idling it while the plug-in's own message thread
// runs its timers. Run under ThreadSanitizer in CI.

#include "HostWindow.h"
#include "formats/common/JuceLibraryReference.h"
#include "formats/common/PluginCreation.h"
#include "formats/vst2/glue/JuceVSTWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Serves both as the prepared block size and as the length of each processing call in the first
// two tests.
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

// Global because the host callback is a plain function with no context. It is never reset, so it
// counts automation from every test in the run.
std::atomic<int> automatedByPlugin { 0 };

// Built once by an immediately invoked lambda and never changed, so every thread can read it
// through audioMasterGetTime without locking: playing at 120 BPM at quarter 8, with tempo and
// position marked valid.
const VstTimeInfo hostTime = []
{
    VstTimeInfo t {};
    t.sampleRate = sampleRate;
    t.tempo = 120.0;
    t.ppqPos = 8.0;
    t.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
    return t;
}();

// Answers from any thread; the transport never changes.
VstIntPtr host (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode)
    {
        case audioMasterVersion:  return kVstVersion;
        // Hands out the address of the shared constant, which stays valid for the whole run.
        case audioMasterGetTime:  return reinterpret_cast<VstIntPtr> (&hostTime);
        // Counts each parameter change the plug-in reports and acknowledges it.
        case audioMasterAutomate: automatedByPlugin.fetch_add (1); return 1;
        default:                  return 0;
    }
}
} // namespace

TEST (Vst2Concurrency, ProcessingAutomationAndChunksOnTheirOwnThreads)
{
    auto* wrapper = new JuceVSTWrapper (host, createPluginFilterOfType (juce::AudioProcessor::wrapperType_VST));
    AEffect* effect = wrapper->getAeffect();

    // Open, sample rate, block size, then resume, all before any thread starts calling in.
    effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    effect->dispatcher (effect, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    effect->dispatcher (effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, automations { 0 }, exchanges { 0 }, nonFinite { 0 };

    std::thread audio ([&]
    {
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        float* channels[] = { left.data(), right.data() };

        // After the stop, the loop keeps going until at least 20 blocks have been started, so a
        // slow machine still reaches the minimum.
        while (running.load() || blocks.load() < 20)
        {
            // n numbers the block so the sine runs on across calls: block 1 starts at sample 512,
            // whose phase is 512 × 0.03 = 15.36 radians.
            const int n = blocks.fetch_add (1);

            for (int i = 0; i < blockSize; ++i)
                left[(size_t) i] = right[(size_t) i] = 0.5f * std::sin ((float) (n * blockSize + i) * 0.03f);

            // In place: the same two channel pointers serve as input and output.
            effect->processReplacing (effect, channels, channels, blockSize);

            // Non-finite samples are counted in an atomic and checked once the thread is joined.
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i]))
                    nonFinite.fetch_add (1);
        }
    });

    std::thread automation ([&]
    {
        // A fixed seed repeats the values, though not their interleaving with the other threads.
        juce::Random random (17);
        char text[64] {};

        for (int n = 0; running.load() || n < 200; ++n)
        {
            // Cycles through every parameter, so each is automated in turn.
            const int index = n % effect->numParams;
            const float value = index == 18 ? 0.0f : random.nextFloat();   // Bypass stays off
            effect->setParameter (effect, index, value);
            (void) effect->getParameter (effect, index);
            // Reads the display text into the 64-byte buffer while the other threads run.
            effect->dispatcher (effect, effGetParamDisplay, index, 0, text, 0.0f);
            automations.fetch_add (1);
        }
    });

    std::thread message ([&]
    {
        for (int n = 0; running.load() || n < 20; ++n)
        {
            void* data = nullptr;
            const auto size = (VstInt32) effect->dispatcher (effect, effGetChunk, 0, 0, &data, 0.0f);
            // A failing ASSERT returns from this lambda only, ending the message thread's loop
            // while the test goes on.
            ASSERT_GT (size, 0);

            // The chunk is copied into memory the test owns before being set, so effSetChunk does
            // not read from the buffer the plug-in handed out.
            const std::vector<char> chunk (static_cast<const char*> (data), static_cast<const char*> (data) + size);
            effect->dispatcher (effect, effSetChunk, 0, size, const_cast<char*> (chunk.data()), 0.0f);
            exchanges.fetch_add (1);
        }
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (1000));
    running.store (false);
    automation.join();
    message.join();
    audio.join();

    // Suspend and close come only after every thread has been joined, so nothing calls in during
    // teardown.
    effect->dispatcher (effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);

    EXPECT_GT (blocks.load(), 20);
    EXPECT_GT (automations.load(), 200);
    EXPECT_GT (exchanges.load(), 20);
    EXPECT_GT (automatedByPlugin.load(), 0) << "a restored chunk tells the host of its parameters";
    EXPECT_EQ (nonFinite.load(), 0);
}

TEST (Vst2Concurrency, EditorOpenWhileTheHostProcessesAndAutomates)
{
    const char* display = std::getenv ("DISPLAY");

    if (display == nullptr || *display == 0)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    auto* wrapper = new JuceVSTWrapper (host, createPluginFilterOfType (juce::AudioProcessor::wrapperType_VST),
                                        std::make_unique<JuceLibraryReference>());
    AEffect* effect = wrapper->getAeffect();
    // The index and float argument are fixed at 0. That is why the sample rate, which travels in
    // the float, goes through the dispatcher directly.
    auto dispatch = [effect] (VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr)
    {
        return effect->dispatcher (effect, opcode, 0, value, ptr, 0.0f);
    };

    dispatch (effOpen);
    effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    dispatch (effSetBlockSize, blockSize);
    dispatch (effMainsChanged, 1);

    ERect* rect = nullptr;
    // The editor's rect sizes the host window from its right and bottom edges.
    ASSERT_EQ (dispatch (effEditGetRect, 0, &rect), 1);
    std::string error;
    auto window = HostWindow::create (rect->right, rect->bottom, error);
    ASSERT_NE (window, nullptr) << error;
    // A baseline, so only errors raised during this test are compared at the end.
    const int errorsBefore = HostWindow::getNumErrors();

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, automations { 0 };

    std::thread audio ([&]
    {
        std::vector<float> left ((size_t) blockSize, 0.1f), right ((size_t) blockSize, 0.1f);
        float* channels[] = { left.data(), right.data() };

        while (running.load())
        {
            effect->processReplacing (effect, channels, channels, blockSize);
            blocks.fetch_add (1);
            // The 2 ms pause per block here, and 1 ms per change in the automation thread, pace
            // both threads while the GUI thread works.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (23);

        for (int n = 0; running.load(); ++n)
        {
            const int index = n % effect->numParams;
            effect->setParameter (effect, index, index == 18 ? 0.0f : random.nextFloat());
            automations.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // The host's GUI thread: opens the editor, idles it every 10 ms, swaps
    // state chunks now and then, and closes and reopens it once.
    for (int round = 0; round < 2; ++round)
    {
        // The host window's id is handed over as the editor's parent.
        ASSERT_EQ (dispatch (effEditOpen, 0, window->getIdAsPointer()), 1);

        for (int n = 0; n < 40; ++n)
        {
            dispatch (effEditIdle);

            // n = 0, 10, 20 and 30: four chunk swaps per round, with the editor open.
            if (n % 10 == 0)
            {
                void* data = nullptr;
                const auto size = (VstInt32) dispatch (effGetChunk, 0, &data);
                const std::vector<char> chunk (static_cast<const char*> (data), static_cast<const char*> (data) + size);
                dispatch (effSetChunk, size, const_cast<char*> (chunk.data()));
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        // Exactly one child: in the second round this shows the first editor left the window when
        // it was closed.
        EXPECT_EQ (window->getChildren().size(), 1u);
        dispatch (effEditClose);
    }

    // Open once more and leave it to the plug-in's own thread for a while.
    ASSERT_EQ (dispatch (effEditOpen, 0, window->getIdAsPointer()), 1);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    running.store (false);
    automation.join();
    audio.join();

    dispatch (effMainsChanged, 0);
    dispatch (effClose);   // with the editor open

    // Closing the effect took the still-open editor out of the host window.
    EXPECT_TRUE (window->getChildren().empty());
    // Any window error reported since the baseline fails the test, printing the last one.
    EXPECT_EQ (HostWindow::getNumErrors(), errorsBefore) << HostWindow::getLastError();
    EXPECT_GT (blocks.load(), 20);
    EXPECT_GT (automations.load(), 200);
}

// The host changes the speaker arrangement and prepares again (a new block
// size) on its message thread while the audio thread processes long calls:
// the wrapper read its channel counts and copied into its scratch before
// taking the lock under which those change.
TEST (Vst2Concurrency, SpeakerAndBlockSizeChangesWhileProcessing)
{
    auto* wrapper = new JuceVSTWrapper (host, createPluginFilterOfType (juce::AudioProcessor::wrapperType_VST));
    AEffect* effect = wrapper->getAeffect();
    // Each call is 3000 samples, longer than any block size the message thread prepares (at most
    // 2048).
    constexpr int callLength = 3000;

    effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    effect->dispatcher (effect, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    effect->dispatcher (effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    std::atomic<bool> running { true };
    std::atomic<int> calls { 0 }, changes { 0 }, nonFinite { 0 };

    std::thread audio ([&]
    {
        std::vector<float> left ((size_t) callLength), right ((size_t) callLength);
        float* channels[] = { left.data(), right.data() };

        while (running.load() || calls.load() < 20)
        {
            const int n = calls.fetch_add (1);

            for (int i = 0; i < callLength; ++i)
                left[(size_t) i] = right[(size_t) i] = 0.5f * std::sin ((float) (n * callLength + i) * 0.03f);

            effect->processReplacing (effect, channels, channels, callLength);

            for (int i = 0; i < callLength; ++i)
                if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i]))
                    nonFinite.fetch_add (1);
        }
    });

    std::thread message ([&]
    {
        for (int n = 0; running.load() || n < 20; ++n)
        {
            // Even n asks for mono input with 1 channel, odd n for stereo with 2; the output is
            // always stereo.
            VstSpeakerArrangement in { n % 2 == 0 ? kSpeakerArrMono : kSpeakerArrStereo, n % 2 == 0 ? 1 : 2 };
            VstSpeakerArrangement out { kSpeakerArrStereo, 2 };
            // The input arrangement travels in the value argument as an integer, the output in the
            // pointer argument.
            effect->dispatcher (effect, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr> (&in), &out, 0.0f);

            // Suspend, change the block size and resume: a full re-prepare each round.
            effect->dispatcher (effect, effMainsChanged, 0, 0, nullptr, 0.0f);
            // n % 3 == 0 gives 2048; otherwise 64 is shifted by n % 4, so n = 1 gives 128, n = 2
            // gives 256 and n = 4 gives 64.
            effect->dispatcher (effect, effSetBlockSize, 0, n % 3 == 0 ? 2048 : 64 << (n % 4), nullptr, 0.0f);
            effect->dispatcher (effect, effMainsChanged, 0, 1, nullptr, 0.0f);
            changes.fetch_add (1);
        }
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (1000));
    running.store (false);
    message.join();
    audio.join();

    effect->dispatcher (effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);

    EXPECT_GT (calls.load(), 20);
    EXPECT_GT (changes.load(), 20);
    // The output must stay finite across every arrangement and block-size change.
    EXPECT_EQ (nonFinite.load(), 0);
}
