#pragma once

// The VST2 glue: one instance of the plug-in as a VST2 host sees it. Derives
// the VST2 base, owns one audio processor, and translates between the two:
// the host's buffers, transport, parameters, chunks and bypass on one side,
// the processor's blocks, play head, parameters, state and change
// notifications on the other; and it shows the processor's editor inside the
// host's window.

#include "formats/common/EditorWindowEmbedding.h"
#include "formats/common/JuceLibraryReference.h"
#include "formats/common/PluginMessageThread.h"
#include "formats/vst2/base/AudioEffectX.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class JuceVSTWrapper : public AudioEffectX,
                       private juce::AudioProcessorListener,
                       private juce::ComponentListener
{
public:
    // Message thread (the host's, inside the plug-in's entry). The library
    // reference, when given, is released after the processor is deleted.
    JuceVSTWrapper (audioMasterCallback hostCallback, std::unique_ptr<juce::AudioProcessor> processor,
                    std::unique_ptr<JuceLibraryReference> libraryReference = {});

    // Message thread, from effClose through the record's dispatcher. Closes
    // the editor first when it is still open.
    ~JuceVSTWrapper() override;

    juce::AudioProcessor& getProcessor() const noexcept { return *processor; }

    // Any thread: takes the editor opcodes, passes the rest to the base.
    VstIntPtr dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Message thread. Closes the editor first when it is still open.
    void close() override;
    void suspend() override;
    void resume() override;

    // Audio thread.
    void processReplacing (float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processDoubleReplacing (double** inputs, double** outputs, VstInt32 sampleFrames) override;

    // Any thread (host automation may come from the audio thread).
    void setParameter (VstInt32 index, float value) override;
    float getParameter (VstInt32 index) override;

    // Message thread.
    VstInt32 getProgram() override;
    void setProgram (VstInt32 program) override;
    void setProgramName (char* name) override;
    void getProgramName (char* name) override;
    void getParameterLabel (VstInt32 index, char* label) override;
    void getParameterDisplay (VstInt32 index, char* text) override;
    void getParameterName (VstInt32 index, char* text) override;
    VstInt32 getChunk (void** data, bool isPreset) override;
    VstInt32 setChunk (void* data, VstInt32 byteSize, bool isPreset) override;

    bool canParameterBeAutomated (VstInt32 index) override;
    bool string2parameter (VstInt32 index, char* text) override;
    bool getProgramNameIndexed (VstInt32 category, VstInt32 index, char* text) override;
    bool getInputProperties (VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties (VstInt32 index, VstPinProperties* properties) override;
    bool setSpeakerArrangement (VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) override;
    bool getSpeakerArrangement (VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput) override;
    bool setBypass (bool onOff) override;
    bool setProcessPrecision (VstInt32 precision) override;
    VstInt32 processEvents (VstEvents* events) override;
    VstInt32 startProcess() override;
    VstInt32 stopProcess() override;
    VstInt32 getGetTailSize() override;
    bool getEffectName (char* name) override;
    bool getVendorString (char* text) override;
    bool getProductString (char* text) override;
    VstInt32 getVendorVersion() override;
    VstIntPtr vendorSpecific (VstInt32 arg1, VstIntPtr arg2, void* ptrArg, float floatArg) override;
    VstInt32 canDo (char* text) override;
    VstPlugCategory getPlugCategory() override;

    // The host's GUI thread, inside an editor opcode, or the private message
    // thread: the editor while it exists, else null.
    juce::AudioProcessorEditor* getProcessorEditor() const noexcept { return processorEditor.get(); }
    const EditorWindowEmbedding& getEditorWindow() const noexcept { return editorWindow; }

private:
    class HostPlayHead;

    // The editor opcodes, on the host's GUI thread, which holds the
    // message-thread role for each of them.
    VstIntPtr dispatchEditorOpcode (VstInt32 opcode, void* ptr);
    VstIntPtr getEditorRect (ERect** rect);
    VstIntPtr openEditor (void* parentWindow);
    void closeEditor();
    juce::AudioProcessorEditor* createEditorIfNeeded();
    void passEditorSizeToHost();
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::AudioProcessorParameter* getParameterObject (VstInt32 index) const noexcept;
    void prepareBuffers (int maxBlockSize);
    void processSubBlock (float** inputs, float** outputs, int offset, int numSamples);
    void updateSpeakerArrangements();

    // Changes made inside the processor (state restore, parameter side
    // effects, later the editor) reach the host from here.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    std::unique_ptr<JuceLibraryReference> libraryReference;   // declared first: outlives the processor
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<HostPlayHead> playHead;

    juce::AudioBuffer<float> scratch;   // the host's channels while the processor works on them
    juce::MidiBuffer midi;
    juce::MemoryBlock chunk;            // kept alive until the next effGetChunk

    VstSpeakerArrangement* inputArrangement = nullptr;
    VstSpeakerArrangement* outputArrangement = nullptr;

    std::atomic<bool> hostBypassed { false };
    bool resumed = false;

    // The editor and its window. Touched only by the thread that holds the
    // message-thread role. The private message thread runs from the first
    // editor on until the instance closes.
    std::unique_ptr<PluginMessageThread> messageThread;
    std::unique_ptr<juce::AudioProcessorEditor> processorEditor;
    EditorWindowEmbedding editorWindow;
    ERect editorRect {};
    bool editorSizeChanged = false;

    JUCE_DECLARE_NON_COPYABLE (JuceVSTWrapper)
};
