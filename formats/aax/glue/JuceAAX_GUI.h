#pragma once

// The AAX glue's editor object: it makes the processor's editor for the
// instance's effect (found through the host's effect-parameters object),
// reports its size, and attaches it to the host's view container and
// detaches it again.

#include "formats/aax/base/AAX_CEffectGUI.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace AAXClasses
{
class JuceAAX_Processor;

class JuceAAX_GUI final : public AAX_CEffectGUI
{
public:
    // Main thread (the host's user-interface thread), like every operation here.
    JuceAAX_GUI();
    ~JuceAAX_GUI() override;

    // The editor creation procedure: a new object with count 0, or null.
    static IACFUnknown* Create();

    // The editor's height and width; -20004 without an editor.
    AAX_Result GetViewSize (AAX_Point* outSize) override;

    AAX_Result ParameterUpdated (AAX_CParamID id) override;

    // Passes a highlight to the editor: -20004 without one; the master bypass
    // has no control of its own and is ignored.
    AAX_Result SetControlHighlightInfo (AAX_CParamID id, AAX_CBoolean highlighted, acfSInt32 colour) override;

    juce::AudioProcessorEditor* getEditor() const noexcept   { return editor.get(); }

protected:
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

private:
    JuceAAX_Processor* getProcessorWrapper() const;

    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (JuceAAX_GUI)
};
} // namespace AAXClasses
