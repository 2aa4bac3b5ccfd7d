// The plug-in's message thread and the editor's window in a host's, which
// every glue shares, driven through the VST2 wrapper as a Linux host drives
// it: the rectangle (effEditGetRect), the host's X window (effEditOpen), idle
// calls from the host's thread (effEditIdle) and effEditClose, with a small
// test editor in a real X window. Needs an X display (CI runs it under Xvfb).

#include "TestEditorProcessor.h"

#include "HostWindow.h"
#include "Vst2Host.h"
#include "formats/common/JuceLibraryReference.h"
#include "formats/common/PluginMessageThread.h"
#include "formats/common/X11ServerConnection.h"
#include "formats/vst2/glue/JuceVSTWrapper.h"
#include "tests/support/EditorHostSteps.h"
#include "tests/support/HostWindowTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace EditorWindowTests;
using namespace EditorHostSteps;

namespace
{
bool nextHasEditor = true;

// The entry a plug-in library would export, around the test processor.
AEffect* testEntry (audioMasterCallback audioMaster)
{
    if (audioMaster (nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;

    auto reference = std::make_unique<JuceLibraryReference>();
    auto processor = std::make_unique<TestEditorProcessor>();
    processor->withEditor = nextHasEditor;
    return (new JuceVSTWrapper (audioMaster, std::move (processor), std::move (reference)))->getAeffect();
}

std::unique_ptr<Vst2Instance> createInstance (bool withEditor = true)
{
    nextHasEditor = withEditor;
    std::string error;
    auto instance = Vst2Instance::create (testEntry, "test processor", error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

JuceVSTWrapper& wrapperOf (Vst2Instance& instance)
{
    return *static_cast<JuceVSTWrapper*> (static_cast<AudioEffect*> (instance.getEffect()->object));
}

// What the test editor shows, read as a host thread would: holding the role.
double shownValue (Vst2Instance& instance)
{
    const PluginMessageThread::ScopedRole role;
    auto* editor = dynamic_cast<TestEditor*> (wrapperOf (instance).getProcessorEditor());
    return editor != nullptr ? editor->getShownValue() : -1.0;
}

class EditorWindow : public HostWindowTest
{
protected:
    EditorWindow() : HostWindowTest (TestEditor::width, TestEditor::height) {}

    void SetUp() override
    {
        HostWindowTest::SetUp();
        callbacksWithoutTheRole = 0;
    }

    void TearDown() override
    {
        HostWindowTest::TearDown();
        EXPECT_EQ (callbacksWithoutTheRole.load(), 0) << "an editor callback ran on a thread without the role";
        EXPECT_EQ (liveEditors.load(), 0);
        EXPECT_FALSE (PluginMessageThread::isRunning());
    }
};
} // namespace

TEST_F (EditorWindow, OpensAChildWindowOfTheEditorsSizeAndClosesIt)
{
    auto plugin = createInstance();
    EXPECT_EQ (plugin->getEffect()->flags & effFlagsHasEditor, effFlagsHasEditor);

    int width = 0, height = 0;
    ASSERT_TRUE (plugin->getEditorSize (width, height));
    EXPECT_EQ (width, TestEditor::width);
    EXPECT_EQ (height, TestEditor::height);

    ERect* rect = nullptr;
    plugin->dispatch (effEditGetRect, 0, 0, &rect);
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->top, 0);
    EXPECT_EQ (rect->left, 0);

    ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));

    // The child exists on the server as soon as the opcode returns.
    const auto children = host->getChildren();
    ASSERT_EQ (children.size(), 1u);
    EXPECT_EQ (children[0].x, 0);
    EXPECT_EQ (children[0].y, 0);
    EXPECT_EQ (children[0].width, TestEditor::width);
    EXPECT_EQ (children[0].height, TestEditor::height);
    EXPECT_TRUE (children[0].mapped);
    EXPECT_EQ (children[0].id, wrapperOf (*plugin).getEditorWindow().getEditorWindow());

    // Idle calls paint it. The plug-in keeps its editor alive itself, so it
    // never asks the host for idle calls (audioMasterNeedIdle).
    EXPECT_GE (stepsUntil ([] { return paints.load() > 0; }, plugin.get()), 0);
    EXPECT_EQ (plugin->countCalls (audioMasterNeedIdle), 0);

    EXPECT_EQ (plugin->dispatch (effEditClose), 0);
    EXPECT_TRUE (host->getChildren().empty());
    EXPECT_EQ (liveEditors.load(), 0);
}

TEST_F (EditorWindow, WithoutAnEditorOrWithoutTheFrameworkTheOpcodesDecline)
{
    auto declines = [&] (Vst2Instance& plugin)
    {
        ERect* rect = nullptr;
        EXPECT_EQ (plugin.dispatch (effEditGetRect, 0, 0, &rect), 0);
        EXPECT_EQ (rect, nullptr);
        EXPECT_EQ (plugin.dispatch (effEditOpen, 0, 0, host->getIdAsPointer()), 0);
        EXPECT_EQ (plugin.dispatch (effEditIdle), 0);
        EXPECT_EQ (plugin.dispatch (effEditClose), 0);
        EXPECT_TRUE (host->getChildren().empty());
        EXPECT_EQ (liveEditors.load(), 0);
    };

    auto withoutEditor = createInstance (false);
    EXPECT_EQ (withoutEditor->getEffect()->flags & effFlagsHasEditor, 0);
    declines (*withoutEditor);
    withoutEditor.reset();

    // A wrapper made without the framework initialised (as tests and fuzzers
    // make them, not the plug-in's entry) announces the editor but shows none.
    ASSERT_EQ (juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    std::string error;
    auto withoutFramework = Vst2Instance::create ([] (audioMasterCallback audioMaster)
    {
        return (new JuceVSTWrapper (audioMaster, std::make_unique<TestEditorProcessor>()))->getAeffect();
    }, "test processor without the framework", error);
    ASSERT_NE (withoutFramework, nullptr) << error;
    declines (*withoutFramework);
}

TEST_F (EditorWindow, ReopensFiftyTimesWithoutLeakingWindowsOrColormaps)
{
    auto plugin = createInstance();

    for (int cycle = 0; cycle < 50; ++cycle)
    {
        ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer())) << cycle;

        const auto children = host->getChildren();
        ASSERT_EQ (children.size(), 1u) << cycle;
        const auto colormap = children[0].colormap;

        idleFor (20, { plugin.get() });
        plugin->closeEditor();

        ASSERT_TRUE (host->getChildren().empty()) << cycle;
        ASSERT_FALSE (host->windowExists (children[0].id)) << cycle;
        ASSERT_FALSE (colormap != 0 && host->colormapExists (colormap)) << cycle;
        ASSERT_EQ (liveEditors.load(), 0) << cycle;
    }

    const PluginMessageThread::ScopedRole role;
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
    EXPECT_EQ (juce::ComponentPeer::getNumPeers(), 0);
}

TEST_F (EditorWindow, HostAutomationShowsWithinAFewIdlesAndNothingGoesBack)
{
    auto plugin = createInstance();
    ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));
    idleFor (50, { plugin.get() });
    const auto before = host->capture();

    plugin->clearCalls();
    plugin->setParameter (0, 0.9f);

    int idles = 0;
    for (; idles < 20 && std::abs (shownValue (*plugin) - 0.9) > 1.0e-6; ++idles)
    {
        plugin->idleEditor();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    EXPECT_NEAR (shownValue (*plugin), 0.9, 1.0e-6);
    EXPECT_LT (idles, 10);

    idleFor (50, { plugin.get() });
    EXPECT_GT (differenceBetween (before, host->capture()), 0.5);

    // The editor followed without telling the host anything.
    EXPECT_EQ (plugin->countCalls (audioMasterAutomate), 0);
    EXPECT_EQ (plugin->countCalls (audioMasterBeginEdit), 0);
    EXPECT_EQ (plugin->countCalls (audioMasterEndEdit), 0);
}

TEST_F (EditorWindow, FollowsAutomationInAHostThatNeverCallsIdle)
{
    auto plugin = createInstance();
    ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));

    EXPECT_GE (stepsUntil ([] { return paints.load() > 0; }), 0);
    const auto before = host->capture();

    plugin->setParameter (0, 1.0f);
    EXPECT_GE (stepsUntil ([&] { return std::abs (shownValue (*plugin) - 1.0) < 1.0e-6; }), 0);
    EXPECT_GE (stepsUntil ([&] { return differenceBetween (before, host->capture()) > 0.5; }), 0);

    plugin->closeEditor();
}

TEST_F (EditorWindow, APointerDragReachesTheHostAsOneGesture)
{
    auto plugin = createInstance();
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));
    idleFor (50, { plugin.get() });
    plugin->clearCalls();

    const int y = TestEditor::sliderY + TestEditor::sliderHeight / 2;
    drag (*host, *plugin, { TestEditor::sliderX + 40, y }, { TestEditor::sliderX + 220, y });
    EXPECT_GE (stepsUntil ([&] { return plugin->countCalls (audioMasterEndEdit) > 0; }, plugin.get()), 0);

    expectOneGesture (plugin->getCalls(), 0);
    EXPECT_GT (plugin->getParameter (0), 0.5f);

    plugin->closeEditor();
}

// Xlib reads the events that arrive while the framework waits for a reply
// (here: where the pointer is) into its own queue; the connection then has
// nothing to read. The press must still be answered, with no later event to
// wake the loop.
TEST_F (EditorWindow, APressXlibReadWhileWaitingForAReplyIsAnsweredWithoutAnotherEvent)
{
    auto plugin = createInstance();
    ASSERT_TRUE (host->hasSyntheticInput()) << "the X server has no XTEST extension";
    ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));
    host->movePointer (TestEditor::sliderX + 220, TestEditor::sliderY + TestEditor::sliderHeight / 2);
    idleFor (50, { plugin.get() });
    plugin->clearCalls();

    {
        // Held throughout, so that no dispatch reads the press first.
        const PluginMessageThread::ScopedRole role;
        host->pressButton (true);   // synchronous: the server has passed it on
        juce::Desktop::getMousePosition();
    }

    EXPECT_GE (stepsUntil ([&] { return plugin->countCalls (audioMasterBeginEdit) > 0; }, plugin.get()), 0)
        << "the press waits in Xlib's queue";

    host->pressButton (false);
    EXPECT_GE (stepsUntil ([&] { return plugin->countCalls (audioMasterEndEdit) > 0; }, plugin.get()), 0);
    EXPECT_GT (plugin->getParameter (0), 0.5f);

    plugin->closeEditor();
}

TEST_F (EditorWindow, ClosingTheInstanceWithItsEditorOpen)
{
    auto plugin = createInstance();
    ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));
    idleFor (30, { plugin.get() });

    plugin->close();
    EXPECT_TRUE (host->getChildren().empty());
}

TEST_F (EditorWindow, TwoInstancesShowTwoEditorsSideBySide)
{
    std::string error;
    auto secondHost = HostWindow::create (TestEditor::width, TestEditor::height, error, 0, TestEditor::height + 20);
    ASSERT_NE (secondHost, nullptr) << error;

    auto first = createInstance(), second = createInstance();
    ASSERT_TRUE (first->openEditor (host->getIdAsPointer()));
    ASSERT_TRUE (second->openEditor (secondHost->getIdAsPointer()));
    EXPECT_EQ (host->getChildren().size(), 1u);
    EXPECT_EQ (secondHost->getChildren().size(), 1u);

    first->setParameter (0, 0.0f);
    second->setParameter (0, 1.0f);

    EXPECT_GE (stepsUntil ([&] { return shownValue (*first) < 1.0e-6 && shownValue (*second) > 1.0 - 1.0e-6; }, first.get()), 0);
    idleFor (60, { first.get(), second.get() });
    EXPECT_GT (differenceBetween (host->capture(), secondHost->capture()), 0.5);

    // One closes; the other goes on.
    first.reset();
    EXPECT_TRUE (host->getChildren().empty());
    EXPECT_TRUE (PluginMessageThread::isRunning());

    second->setParameter (0, 0.5f);
    EXPECT_GE (stepsUntil ([&] { return std::abs (shownValue (*second) - 0.5) < 1.0e-6; }, second.get()), 0);
    second->closeEditor();
    EXPECT_TRUE (secondHost->getChildren().empty());
}

TEST_F (EditorWindow, BadHostCallsAreAnsweredAndHarmless)
{
    auto plugin = createInstance();
    makeBadEditorCalls (*plugin, *host);
    EXPECT_EQ (liveEditors.load(), 1);

    // Opening into another window moves it there.
    std::string error;
    auto otherHost = HostWindow::create (TestEditor::width, TestEditor::height, error, 0, TestEditor::height + 20);
    ASSERT_NE (otherHost, nullptr) << error;
    ASSERT_TRUE (plugin->openEditor (otherHost->getIdAsPointer()));
    EXPECT_TRUE (host->getChildren().empty());
    EXPECT_EQ (otherHost->getChildren().size(), 1u);
    EXPECT_EQ (liveEditors.load(), 1);

    // A missing window while one is open leaves the open one alone.
    EXPECT_EQ (plugin->dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host->makeUnusedWindowId())), 0);
    EXPECT_EQ (otherHost->getChildren().size(), 1u);

    plugin->closeEditor();
    EXPECT_EQ (plugin->dispatch (effEditClose), 0);
    EXPECT_EQ (plugin->dispatch (effEditIdle), 0);
    EXPECT_TRUE (otherHost->getChildren().empty());
}

TEST_F (EditorWindow, AHostThatDestroysItsWindowFirstSeesNoErrorOfOursButItsOwn)
{
    std::string error;
    auto doomed = HostWindow::create (TestEditor::width, TestEditor::height, error, 0, TestEditor::height + 20);
    ASSERT_NE (doomed, nullptr) << error;

    auto survivor = createInstance(), victim = createInstance();
    ASSERT_TRUE (survivor->openEditor (host->getIdAsPointer()));
    ASSERT_TRUE (victim->openEditor (doomed->getIdAsPointer()));
    idleFor (30, { survivor.get(), victim.get() });

    // The host tears a window down, and the editor's with it, and goes on
    // idling before it closes that editor: the framework's requests about
    // the vanished window fail, out of the host's sight.
    const int droppedBefore = ScopedX11ErrorFilter::getNumDroppedErrors();
    doomed.reset();
    idleFor (100, { survivor.get(), victim.get() });
    victim->closeEditor();
    EXPECT_GT (ScopedX11ErrorFilter::getNumDroppedErrors(), droppedBefore);
    EXPECT_EQ (liveEditors.load(), 1);

    // The host's own errors still reach the host's handler.
    const int hostErrorsBefore = HostWindow::getNumErrors();
    host->destroyMissingWindow();
    EXPECT_EQ (HostWindow::getNumErrors(), hostErrorsBefore + 1);
    errorsBefore += 1;

    survivor->closeEditor();
}

TEST_F (EditorWindow, AnEditorThatChangesSizeAsksTheHostToFollow)
{
    auto plugin = createInstance();
    std::vector<std::pair<int, int>> requested;
    plugin->onSizeWindow = [&] (int w, int h)
    {
        requested.emplace_back (w, h);
        host->resize (w, h);
        return true;
    };

    ASSERT_TRUE (plugin->openEditor (host->getIdAsPointer()));

    {
        const PluginMessageThread::ScopedRole role;
        wrapperOf (*plugin).getProcessorEditor()->setSize (400, 250);
    }

    plugin->idleEditor();
    ASSERT_EQ (requested.size(), 1u);
    EXPECT_EQ (requested[0], std::make_pair (400, 250));

    int width = 0, height = 0;
    ASSERT_TRUE (plugin->getEditorSize (width, height));
    EXPECT_EQ (width, 400);
    EXPECT_EQ (height, 250);

    // A host that cannot resize its window is not asked to.
    plugin->canSizeWindow = false;
    {
        const PluginMessageThread::ScopedRole role;
        wrapperOf (*plugin).getProcessorEditor()->setSize (300, 150);
    }
    plugin->idleEditor();
    EXPECT_EQ (requested.size(), 1u);
    EXPECT_EQ (plugin->countCalls (audioMasterSizeWindow), 1);

    plugin->closeEditor();
}
