#include "JuceAAX_GUI.h"

#include "JuceAAX_Processor.h"

#include "formats/aax/base/AAX_CEffectParameters.h"
#include "formats/aax/base/AAX_VViewContainer.h"
#include "formats/aax/platform/AAX_IACFEffectParameters.h"
#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/common/EntryBarrier.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace AAXClasses
{
namespace
{
// The host's highlight colour codes 0 to 3, and the one for any other code.
juce::Colour highlightColourOf (acfSInt32 code)
{
    switch (code)
    {
        case 0: return juce::Colours::yellow;
        case 1: return juce::Colours::blue;
        case 2: return juce::Colours::red;
        case 3: return juce::Colours::green;
        default: return juce::Colours::black;
    }
}
} // namespace

//==============================================================================
// The embedded editor's link to the host's view container: its size, and
// the mouse on controls that stand for a parameter, identified as the
// effect identifies them (the index as decimal text). Runs on the thread
// that holds the message-thread role.
class JuceAAX_GUI::ContainerLink final : private juce::MouseListener,
                                         private juce::ComponentListener
{
public:
    ContainerLink (JuceAAX_GUI& ownerToUse, juce::AudioProcessorEditor& editorToUse)
        : owner (ownerToUse), editor (editorToUse)
    {
        editor.addMouseListener (this, true);
        editor.addComponentListener (this);
        sendSize();
    }

    ~ContainerLink() override
    {
        editor.removeComponentListener (this);
        editor.removeMouseListener (this);
    }

private:
    using Handler = AAX_Result (AAX_IViewContainer::*) (AAX_CParamID, acfUInt32);

    void sendSize()
    {
        if (auto* container = owner.GetViewContainer())
        {
            AAX_Point size { (float) editor.getHeight(), (float) editor.getWidth() };
            container->SetViewSize (size);
        }
    }

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            sendSize();
    }

    void mouseDown (const juce::MouseEvent& e) override   { forward (e, &AAX_IViewContainer::HandleParameterMouseDown); }
    void mouseDrag (const juce::MouseEvent& e) override   { forward (e, &AAX_IViewContainer::HandleParameterMouseDrag); }
    void mouseUp (const juce::MouseEvent& e) override     { forward (e, &AAX_IViewContainer::HandleParameterMouseUp); }

    // The host's answer is not waited on: the control handles the mouse as it always does.
    void forward (const juce::MouseEvent& e, Handler handler)
    {
        auto* container = owner.GetViewContainer();

        if (container == nullptr || e.eventComponent == nullptr)
            return;

        const int index = editor.getControlParameterIndex (*e.eventComponent);

        if (index < 0)
            return;

        acfUInt32 modifiers = 0;

        if (container->GetModifiers (&modifiers) != AAXResult::success)
            modifiers = 0;

        char id[12];
        std::snprintf (id, sizeof (id), "%d", index);
        (container->*handler) (id, modifiers);
    }

    JuceAAX_GUI& owner;
    juce::AudioProcessorEditor& editor;
};

//==============================================================================
JuceAAX_GUI::JuceAAX_GUI() = default;

JuceAAX_GUI::~JuceAAX_GUI()
{
    // Before the base's destructor releases the instance, whose processor the editor shows.
    releaseEditor();
}

IACFUnknown* JuceAAX_GUI::Create()
{
    return callAnsweringOnFailure<IACFUnknown*> (nullptr, [] { return static_cast<AAX_IACFEffectGUI*> (new JuceAAX_GUI()); });
}

AAX_Result JuceAAX_GUI::Uninitialize()
{
    releaseEditor();
    return AAX_CEffectGUI::Uninitialize();
}

AAX_Result JuceAAX_GUI::SetViewContainer (IACFUnknown* container)
{
    // The base answers success whether it attaches or detaches; a failure
    // leaves the editor out of the container and answers the same.
    return callAnsweringOnFailure (AAXResult::success, [&]
    {
        const PluginMessageThread::ScopedRole role;
        return AAX_CEffectGUI::SetViewContainer (container);
    });
}

JuceAAX_Processor* JuceAAX_GUI::getProcessorWrapper() const
{
    return dynamic_cast<JuceAAX_Processor*> (GetEffectParameters());
}

//==============================================================================
// With the role held (or taking it): false when there is no editor to make.
bool JuceAAX_GUI::makeEditorIfNeeded()
{
    if (editor != nullptr)
        return true;

    auto* wrapper = getProcessorWrapper();

    if (wrapper == nullptr)
        return false;

    auto& processor = wrapper->getPluginInstance();

    if (! processor.hasEditor())
        return false;

    if (messageThread == nullptr)
        messageThread = std::make_unique<PluginMessageThread>();

    const PluginMessageThread::ScopedRole role;

    // An instance has one editor: a second editor object of the same
    // instance would share it, and each would delete it.
    if (processor.getActiveEditor() != nullptr)
        return false;

    EditorWindowEmbedding::prepareDisplay();
    editor.reset (processor.createEditorIfNeeded());
    return editor != nullptr;
}

void JuceAAX_GUI::deleteEditor()
{
    if (editor == nullptr)
        return;

    const PluginMessageThread::ScopedRole role;

    containerLink.reset();
    editorWindow.remove();
    editor->processor.editorBeingDeleted (editor.get());
    // A host closing the view from a call the editor made to it returns
    // into the editor's code: it goes once that returns.
    PluginMessageThread::releaseAfterDispatch (std::shared_ptr<juce::AudioProcessorEditor> (std::move (editor)));
}

void JuceAAX_GUI::releaseEditor()
{
    // Nothing may unwind into the host.
    callIgnoringFailure ([this]
    {
        deleteEditor();

        // Whoever stops the private thread is the message thread afterwards:
        // the instance, released next, goes on the host's thread.
        messageThread.reset();
    });
}

//==============================================================================
void JuceAAX_GUI::CreateViewContents()
{
    // On failure no editor; the host's calls answer accordingly.
    callIgnoringFailure ([this] { makeEditorIfNeeded(); });
}

void JuceAAX_GUI::CreateViewContainer()
{
    // On failure the editor stays out of the host's window.
    callIgnoringFailure ([this]
    {
        // The host's answers are read before anything is made: a container
        // that names no window of ours to use leaves the editor out of any.
        const bool isWindow = GetViewContainerType() == AAXViewContainerType::x11Window;
        const auto window = isWindow ? static_cast<unsigned long> (reinterpret_cast<std::uintptr_t> (GetViewContainerPtr())) : 0ul;

        const PluginMessageThread::ScopedRole role;

        containerLink.reset();

        if (window == 0 || ! EditorWindowEmbedding::windowExists (window) || ! makeEditorIfNeeded())
        {
            editorWindow.remove();
            return;
        }

        if (editorWindow.embed (*editor, window))
            containerLink = std::make_unique<ContainerLink> (*this, *editor);
    });
}

void JuceAAX_GUI::DeleteViewContainer()
{
    callIgnoringFailure ([this] { deleteEditor(); });
}

AAX_Result JuceAAX_GUI::GetViewSize (AAX_Point* outSize)
{
    // On failure there is no editor to measure.
    return callAnsweringOnFailure (AAXResult::hostObjectMissing, [&]
    {
        const PluginMessageThread::ScopedRole role;

        if (! makeEditorIfNeeded())
            return AAXResult::hostObjectMissing;

        if (outSize != nullptr)
        {
            outSize->height = (float) editor->getHeight();
            outSize->width = (float) editor->getWidth();
        }

        return AAXResult::success;
    });
}

AAX_Result JuceAAX_GUI::ParameterUpdated (AAX_CParamID)
{
    return AAXResult::success;
}

AAX_Result JuceAAX_GUI::SetControlHighlightInfo (AAX_CParamID id, AAX_CBoolean highlighted, acfSInt32 colour)
{
    // On failure the editor could not be told, as when there is none.
    return callAnsweringOnFailure (AAXResult::hostObjectMissing, [&]
    {
        const PluginMessageThread::ScopedRole role;

        if (editor == nullptr)
            return AAXResult::hostObjectMissing;

        if (id != nullptr && std::strcmp (id, AAX_CEffectParameters::masterBypassID) == 0)
            return AAXResult::success;

        juce::AudioProcessorEditor::ParameterControlHighlightInfo info;
        auto* wrapper = getProcessorWrapper();
        info.parameterIndex = wrapper != nullptr ? wrapper->parameterIndexOf (id) : -1;
        info.isHighlighted = highlighted != 0;
        info.suggestedColour = highlightColourOf (colour);
        editor->setControlHighlight (info);
        return AAXResult::success;
    });
}
} // namespace AAXClasses
