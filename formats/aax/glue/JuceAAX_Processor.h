#pragma once

// The AAX glue: one instance of the plug-in as an AAX host sees it. Derives
// the effect-parameters base and owns one audio processor. Its parameters
// are the master bypass ("MasterBypassID") and then one per processor
// parameter, identified by its index as decimal text; names, defaults, texts
// and values come from the processor's parameters. The host's updates reach
// the processor; changes made inside the processor (state restore, Sync
// re-applying Rate, the editor) reach the host as requests, with touch and
// release for gestures. Beside the base's controls chunk 'elck' it keeps the
// processor's state in the chunk 'juce'.
//
// Audio: the processing procedure finds the instance through the render
// context's instance data (which ResetFieldData fills) and runs processBlock
// under the processor's callback lock with denormals flushed, in pieces of
// at most preparedBlockSize frames, or the framework's bypassed variant while
// the master bypass packet says so. The play head reads the host's transport.
//
// Every call a host makes answers within the entry barrier: whatever is
// thrown below it (out of memory, above all) answers 0x8000FFFF.

#include "formats/aax/base/AAX_CEffectParameters.h"
#include "formats/common/JuceLibraryReference.h"
#include "formats/common/PreparedBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace AAXClasses
{
class JuceAAX_Processor final : public AAX_CEffectParameters,
                                private juce::AudioProcessorListener
{
public:
    // Main thread (the host's, through the creation procedure).
    JuceAAX_Processor();

    // Main thread, from the last Release.
    ~JuceAAX_Processor() override;

    // The effect-parameters creation procedure: a new instance with count 0,
    // or null when it cannot be made. Main thread.
    static IACFUnknown* Create();

    // The processing procedure, on the host's audio thread: every instance in [begin, end).
    static void algorithmProcessProc (void* const* instancesBegin, void* const* instancesEnd);

    juce::AudioProcessor& getPluginInstance() const noexcept   { return *processor; }

    // The processor parameter an identifier names (its index as decimal
    // text, nothing else), or -1.
    int parameterIndexOf (AAX_CParamID id) const;

    // Main thread. An editor of the instance runs on the plug-in's message
    // thread and reaches the parameters, and through them the host, from
    // there: they are made and taken apart while it waits (holding the
    // message-thread role).
    AAX_Result Initialize (IACFUnknown* host) override;
    AAX_Result Uninitialize() override;

    // Main thread, inside Initialize: the parameters, the bypass packet, and
    // the processor prepared for the host's rate and stem formats.
    AAX_Result EffectInit() override;

    // Main thread. The host's notifications: passed to the base.
    AAX_Result NotificationReceived (AAX_CTypeID type, const void* data, acfUInt32 size) override;

    // The host's threads: a processor parameter's identifier goes to the
    // processor, anything else to the base. Texts are cut to at most
    // maxLength bytes of whole UTF-8 characters; a value that is not a number
    // gives no text.
    AAX_Result GetParameterName (AAX_CParamID id, AAX_IString* outName) override;
    AAX_Result GetParameterNameOfLength (AAX_CParamID id, AAX_IString* outName, acfSInt32 length) override;
    AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID id, double* outValue) override;
    AAX_Result GetParameterValueFromString (AAX_CParamID id, double* outValue, const AAX_IString& text) override;
    AAX_Result GetParameterStringFromValue (AAX_CParamID id, double normalized, AAX_IString* outText,
                                            acfSInt32 maxLength) override;
    AAX_Result GetParameterNormalizedValue (AAX_CParamID id, double* outValue) override;

    // Requests to the host, as the base sends them.
    AAX_Result SetParameterNormalizedValue (AAX_CParamID id, double value) override;
    AAX_Result SetParameterNormalizedRelative (AAX_CParamID id, double delta) override;

    // The host's answer: stored by the base, then given to the processor.
    AAX_Result UpdateParameterNormalizedValue (AAX_CParamID id, double value, acfSInt32 source) override;

    // Field 4 receives the address through which processing finds this instance.
    AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, acfUInt32 size) override;

    // Main thread: the base's chunks, then 'juce' at the index of the base's
    // count. A 'juce' chunk whose data is not a whole state of the
    // processor's changes nothing and answers -20002; no chunk, -20004.
    AAX_Result GetNumberOfChunks (acfSInt32* outCount) override;
    AAX_Result GetChunkIDFromIndex (acfSInt32 index, AAX_CTypeID* outChunkID) override;
    AAX_Result GetChunkSize (AAX_CTypeID chunkID, acfUInt32* outSize) override;
    AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* outChunk) override;
    AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk (const AAX_SPlugInChunk* chunk, AAX_CBoolean* outIsEqual) override;

    static constexpr AAX_CTypeID stateChunkID = aaxFourCharCode ('j', 'u', 'c', 'e');

    // The longest piece processBlock receives; the processor is prepared for it.
    static constexpr int preparedBlockSize = PreparedBlock::shortest;

private:
    class HostPlayHead;

    juce::AudioProcessorParameter* parameterFor (AAX_CParamID id) const;
    void prepareProcessor();
    void process (const AAX_RenderContext& context) noexcept;
    void processPiece (const AAX_RenderContext& context, int offset, int numSamples, bool bypassed);

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    std::unique_ptr<JuceLibraryReference> libraryReference;   // declared first: outlives the processor
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<HostPlayHead> playHead;

    juce::AudioBuffer<float> scratch;   // the host's channels while the processor works on them
    juce::MidiBuffer midi;
    int inputChannels = 0, outputChannels = 0;   // set while processing cannot run

    juce::MemoryBlock stateChunk;     // the state as GetChunkSize measured it, until GetChunk takes it
    bool stateChunkMeasured = false;

    JUCE_DECLARE_NON_COPYABLE (JuceAAX_Processor)
};
} // namespace AAXClasses
