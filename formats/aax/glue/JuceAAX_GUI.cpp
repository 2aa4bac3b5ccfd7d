#include "JuceAAX_GUI.h"

#include "JuceAAX_Processor.h"

#include "formats/aax/base/AAX_CEffectParameters.h"
#include "formats/aax/platform/AAX_IACFEffectParameters.h"
#include "formats/aax/platform/AAX_ResultCodes.h"

#include <cstdint>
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

JuceAAX_GUI::JuceAAX_GUI() = default;

JuceAAX_GUI::~JuceAAX_GUI()
{
    // Before the base's destructor releases the instance, whose processor the editor shows.
    releaseEditor();
}

IACFUnknown* JuceAAX_GUI::Create()
{
    try
    {
        return static_cast<AAX_IACFEffectGUI*> (new JuceAAX_GUI());
    }
    catch (...)
    {
        return nullptr;
    }
}

AAX_Result JuceAAX_GUI::Uninitialize()
{
    releaseEditor();
    return AAX_CEffectGUI::Uninitialize();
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

    editorWindow.remove();
    editor->processor.editorBeingDeleted (editor.get());
    editor.reset();
}

void JuceAAX_GUI::releaseEditor()
{
    try
    {
        deleteEditor();

        // Whoever stops the private thread is the message thread afterwards:
        // the instance, released next, goes on the host's thread.
        messageThread.reset();
    }
    catch (...)
    {
        // Nothing may unwind into the host.
    }
}

//==============================================================================
void JuceAAX_GUI::CreateViewContents()
{
    try
    {
        makeEditorIfNeeded();
    }
    catch (...)
    {
        // No editor; the host's calls answer accordingly.
    }
}

void JuceAAX_GUI::CreateViewContainer()
{
    try
    {
        // The host's answers are read before anything is made: a container
        // that names no window of ours to use leaves the editor out of any.
        const bool isWindow = GetViewContainerType() == AAXViewContainerType::x11Window;
        const auto window = isWindow ? static_cast<unsigned long> (reinterpret_cast<std::uintptr_t> (GetViewContainerPtr())) : 0ul;

        const PluginMessageThread::ScopedRole role;

        if (window == 0 || ! EditorWindowEmbedding::windowExists (window) || ! makeEditorIfNeeded())
        {
            editorWindow.remove();
            return;
        }

        editorWindow.embed (*editor, window);
    }
    catch (...)
    {
        // The editor stays out of the host's window.
    }
}

void JuceAAX_GUI::DeleteViewContainer()
{
    try
    {
        deleteEditor();
    }
    catch (...)
    {
    }
}

AAX_Result JuceAAX_GUI::GetViewSize (AAX_Point* outSize)
{
    try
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
    }
    catch (...)
    {
        return AAXResult::hostObjectMissing;
    }
}

AAX_Result JuceAAX_GUI::ParameterUpdated (AAX_CParamID)
{
    return AAXResult::success;
}

AAX_Result JuceAAX_GUI::SetControlHighlightInfo (AAX_CParamID id, AAX_CBoolean highlighted, acfSInt32 colour)
{
    try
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
    }
    catch (...)
    {
        return AAXResult::hostObjectMissing;
    }
}
} // namespace AAXClasses
