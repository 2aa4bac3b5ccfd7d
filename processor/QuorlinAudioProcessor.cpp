#include "QuorlinAudioProcessor.h"

#include "PieceOfHostCall.h"

#include "LfoTables.h"
#include "processor/ProductIdentity.h"

#include "engine/DspHelpers.h"

#include <cmath>
#include <limits>

using ParameterTable::SideParameter;

namespace
{
constexpr Side sides[] = { Side::left, Side::right };

// Any value but the current one gets past the engines' rate caches.
constexpr float rateCacheBreaker = 0.123456f;

// A 32-bit truncation of a transport position that cannot overflow.
int truncatePosition (double ppq) noexcept
{
    constexpr double limit = (double) std::numeric_limits<int>::max() - 1.0;
    return (int) juce::jlimit (-limit, limit, ppq);
}

// Positions from the host must be finite for the comparisons and casts.
double finitePosition (double ppq) noexcept
{
    return std::isfinite (ppq) ? ppq : 0.0;
}

// The host's tempo in beats per minute, or 0 for none: a tempo must be
// positive and fit the engines' single precision.
double usableTempo (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    const double bpm = position.getBpm().orFallback (0.0);
    return bpm > 0.0 && bpm <= (double) std::numeric_limits<float>::max() ? bpm : 0.0;
}
} // namespace

QuorlinAudioProcessor::QuorlinAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    for (const auto side : sides)
    {
        for (int p = 0; p < ParameterTable::numSideParameters; ++p)
        {
            const auto& declaration = ParameterTable::sideDeclarations[(size_t) p];
            const int index = ParameterTable::indexOf (side, (SideParameter) p);
            auto* parameter = new FloatParameter (parameterTarget, index,
                                                  juce::String (declaration.name) + ParameterTable::sideLetters[(size_t) side],
                                                  declaration.defaultValue);
            parameters[(size_t) index] = parameter;
            addParameter (parameter);
        }
    }

    for (int g = 0; g < (int) ParameterTable::globalDeclarations.size(); ++g)
    {
        const auto& declaration = ParameterTable::globalDeclarations[(size_t) g];
        const int index = ParameterTable::dry + g;
        auto* parameter = new FloatParameter (parameterTarget, index, declaration.name, declaration.defaultValue);
        parameters[(size_t) index] = parameter;
        addParameter (parameter);
    }

    editorState.lockFlags.fill (false);

    // The engines and gains start from what the host and the editor show.
    applyParameterDefaults();

    const auto folder = getPresetFolder (productInfo);

    // Without a real preset folder the name would point at the filesystem root.
    if (folder.isNotEmpty())
    {
        const juce::File defaultPreset (folder + "/" + ProductIdentity::defaultPresetName + getPresetFileExtension());

        if (defaultPreset.existsAsFile())
            loadPresetFile (defaultPreset);
    }
}

QuorlinAudioProcessor::~QuorlinAudioProcessor() = default;

void QuorlinAudioProcessor::applyParameterDefaults()
{
    for (auto* parameter : parameters)
        parameter->setValue (parameter->getDefaultValue());
}

// A different value first gets past the engines' rate caches, so the LFOs
// take the free-running rate again even when it has not changed.
void QuorlinAudioProcessor::reapplyRatesThroughEngines()
{
    auto& rateL = getFloatParameter (ParameterTable::indexOf (Side::left, SideParameter::rate));
    auto& rateR = getFloatParameter (ParameterTable::indexOf (Side::right, SideParameter::rate));
    const float valueL = rateL.getValue();
    const float valueR = rateR.getValue();

    rateL.setValue (rateCacheBreaker);
    rateR.setValue (rateCacheBreaker);
    rateL.setValue (valueL);
    rateR.setValue (valueR);
}

float QuorlinAudioProcessor::getSyncValue (Side side) const noexcept
{
    return getFloatParameter (ParameterTable::indexOf (side, SideParameter::sync)).getValue();
}

juce::String QuorlinAudioProcessor::getSettingsTag() const
{
    return getName().removeCharacters (" ") + "_SETTINGS";
}

const juce::String QuorlinAudioProcessor::getName() const
{
    return ProductIdentity::productName;
}

void QuorlinAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const bool validRate = sampleRate > 0.0 && std::isfinite (sampleRate);

    suspendProcessing (true);

    // The audio thread reads it in every block.
    processorSampleRate = validRate ? sampleRate : 44100.0;

    // Resized while suspended, so no block can be using them.
    workBuffer.setSize (2, juce::jmax (0, samplesPerBlock));
    dryBuffer.setSize (2, juce::jmax (0, samplesPerBlock));
    workBuffer.clear();
    dryBuffer.clear();

    if (validRate && samplesPerBlock >= 1)
    {
        linkedEngine.prepare (processorSampleRate);
        separateEngine.prepare (processorSampleRate);
        dryGain.reset (processorSampleRate, 0.01);
        wetGain.reset (processorSampleRate, 0.01);

        reapplyRatesThroughEngines();

        auto& wet = getFloatParameter (ParameterTable::wet);
        auto& dry = getFloatParameter (ParameterTable::dry);
        wet.setValue (wet.getValue());
        dry.setValue (dry.getValue());
    }

    suspendProcessing (false);
}

void QuorlinAudioProcessor::releaseResources()
{
}

bool QuorlinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    return (in == mono && out == mono) || (in == mono && out == stereo) || (in == stereo && out == stereo);
}

// The phases of the synchronised sides restart; a side running free keeps
// its phase.
void QuorlinAudioProcessor::resetSynchronisedPhases()
{
    for (const auto side : sides)
        if (LfoTables::appliesSynchronisedRate (getSyncValue (side)))
            routing.forEachEngineOf (side, [] (PhaserEngine& engine, Side engineSide) { engine.resetLfoPhases (engineSide); });
}

void QuorlinAudioProcessor::resetLinkedLfoPhases (Side side)
{
    const juce::ScopedLock lock (getCallbackLock());
    linkedEngine.resetLfoPhases (side);
}

// Once per block, before the audio: where the host's transport stands, the
// rate each side's LFO takes from it, and the phase resets it calls for.
void QuorlinAudioProcessor::followTransport (int numSamples)
{
    readPlayHead();

    const bool playing = positionInfo.getIsPlaying() || positionInfo.getIsRecording();
    const double bpm = usableTempo (positionInfo);

    if (playing)
        scheduleRealignment (bpm);

    applyRates (bpm);
    followPositionJumps (numSamples, bpm);
    countDownRealignment (numSamples);

    if (! playing)
        rememberStopPosition();
}

// Without a play head (or a position) the block counts as stopped, with no
// tempo: synchronised LFOs keep their last rate.
void QuorlinAudioProcessor::readPlayHead()
{
    positionInfo = {};

    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            positionInfo = *position;

    currentPpq = finitePosition (positionInfo.getPpqPosition().orFallback (0.0));

    const auto* piece = dynamic_cast<const PieceOfHostCall*> (getPlayHead());
    continuesHostCall = piece != nullptr && piece->getOffsetInHostCall() > 0;
}

// While playing, a start (or a Rate change) schedules a restart of the
// synchronised phases: the countdown is the distance in samples from the
// reference (the loop start while looping, else where the transport stopped)
// to this block's position.
void QuorlinAudioProcessor::scheduleRealignment (double bpm)
{
    if (wasStopped)
    {
        realignRequested = true;
        realignPending = true;
        wasStopped = false;
    }

    if (! realignRequested)
        return;

    if (isUnseen (stopPpq))
        stopPpq = (double) (truncatePosition (currentPpq) + 1);

    const double loopStart = positionInfo.getLoopPoints().hasValue()
                               ? finitePosition (positionInfo.getLoopPoints()->ppqStart) : 0.0;
    const double reference = positionInfo.getIsLooping() ? loopStart : stopPpq;

    // No tempo, no beat length: the re-alignment happens at once.
    const double samplesPerBeat = bpm > 0.0 ? 60.0 / bpm * processorSampleRate : 0.0;
    realignCountdown = samplesPerBeat * (currentPpq - reference);
    realignRequested = false;
}

// Each side's LFO rate from its Sync: the free-running rate, or the note's
// rate at the host's tempo; without a tempo a synchronised LFO keeps its rate.
void QuorlinAudioProcessor::applyRates (double bpm)
{
    for (const auto side : sides)
    {
        const float sync = getSyncValue (side);

        // A Sync switched off while this block began with it on would leave
        // the synchronised rate applied here after the free-running one: the
        // free-running rate is applied again every block (a no-op unless it
        // changed), so it always wins once Sync is off.
        if (LfoTables::appliesFreeRunningRate (sync))
        {
            const float hz = LfoTables::freeRunningRateHz (syncRateValue[(size_t) side]);
            routing.forEachEngineOf (side, [hz] (PhaserEngine& engine, Side engineSide) { engine.setRate (engineSide, hz); });
        }
        else if (bpm > 0.0 && LfoTables::appliesSynchronisedRate (sync))
        {
            const float multiplier = LfoTables::syncMultiplierFor (FloatParameter::syncNoteFor (syncRateValue[(size_t) side]));
            const float tempo = (float) bpm;
            routing.forEachEngineOf (side, [tempo, multiplier] (PhaserEngine& engine, Side engineSide)
                                     { engine.setSyncedRate (engineSide, tempo, multiplier); });
        }
    }
}

// A jump backwards, or to more than half a beat away from both where the
// previous block began and where its length carries the transport, restarts
// the synchronised phases; loops excepted. Measured from the previous
// position alone, every block longer than half a beat (offline renders, long
// pieces) was a jump; measured from where its length carries the transport
// alone, so was every block of a host that plays with its position held still.
// A block is the host's whole call: a later piece of a call the glue cuts up
// only lengthens it, so a host holding its position still in calls longer
// than the pieces sees no jump back at each call either.
void QuorlinAudioProcessor::followPositionJumps (int numSamples, double bpm)
{
    const double beats = bpm > 0.0 ? numSamples / (60.0 / bpm * processorSampleRate) : 0.0;

    if (continuesHostCall && ! isUnseen (previousPpq))
    {
        previousBlockBeats += beats;
        return;
    }

    constexpr double jumpBeats = 0.5;
    const double playedOnPpq = previousPpq + previousBlockBeats;
    const bool fromHeld = currentPpq - previousPpq > jumpBeats;
    const bool fromPlayedOn = std::abs (currentPpq - playedOnPpq) > jumpBeats;

    if (previousPpq > 0.0 && ! positionInfo.getIsLooping()
        && (currentPpq < previousPpq || (fromHeld && fromPlayedOn)))
        resetSynchronisedPhases();

    previousPpq = currentPpq;

    // This block's length in beats at its tempo; without a tempo, none.
    previousBlockBeats = beats;
}

// The re-alignment falls due within this block or a later one; a block of
// no samples drops it.
void QuorlinAudioProcessor::countDownRealignment (int numSamples)
{
    if (! realignPending)
        return;

    if (realignCountdown - numSamples > 0.0)
    {
        realignCountdown -= numSamples;
        return;
    }

    if (numSamples >= 1)
    {
        for (int i = 0; i < numSamples && realignCountdown > 0.0; ++i)
            realignCountdown -= 1.0;

        resetSynchronisedPhases();
    }

    realignPending = false;
}

void QuorlinAudioProcessor::rememberStopPosition()
{
    wasStopped = true;
    stopPpq = currentPpq;
    previousPpq = unseenPosition;
}

void QuorlinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();

    followTransport (numSamples);

    // Keeps the memory prepared for the longest block, so a shorter block
    // never allocates; only a block longer than the host announced does.
    if (workBuffer.getNumSamples() != numSamples)
    {
        workBuffer.setSize (2, numSamples, false, false, true);
        dryBuffer.setSize (2, numSamples, false, false, true);
    }

    const int inputs = getTotalNumInputChannels();
    const int outputs = getTotalNumOutputChannels();
    const int channels = buffer.getNumChannels();

    if (inputs == 2 && outputs == 2 && channels >= 2)
    {
        processAudio (buffer);
    }
    else if (inputs == 1 && (outputs == 1 || outputs == 2) && channels >= outputs)
    {
        // Mono input runs through the stereo path on both channels.
        buffer.setNotClear();
        workBuffer.setNotClear();

        if (numSamples > 0)
        {
            workBuffer.copyFrom (0, 0, buffer, 0, 0, numSamples);
            workBuffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
        }

        processAudio (workBuffer);

        if (outputs == 1)
        {
            copyChannelSamples (buffer, workBuffer);
        }
        else if (numSamples > 0)
        {
            buffer.copyFrom (0, 0, workBuffer, 0, 0, numSamples);
            buffer.copyFrom (1, 0, workBuffer, 1, 0, numSamples);
        }
    }

    // Any other layout passes through untouched.
}

void QuorlinAudioProcessor::processAudio (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();

    if (! editorState.bypassed && buffer.getNumChannels() >= 2)
    {
        // processBlock has sized the dry copy for this block; only the two
        // channels the mix reads are kept.
        dryBuffer.copyFrom (0, 0, buffer, 0, 0, numSamples);
        dryBuffer.copyFrom (1, 0, buffer, 1, 0, numSamples);

        (editorState.page == Page::linked ? linkedEngine : separateEngine).process (buffer);

        auto* wetLeft = buffer.getWritePointer (0);
        auto* wetRight = buffer.getWritePointer (1);
        const auto* dryLeft = dryBuffer.getReadPointer (0);
        const auto* dryRight = dryBuffer.getReadPointer (1);

        // One step of each gain per sample, shared by both channels.
        for (int i = 0; i < numSamples; ++i)
        {
            const float w = wetGain.getNextValue();
            const float d = dryGain.getNextValue();
            wetLeft[i] = wetLeft[i] * w + dryLeft[i] * d;
            wetRight[i] = dryRight[i] * d + wetRight[i] * w;
        }

        if (editorState.limiterOn)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                wetLeft[i] = PhaserEngine::softClip (wetLeft[i]);
                wetRight[i] = PhaserEngine::softClip (wetRight[i]);
            }
        }
    }

    applyStartState (buffer);
}

void QuorlinAudioProcessor::applyStartState (juce::AudioBuffer<float>& buffer)
{
    if (startState == StartState::silent)
    {
        buffer.clear();
        startState = StartState::fadingIn;
    }
    else if (startState == StartState::fadingIn)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.applyGainRamp (channel, 0, buffer.getNumSamples(), 0.0f, 1.0f);

        startState = StartState::running;
    }
}

double QuorlinAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool QuorlinAudioProcessor::acceptsMidi() const
{
    return false;
}

bool QuorlinAudioProcessor::producesMidi() const
{
    return false;
}

// createEditor is defined with the product target (plugin/CreateEditor.cpp).
bool QuorlinAudioProcessor::hasEditor() const
{
    return true;
}

int QuorlinAudioProcessor::getNumPrograms()
{
    return 1;
}

int QuorlinAudioProcessor::getCurrentProgram()
{
    return 0;
}

void QuorlinAudioProcessor::setCurrentProgram (int)
{
}

const juce::String QuorlinAudioProcessor::getProgramName (int)
{
    return {};
}

void QuorlinAudioProcessor::changeProgramName (int, const juce::String&)
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorlinAudioProcessor();
}
