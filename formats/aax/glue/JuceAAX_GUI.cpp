#include "JuceAAX_GUI.h"

#include "JuceAAX_Processor.h"

#include "formats/aax/base/AAX_CEffectParameters.h"
#include "formats/aax/platform/AAX_IACFEffectParameters.h"
#include "formats/aax/platform/AAX_ResultCodes.h"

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

// The processor parameter index an identifier stands for, or -1.
int parameterIndexOf (AAX_CParamID id)
{
    if (id == nullptr || id[0] == '\0' || std::strlen (id) > 9)
        return -1;

    int index = 0;

    for (const char* digit = id; *digit != '\0'; ++digit)
    {
        if (*digit < '0' || *digit > '9')
            return -1;

        index = index * 10 + (*digit - '0');
    }

    return index;
}
} // namespace

JuceAAX_GUI::JuceAAX_GUI() = default;

JuceAAX_GUI::~JuceAAX_GUI()
{
    DeleteViewContainer();
    editor.reset();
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

JuceAAX_Processor* JuceAAX_GUI::getProcessorWrapper() const
{
    return dynamic_cast<JuceAAX_Processor*> (GetEffectParameters());
}

void JuceAAX_GUI::CreateViewContents()
{
    if (editor != nullptr)
        return;

    if (auto* wrapper = getProcessorWrapper())
        editor.reset (wrapper->getPluginInstance().createEditorIfNeeded());
}

void JuceAAX_GUI::CreateViewContainer()
{
    // Attaching needs an editor and a native view of the host's.
    if (editor == nullptr || GetViewContainerType() != 1 || GetViewContainerPtr() == nullptr)
        return;
}

void JuceAAX_GUI::DeleteViewContainer()
{
}

AAX_Result JuceAAX_GUI::GetViewSize (AAX_Point* outSize)
{
    if (editor == nullptr)
        return AAXResult::hostObjectMissing;

    if (outSize != nullptr)
    {
        outSize->height = (float) editor->getHeight();
        outSize->width = (float) editor->getWidth();
    }

    return AAXResult::success;
}

AAX_Result JuceAAX_GUI::ParameterUpdated (AAX_CParamID)
{
    // The editor follows the parameters on its own timer.
    return AAXResult::success;
}

AAX_Result JuceAAX_GUI::SetControlHighlightInfo (AAX_CParamID id, AAX_CBoolean highlighted, acfSInt32 colour)
{
    if (editor == nullptr)
        return AAXResult::hostObjectMissing;

    if (id != nullptr && std::strcmp (id, AAX_CEffectParameters::masterBypassID) == 0)
        return AAXResult::success;

    juce::AudioProcessorEditor::ParameterControlHighlightInfo info;
    info.parameterIndex = parameterIndexOf (id);
    info.isHighlighted = highlighted != 0;
    info.suggestedColour = highlightColourOf (colour);
    editor->setControlHighlight (info);
    return AAXResult::success;
}
} // namespace AAXClasses
