/*
 * Adapts a juce::AudioProcessor to a VST2 host through AudioEffectX. Host calls arrive as virtual
 * overrides and are forwarded to the processor: parameters, programs and state chunks go straight
 * through, and audio is cut into pieces and run through a two-channel scratch buffer. The scratch
 * buffer and the channel counts are read by the audio thread and changed elsewhere, so all three
 * sides take the processor's callback lock. Editor opcodes run under a message-thread role and
 * report editor resizes back to the host. Listener callbacks send the processor's own parameter,
 * gesture and latency changes to the host, with a thread-local flag that stops the host's echo
 * from being applied twice. The host must call resume before processing, and close suspends an
 * instance that is still resumed.
 */
#include "JuceVSTWrapper.h"

#include "formats/common/HostText.h"
#include "formats/common/PreparedBlock.h"
#include "formats/common/ProcessorPiece.h"
#include "processor/PieceOfHostCall.h"
#include "processor/ProductIdentity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace
{
// Text limits of the answers, terminator included.
constexpr int parameterNameBytes = 16;
constexpr int shortTextBytes = 24;   // labels, display texts, program names
constexpr int longTextBytes = 64;    // effect, vendor and product names

// Every time-information field the play head can use.
constexpr VstInt32 timeInfoFilter = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid
                                  | kVstTimeSigValid | kVstSmpteValid | kVstClockValid;
// Bits 9 to 15 give 0x200 + 0x400 + ... + 0x8000 = 0xFE00; kVstNanosValid (bit 8) is not
// requested, so host time is used only when a host supplies it unasked.
static_assert (timeInfoFilter == 0xFE00);

// Set while the wrapper passes a change from inside the processor on to the
// host: the host's echo through setParameter must not apply it a second time.
thread_local bool passingChangeToHost = false;

// A null destination gets nothing written; the name getters below then report failure by checking
// the same pointer.
void copyText (const juce::String& text, char* destination, int bytes)
{
    if (destination != nullptr)
        text.copyToUTF8 (destination, (size_t) bytes);   // whole characters only, always terminated
}

bool isFinite (double x) noexcept { return std::isfinite (x); }
} // namespace

//==============================================================================
// The host's transport as the processor asks for it, once per block, from
// the audio thread.
class JuceVSTWrapper::HostPlayHead : public juce::AudioPlayHead,
                                     public PieceOfHostCall
{
public:
    // The wrapper owns this object through playHead, so the reference never outlives the wrapper.
    explicit HostPlayHead (JuceVSTWrapper& w) : wrapper (w) {}

    // Audio thread: the sub-block being processed starts this many samples
    // into the host's block.
    void setOffset (int samples) noexcept { offset = samples; }

    // Lets processor code that knows PieceOfHostCall find where the current piece sits inside the
    // host's block.
    int getOffsetInHostCall() const noexcept override { return offset; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        // The host is asked again on every call, so each piece sees the host's latest answer; a
        // null answer gives an empty position.
        const VstTimeInfo* time = wrapper.getTimeInfo (timeInfoFilter);

        if (time == nullptr)
            return {};

        PositionInfo info;
        // A rate that is zero, negative, NaN or infinite falls back to the rate the wrapper was
        // given.
        const double sampleRate = time->sampleRate > 0.0 && isFinite (time->sampleRate) ? time->sampleRate
                                                                                         : (double) wrapper.getSampleRate();
        // Tempo counts only when flagged, finite and positive; the same test gates the
        // quarter-note advance below.
        const bool tempoKnown = (time->flags & kVstTempoValid) != 0 && isFinite (time->tempo) && time->tempo > 0.0;

        if (tempoKnown)
            info.setBpm (time->tempo);

        if ((time->flags & kVstTimeSigValid) != 0)
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { time->timeSigNumerator, time->timeSigDenominator });

        // samplePos has no valid bit, so only finiteness is checked. The piece's offset is added:
        // a host block at sample 48000 with offset 256 reports 48256.
        if (isFinite (time->samplePos))
        {
            const double samplePosition = time->samplePos + offset;
            // Clamping keeps the value inside the int64 range (about 9.22e18), since converting an
            // out-of-range double to an integer is undefined.
            info.setTimeInSamples ((juce::int64) juce::jlimit (-9.0e18, 9.0e18, samplePosition));

            if (sampleRate > 0.0)
                info.setTimeInSeconds (samplePosition / sampleRate);
        }

        if ((time->flags & kVstPpqPosValid) != 0 && isFinite (time->ppqPos))
        {
            // Offset in seconds times beats per second. For example, an offset of 480 at 48000 Hz
            // and 120 bpm is 0.01 s × 2 = 0.02 quarter notes. Without a known tempo, the position
            // stays at the block's start.
            const double advance = tempoKnown && sampleRate > 0.0 ? offset / sampleRate * time->tempo / 60.0 : 0.0;
            info.setPpqPosition (time->ppqPos + advance);
        }

        // The bar start is passed as given, without the offset advance.
        if ((time->flags & kVstBarsValid) != 0 && isFinite (time->barStartPos))
            info.setPpqPositionOfLastBarStart (time->barStartPos);

        if ((time->flags & kVstCyclePosValid) != 0 && isFinite (time->cycleStartPos) && isFinite (time->cycleEndPos))
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { time->cycleStartPos, time->cycleEndPos });

        // 1.8e19 lies just below the uint64 maximum (about 1.845e19), so the conversion stays
        // defined.
        if ((time->flags & kVstNanosValid) != 0 && isFinite (time->nanoSeconds) && time->nanoSeconds >= 0.0)
            info.setHostTimeNs ((juce::uint64) juce::jmin (time->nanoSeconds, 1.8e19));

        // Transport bits have no valid flag and are read on every call.
        info.setIsPlaying ((time->flags & kVstTransportPlaying) != 0);
        info.setIsRecording ((time->flags & kVstTransportRecording) != 0);
        info.setIsLooping ((time->flags & kVstTransportCycleActive) != 0);
        return info;
    }

private:
    JuceVSTWrapper& wrapper;
    int offset = 0;
};

//==============================================================================
JuceVSTWrapper::JuceVSTWrapper (audioMasterCallback hostCallback, std::unique_ptr<juce::AudioProcessor> p,
                                std::unique_ptr<JuceLibraryReference> reference)
    : AudioEffectX (hostCallback, p->getNumPrograms(), p->getParameters().size()),
      libraryReference (std::move (reference)),
      processor (std::move (p)),
      playHead (std::make_unique<HostPlayHead> (*this))
{
    // Program and parameter counts were fixed when the base class was constructed; the editor flag
    // is set only when the processor offers one.
    if (processor->hasEditor())
        cEffect.flags |= effFlagsHasEditor;

    cEffect.version = ProductIdentity::vst2Version;
    setUniqueID (ProductIdentity::vst2UniqueId);
    setNumInputs (processor->getTotalNumInputChannels());
    setNumOutputs (processor->getTotalNumOutputChannels());
    canProcessReplacing (true);
    canDoubleReplacing (processor->supportsDoublePrecisionProcessing());
    isSynth (false);
    setInitialDelay (processor->getLatencySamples());
    // The host saves and restores state through getChunk and setChunk rather than parameter by
    // parameter.
    programsAreChunks (true);

    // The play head and listener go in before any host call can reach the processor, so parameter
    // changes reach the host from the start.
    processor->setPlayHead (playHead.get());
    processor->addListener (this);

    // Sized from whatever block size the base holds now; resume sizes it again with the host's
    // real value.
    prepareBuffers (getBlockSize());
    // Builds the arrangements from the channel counts just set, so getSpeakerArrangement has an
    // answer before any setSpeakerArrangement.
    updateSpeakerArrangements();
}

JuceVSTWrapper::~JuceVSTWrapper()
{
    // The editor goes first, while the processor it belongs to still exists.
    closeEditor();

    // Detached before destruction so that no callback reaches a wrapper that is being torn down.
    processor->removeListener (this);
    processor->setPlayHead (nullptr);

    {
        // Once an editor was shown the framework may hold work for the
        // processor: it goes while nothing else runs the framework's code.
        std::optional<PluginMessageThread::ScopedRole> role;

        // messageThread exists only if an editor was ever created, and only then is the role
        // needed.
        if (messageThread != nullptr)
            role.emplace();

        // The processor goes before the message thread that its editor work may need.
        processor.reset();
        messageThread.reset();
    }

    // deallocateArrangement frees and nulls each pointer; these are the buffers built by
    // updateSpeakerArrangements.
    deallocateArrangement (&inputArrangement);
    deallocateArrangement (&outputArrangement);
}

VstIntPtr JuceVSTWrapper::dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Only the four editor opcodes are diverted; every other opcode goes through the base
    // dispatcher.
    switch (opcode)
    {
        case effEditGetRect:
        case effEditOpen:
        case effEditClose:
        case effEditIdle:
            return dispatchEditorOpcode (opcode, ptr);

        default:
            return AudioEffectX::dispatcher (opcode, index, value, ptr, opt);
    }
}

//==============================================================================
VstIntPtr JuceVSTWrapper::dispatchEditorOpcode (VstInt32 opcode, void* ptr)
{
    // An editor lives on the framework's message loop: a wrapper made
    // without the framework initialised (by a test, not by the plug-in's
    // entry) shows none.
    if (! processor->hasEditor() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return 0;

    // Any exception from editor code stops here and the host gets 0.
    try
    {
        // Held for the whole opcode, including the size report that follows the switch.
        const PluginMessageThread::ScopedRole role;
        VstIntPtr result = 0;

        switch (opcode)
        {
            case effEditGetRect:  result = getEditorRect (static_cast<ERect**> (ptr)); break;
            case effEditOpen:     result = openEditor (ptr); break;
            case effEditClose:    closeEditor(); break;

            case effEditIdle:
                // Pending work runs only while an editor exists; idle calls without one do
                // nothing.
                if (processorEditor != nullptr)
                    EditorWindowEmbedding::runPendingWork();
                break;

            default:
                break;
        }

        // Runs after every editor opcode, so a resize the editor made on its own reaches the host
        // by the next idle at the latest.
        passEditorSizeToHost();
        return result;
    }
    catch (...)
    {
        // Nothing may unwind into the host; the editor stays as it was.
        return 0;
    }
}

VstIntPtr JuceVSTWrapper::getEditorRect (ERect** rect)
{
    // Asking for the rect creates the editor, because its size is known only then.
    if (rect == nullptr || createEditorIfNeeded() == nullptr)
        return 0;

    *rect = &editorRect;
    // The host gets a pointer to the member editorRect, which passEditorSizeToHost keeps current.
    return 1;
}

VstIntPtr JuceVSTWrapper::openEditor (void* parentWindow)
{
    // The host's parent pointer is treated as a numeric window id.
    const auto window = static_cast<unsigned long> (reinterpret_cast<std::uintptr_t> (parentWindow));

    // A window id that names no window gets nothing made for it.
    if (window == 0 || ! EditorWindowEmbedding::windowExists (window))
        return 0;

    // If embedding fails, the host gets 0 but the created editor is kept for a later open.
    auto* ed = createEditorIfNeeded();
    return ed != nullptr && editorWindow.embed (*ed, window) ? 1 : 0;
}

void JuceVSTWrapper::closeEditor()
{
    // Closing with no editor is a no-op, so close and the destructor may both call this.
    if (processorEditor == nullptr)
        return;

    const PluginMessageThread::ScopedRole role;

    // Order: detach the window, stop listening, tell the processor, then hand the editor over for
    // release.
    editorWindow.remove();
    processorEditor->removeComponentListener (this);
    processor->editorBeingDeleted (processorEditor.get());
    // A host closing the editor from a call the editor made to it (a drag
    // telling it of a value) returns into the editor's code: it goes once
    // that returns.
    PluginMessageThread::releaseAfterDispatch (std::shared_ptr<juce::AudioProcessorEditor> (std::move (processorEditor)));
    // Clears any pending resize so that a closed editor sends no size to the host.
    editorSizeChanged = false;
}

juce::AudioProcessorEditor* JuceVSTWrapper::createEditorIfNeeded()
{
    if (processorEditor != nullptr)
        return processorEditor.get();

    // Created once, on the first editor, and kept until the destructor.
    if (messageThread == nullptr)
        messageThread = std::make_unique<PluginMessageThread>();

    // Runs before the processor builds its editor.
    EditorWindowEmbedding::prepareDisplay();
    processorEditor.reset (processor->createEditorIfNeeded());

    if (processorEditor == nullptr)
        return nullptr;

    processorEditor->addComponentListener (this);
    // The ERect fields are top, left, bottom, right, so bottom holds the height and right the
    // width; sizes above 32767 do not fit VstInt16.
    editorRect = { 0, 0, (VstInt16) processorEditor->getHeight(), (VstInt16) processorEditor->getWidth() };
    editorSizeChanged = false;
    return processorEditor.get();
}

void JuceVSTWrapper::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Only a resize of the current editor counts; moves and other components are ignored.
    if (wasResized && &component == processorEditor.get())
        editorSizeChanged = true;
}

// Inside an editor opcode only: a host handles its windows on its GUI thread.
void JuceVSTWrapper::passEditorSizeToHost()
{
    if (! editorSizeChanged || processorEditor == nullptr)
        return;

    // Cleared first, so a resize made during sizeWindow is reported on the next opcode.
    editorSizeChanged = false;
    editorRect = { 0, 0, (VstInt16) processorEditor->getHeight(), (VstInt16) processorEditor->getWidth() };

    char sizeWindowCapability[] = "sizeWindow";

    // The host is asked to resize only when the editor is embedded and the host answers 1 for the
    // capability.
    if (editorWindow.isEmbedded() && canHostDo (sizeWindowCapability) == 1)
        sizeWindow (processorEditor->getWidth(), processorEditor->getHeight());
}

//==============================================================================
void JuceVSTWrapper::close()
{
    // Closing the editor first means it never outlives the processor's prepared state.
    closeEditor();

    // A host may close a running instance without suspending it first.
    if (resumed)
        suspend();
}

void JuceVSTWrapper::resume()
{
    const double rate = getSampleRate();

    // Whatever the host announced (0, or 2^31 - 1): longer calls go in pieces.
    const int block = PreparedBlock::lengthFor (getBlockSize());

    // The offline process level switches the processor into non-realtime mode before it is
    // prepared.
    processor->setNonRealtime (getCurrentProcessLevel() == kVstProcessLevelOffline);
    // Rate and size are set, then the buffers, then prepareToPlay, so the processor never runs
    // with a scratch buffer shorter than its announced block.
    processor->setRateAndBufferSizeDetails (rate, block);
    prepareBuffers (block);
    processor->prepareToPlay (rate, block);
    // Set before the base resume; close uses it to decide whether a suspend is still owed.
    resumed = true;

    AudioEffectX::resume();
}

void JuceVSTWrapper::suspend()
{
    // Clears resumed so that a later close does not release resources twice.
    processor->releaseResources();
    resumed = false;
}

void JuceVSTWrapper::prepareBuffers (int maxBlockSize)
{
    const int length = PreparedBlock::lengthFor (maxBlockSize);

    // Room for the widest layout, so that a speaker change needs no allocation.
    const juce::ScopedLock lock (processor->getCallbackLock());
    // Two channels, no content kept, and with avoidReallocating set, so shrinking keeps the memory
    // it has.
    scratch.setSize (2, length, false, false, true);
}

//==============================================================================
void JuceVSTWrapper::processReplacing (float** inputs, float** outputs, VstInt32 sampleFrames)
{
    // A non-positive frame count or null outputs leaves the host's buffers untouched.
    if (sampleFrames <= 0 || outputs == nullptr)
        return;

    const juce::ScopedNoDenormals noDenormals;

    // The scratch and the channel counts change only under this lock (a
    // prepare, a speaker change), so they are read under it too.
    const juce::ScopedLock lock (processor->getCallbackLock());

    // The lambda receives each piece's start and length within the host block, and the scratch
    // buffer's length is passed as the limit.
    PreparedBlock::forEachPiece (sampleFrames, scratch.getNumSamples(), [&] (int offset, int numSamples)
    {
        processSubBlock (inputs, outputs, offset, numSamples);
    });
}

// Under the callback lock.
void JuceVSTWrapper::processSubBlock (float** inputs, float** outputs, int offset, int numSamples)
{
    // Clamped to scratch's two channels, so a channel count above 2 never indexes past the scratch
    // buffer.
    const int numIns = juce::jlimit (0, scratch.getNumChannels(), (int) cEffect.numInputs);
    const int numOuts = juce::jlimit (0, scratch.getNumChannels(), (int) cEffect.numOutputs);
    // The processor sees the wider side: 1 in and 2 out gives a 2-channel block.
    const int numChannels = std::max (numIns, numOuts);

    // Inputs are copied into scratch and the processor works there; outputs are copied back
    // afterwards at the same offset.
    ProcessorPiece::copyInputsAside (scratch, inputs, numIns, numChannels, offset, numSamples);
    // Refers to scratch's channel pointers without copying samples.
    juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), numChannels, numSamples);

    // Set before running, so getPosition reports this piece's position.
    playHead->setOffset (offset);
    ProcessorPiece::run (*processor, block, midi, hostBypassed.load (std::memory_order_relaxed));
    ProcessorPiece::copyOutputsBack (scratch, outputs, numOuts, offset, numSamples);
}

void JuceVSTWrapper::processDoubleReplacing (double** /*inputs*/, double** outputs, VstInt32 sampleFrames)
{
    // Never announced (the processor is single precision); a host that calls
    // it anyway gets silence rather than whatever its buffers held.
    if (sampleFrames <= 0 || outputs == nullptr)
        return;

    // Clears as many output channels as announced, skipping null pointers.
    for (int c = 0; c < cEffect.numOutputs; ++c)
        if (outputs[c] != nullptr)
            std::fill (outputs[c], outputs[c] + sampleFrames, 0.0);
}

//==============================================================================
juce::AudioProcessorParameter* JuceVSTWrapper::getParameterObject (VstInt32 index) const noexcept
{
    const auto& parameters = processor->getParameters();
    // Out-of-range indices give null, and every accessor below turns null into a neutral answer.
    return index >= 0 && index < parameters.size() ? parameters.getUnchecked (index) : nullptr;
}

void JuceVSTWrapper::setParameter (VstInt32 index, float value)
{
    // Drops the host's echo of a change that audioProcessorParameterChanged is passing on at that
    // moment on this thread.
    if (passingChangeToHost)
        return;

    if (auto* parameter = getParameterObject (index))
        parameter->setValue (value);
}

float JuceVSTWrapper::getParameter (VstInt32 index)
{
    auto* parameter = getParameterObject (index);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void JuceVSTWrapper::getParameterName (VstInt32 index, char* text)
{
    auto* parameter = getParameterObject (index);
    // The name is limited to 15 characters before copying, and copyText limits the bytes as well.
    copyText (parameter != nullptr ? parameter->getName (parameterNameBytes - 1) : juce::String(), text, parameterNameBytes);
}

void JuceVSTWrapper::getParameterLabel (VstInt32 index, char* label)
{
    auto* parameter = getParameterObject (index);
    copyText (parameter != nullptr ? parameter->getLabel() : juce::String(), label, shortTextBytes);
}

void JuceVSTWrapper::getParameterDisplay (VstInt32 index, char* text)
{
    auto* parameter = getParameterObject (index);
    // The text shows the parameter's current value, limited to 23 characters.
    copyText (parameter != nullptr ? parameter->getText (parameter->getValue(), shortTextBytes - 1) : juce::String(),
              text, shortTextBytes);
}

bool JuceVSTWrapper::canParameterBeAutomated (VstInt32 index)
{
    auto* parameter = getParameterObject (index);
    return parameter != nullptr && parameter->isAutomatable();
}

bool JuceVSTWrapper::string2parameter (VstInt32 index, char* text)
{
    auto* parameter = getParameterObject (index);

    if (parameter == nullptr || text == nullptr)
        return false;

    // Host text is converted and applied; true is returned whenever the index and the text pointer
    // are valid.
    parameter->setValue (parameter->getValueForText (fromHostText (text)));
    return true;
}

//==============================================================================
VstInt32 JuceVSTWrapper::getProgram()
{
    return processor->getCurrentProgram();
}

void JuceVSTWrapper::setProgram (VstInt32 program)
{
    // Out-of-range programs are ignored; the base's curProgram is kept in step with the processor.
    if (program >= 0 && program < processor->getNumPrograms())
    {
        curProgram = program;
        processor->setCurrentProgram (program);
    }
}

void JuceVSTWrapper::setProgramName (char* name)
{
    // Renames the current program; the host cannot choose another index here.
    if (name != nullptr)
        processor->changeProgramName (processor->getCurrentProgram(), fromHostText (name));
}

void JuceVSTWrapper::getProgramName (char* name)
{
    copyText (processor->getProgramName (processor->getCurrentProgram()), name, shortTextBytes);
}

bool JuceVSTWrapper::getProgramNameIndexed (VstInt32 /*category*/, VstInt32 index, char* text)
{
    if (text == nullptr || index < 0 || index >= processor->getNumPrograms())
        return false;

    copyText (processor->getProgramName (index), text, shortTextBytes);
    return true;
}

VstInt32 JuceVSTWrapper::getChunk (void** data, bool isPreset)
{
    if (data == nullptr)
        return 0;

    // The host gets a pointer into the member chunk, which stays valid until the next getChunk or
    // the wrapper's destruction.
    chunk.reset();

    if (isPreset)
        processor->getCurrentProgramStateInformation (chunk);
    else
        processor->getStateInformation (chunk);

    *data = chunk.getData();
    // The size is cast to VstInt32 with no check of its range.
    return (VstInt32) chunk.getSize();
}

VstInt32 JuceVSTWrapper::setChunk (void* data, VstInt32 byteSize, bool isPreset)
{
    if (data == nullptr || byteSize <= 0)
        return 0;

    if (isPreset)
        processor->setCurrentProgramStateInformation (data, byteSize);
    else
        processor->setStateInformation (data, byteSize);

    // Returns 0 whether or not the processor accepted the data.
    return 0;
}

//==============================================================================
bool JuceVSTWrapper::getInputProperties (VstInt32, VstPinProperties*)
{
    // The pin record belongs to the host protocol and is not filled here;
    // hosts fall back to the speaker arrangement.
    return false;
}

bool JuceVSTWrapper::getOutputProperties (VstInt32, VstPinProperties*)
{
    // Same answer as getInputProperties.
    return false;
}

bool JuceVSTWrapper::setSpeakerArrangement (VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput)
{
    if (pluginInput == nullptr || pluginOutput == nullptr)
        return false;

    const int ins = pluginInput->numChannels, outs = pluginOutput->numChannels;

    // Only mono or stereo is accepted on each side.
    if (ins < 1 || ins > 2 || outs < 1 || outs > 2)
        return false;

    juce::AudioProcessor::BusesLayout layout;
    // One channel gives the canonical mono set and two give stereo.
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));

    // Checked outside the lock; only the change itself is made under it.
    if (! processor->checkBusesLayoutSupported (layout))
        return false;

    {
        const juce::ScopedLock lock (processor->getCallbackLock());

        // The layout and the base's channel counts change together under the lock, so
        // processSubBlock never sees one without the other.
        if (! processor->setBusesLayout (layout))
            return false;

        setNumInputs (ins);
        setNumOutputs (outs);
    }

    // Rebuilt from the new counts; each allocation replaces the previous arrangement.
    updateSpeakerArrangements();
    return true;
}

bool JuceVSTWrapper::getSpeakerArrangement (VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput)
{
    // Either pointer may be null, but not both.
    if (pluginInput == nullptr && pluginOutput == nullptr)
        return false;

    if (pluginInput != nullptr)
        *pluginInput = inputArrangement;

    if (pluginOutput != nullptr)
        *pluginOutput = outputArrangement;

    return true;
}

void JuceVSTWrapper::updateSpeakerArrangements()
{
    auto describe = [this] (VstSpeakerArrangement*& arrangement, int numChannels)
    {
        // On failure the arrangement is left null, since allocateArrangement frees and nulls it
        // first.
        if (! allocateArrangement (&arrangement, numChannels))
            return;

        arrangement->type = numChannels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;

        for (int c = 0; c < numChannels; ++c)
        {
            auto* speaker = getSpeaker (arrangement, c);
            const bool mono = numChannels == 1;
            // Mono is M; stereo is L for channel 0 and R for channel 1.
            speaker->type = mono ? kSpeakerM : (c == 0 ? kSpeakerL : kSpeakerR);
            // One-letter names fit easily in the 64-byte field, which allocation left zeroed.
            std::strcpy (speaker->name, mono ? "M" : (c == 0 ? "L" : "R"));
        }
    };

    describe (inputArrangement, cEffect.numInputs);
    describe (outputArrangement, cEffect.numOutputs);
}

bool JuceVSTWrapper::setBypass (bool onOff)
{
    // Atomic, because processSubBlock reads it on the audio thread.
    hostBypassed.store (onOff);
    return true;
}

bool JuceVSTWrapper::setProcessPrecision (VstInt32 precision)
{
    constexpr VstInt32 singlePrecision = 0;
    // Single precision (0) is always accepted; any other value only if the processor supports
    // doubles.
    return precision == singlePrecision || processor->supportsDoublePrecisionProcessing();
}

VstInt32 JuceVSTWrapper::processEvents (VstEvents*)
{
    return 0;   // no MIDI
}

VstInt32 JuceVSTWrapper::startProcess()
{
    return 0;
}

VstInt32 JuceVSTWrapper::stopProcess()
{
    return 0;
}

VstInt32 JuceVSTWrapper::getGetTailSize()
{
    // Seconds times rate, rounded: 0.5 s at 44100 Hz gives 22050 samples.
    return (VstInt32) std::lround (processor->getTailLengthSeconds() * getSampleRate());
}

//==============================================================================
bool JuceVSTWrapper::getEffectName (char* name)
{
    copyText (processor->getName(), name, longTextBytes);
    // Success means only that the host passed a buffer.
    return name != nullptr;
}

bool JuceVSTWrapper::getVendorString (char* text)
{
    copyText (ProductIdentity::makerName, text, longTextBytes);
    return text != nullptr;
}

bool JuceVSTWrapper::getProductString (char* text)
{
    copyText (processor->getName(), text, longTextBytes);
    return text != nullptr;
}

VstInt32 JuceVSTWrapper::getVendorVersion()
{
    return ProductIdentity::vst2VendorVersion;
}

VstIntPtr JuceVSTWrapper::vendorSpecific (VstInt32, VstIntPtr, void*, float)
{
    return 0;
}

VstInt32 JuceVSTWrapper::canDo (char* text)
{
    if (text == nullptr)
        return 0;

    // A stereo (and mono) effect without MIDI that follows the host's transport.
    static const char* const yes[] = { "receiveVstTimeInfo", "bypass", "plugAsChannelInsert", "plugAsSend",
                                       "mixDryWet", "1in1out", "1in2out", "2in2out" };
    static const char* const no[] = { "receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents",
                                      "sendVstMidiEvent", "midiProgramNames", "offline" };

    // The yes list is searched first and answers 1, a match in the no list answers -1, and
    // anything else answers 0.
    for (auto* answer : yes)
        if (std::strcmp (text, answer) == 0)
            return 1;

    for (auto* answer : no)
        if (std::strcmp (text, answer) == 0)
            return -1;

    return 0;
}

VstPlugCategory JuceVSTWrapper::getPlugCategory()
{
    return kPlugCategEffect;
}

//==============================================================================
void JuceVSTWrapper::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // The flag holds only for this call on this thread and is restored afterwards, so the host's
    // echoed setParameter is ignored.
    const juce::ScopedValueSetter<bool> echo (passingChangeToHost, true);
    setParameterAutomated (index, newValue);
}

void JuceVSTWrapper::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // Together with endEdit, this brackets a gesture so the host can group the automation it
    // records.
    beginEdit (index);
}

void JuceVSTWrapper::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    endEdit (index);
}

void JuceVSTWrapper::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    if (details.latencyChanged)
    {
        // The new latency is stored and then announced with ioChanged.
        setInitialDelay (processor->getLatencySamples());
        ioChanged();
    }

    // A parameter-info or program change asks the host to refresh what it shows.
    if (details.parameterInfoChanged || details.programChanged)
        updateDisplay();
}
