#pragma once

// The AAX glue's editor object: it makes the processor's editor for the
// instance's effect (found through the host's effect-parameters object),
// reports its size, and shows it inside the host's view container: on Linux
// the container names an X11 window of the host's, of which the editor's
// window becomes a child (EditorWindowEmbedding).
//
// Lifecycle: Initialize makes the editor; SetViewContainer with a container
// embeds it (making it again when a detach deleted it), with null takes it
// out and deletes it; Uninitialize, and the destructor, delete it before the
// base lets go of the instance whose processor it shows.
//
// While embedded, the container hears the editor's size (on attaching and on
// every resize), and of every press, drag and release on a control that
// stands for a parameter, with the host's modifier keys: the host may offer
// its own handling of them (automation menus and the like).
//
// Threads: the host calls from its user-interface thread, which holds the
// message-thread role (PluginMessageThread::ScopedRole) for every call that
// touches the editor. An AAX host has no idle call: from the first editor on,
// until Uninitialize, the plug-in's own message thread keeps the editor
// running between the host's calls. The host's parameter updates reach the
// editor through the processor, which the editor reads on its timer.

#include "formats/aax/base/AAX_CEffectGUI.h"
#include "formats/common/EditorWindowEmbedding.h"
#include "formats/common/PluginMessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace AAXClasses
{
class JuceAAX_Processor;

class JuceAAX_GUI final : public AAX_CEffectGUI
{
public:
    JuceAAX_GUI();
    ~JuceAAX_GUI() override;

    // The editor creation procedure: a new object with count 0, or null.
    static IACFUnknown* Create();

    // The editor leaves the host's window and is deleted, then the base lets
    // go of the host's objects and of the instance.
    AAX_Result Uninitialize() override;

    // As the base, with the message-thread role held throughout: the
    // editor's mouse handlers use the container from the plug-in's message
    // thread, so it changes only while they cannot run.
    AAX_Result SetViewContainer (IACFUnknown* container) override;

    // The editor's height and width, the editor made first when a detach
    // deleted it; -20004 when there is none to make (no instance of ours, or
    // another editor object shows this instance's editor already).
    AAX_Result GetViewSize (AAX_Point* outSize) override;

    // The editor reads the parameters on its own timer: nothing to do.
    AAX_Result ParameterUpdated (AAX_CParamID id) override;

    // Passes a highlight to the editor: -20004 without one; the master bypass
    // has no control of its own and is ignored.
    AAX_Result SetControlHighlightInfo (AAX_CParamID id, AAX_CBoolean highlighted, acfSInt32 colour) override;

    // For the thread that holds the message-thread role: the editor while it
    // exists, else null, and its window.
    juce::AudioProcessorEditor* getEditor() const noexcept            { return editor.get(); }
    const EditorWindowEmbedding& getEditorWindow() const noexcept     { return editorWindow; }

protected:
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

private:
    class ContainerLink;

    JuceAAX_Processor* getProcessorWrapper() const;
    bool makeEditorIfNeeded();
    void deleteEditor();
    void releaseEditor();

    // The private message thread runs from the first editor until Uninitialize.
    std::unique_ptr<PluginMessageThread> messageThread;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    EditorWindowEmbedding editorWindow;
    std::unique_ptr<ContainerLink> containerLink;   // while the editor is embedded

    JUCE_DECLARE_NON_COPYABLE (JuceAAX_GUI)
};
} // namespace AAXClasses
