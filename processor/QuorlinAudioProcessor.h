#pragma once

#include "EditorState.h"
#include "EngineRouting.h"
#include "FloatParameter.h"
#include "ParameterTable.h"
#include "ParameterTarget.h"
#include "ProductInfo.h"

#include "concurrency/RelaxedAtomic.h"
#include "engine/PhaserEngine.h"
#include "engine/SharedRamp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The plug-in's audio processor: 19 parameters, two phaser engines (one for
// the linked page, one for the separate left and right pages), tempo sync
// from the host transport, dry/wet mix, limiter and bypass, host state and
// preset files.
class QuorlinAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numLockFlags = EditorState::numLockFlags;

    QuorlinAudioProcessor();

    // Message thread, after the editor has gone.
    ~QuorlinAudioProcessor() override;

    // Any thread.
    const juce::String getName() const override;

    // Host's thread of its choice, never during processBlock: processing is
    // suspended while the engines are prepared.
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;

    // Host's thread of its choice.
    void releaseResources() override;

    // Host's thread of its choice: 1 -> 1, 1 -> 2 and 2 -> 2.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Audio thread, under the callback lock the wrappers hold.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    // Any thread.
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    // Message thread: a new QuorlinAudioProcessorEditor, which the caller
    // owns and deletes before this processor.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    // Message thread: one program, which the host state carries.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // Message thread or the host's state thread; take the callback lock.
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // setStateInformation, answering whether the blob was a whole settings
    // element of this processor and so applied: anything else changes nothing.
    bool restoreState (const void* data, int sizeInBytes);

    // Audio thread: the per-block work on a two-channel buffer (bypass, dry
    // copy, page engine, mix, limiter, start-up silence and fade).
    void processAudio (juce::AudioBuffer<float>& buffer);

    // Message thread; take the callback lock. A preset carries the parameters,
    // "Limiter" and "Page", never the preset name or the lock flags.
    juce::Result savePresetFile (const juce::File& file);
    void loadPresetFile (const juce::File& file);

    FloatParameter& getFloatParameter (int index) const noexcept  { return *parameters[(size_t) index]; }

    // Message thread (the editor's page buttons) or a state restore: the
    // linked engine's LFOs of a side (Side::both: both) restart from their
    // phase offsets. Takes the callback lock, which a phase reset needs
    // while the audio thread may be processing.
    void resetLinkedLfoPhases (Side side);

    // "Quorlin2_SETTINGS": the tag of the host state and of preset files.
    juce::String getSettingsTag() const;

    // Page, limiter, preset name, lock flags, bypass and waveforms: what the
    // editor binds to besides the parameters, with its thread rule.
    EditorState editorState;

    PhaserEngine linkedEngine;     // driven by the left set, for both channels
    PhaserEngine separateEngine;   // driven per side

private:
    void applyParameterDefaults();
    void reapplyRatesThroughEngines();
    float getSyncValue (Side side) const noexcept;

    // The transport steps of a block, in the order followTransport runs them.
    void followTransport (int numSamples);
    void readPlayHead();
    void scheduleRealignment (double bpm);
    void applyRates (double bpm);
    void followPositionJumps (int numSamples, double bpm);
    void countDownRealignment (int numSamples);
    void rememberStopPosition();
    void resetSynchronisedPhases();
    void applyStartState (juce::AudioBuffer<float>& buffer);

    void writeParameterAttributes (juce::XmlElement& xml) const;
    void applyParameterAttributes (const juce::XmlElement& xml);

    std::array<FloatParameter*, ParameterTable::numParameters> parameters {};

    double processorSampleRate = 44100.0;

    // A new instance silences its first block and fades the second in, so
    // that the engines' settling is never heard.
    enum class StartState
    {
        silent,
        fadingIn,
        running
    };

    StartState startState = StartState::silent;
    juce::AudioBuffer<float> workBuffer;
    juce::AudioBuffer<float> dryBuffer;
    SharedRamp dryGain { 0.01f };
    SharedRamp wetGain { 0.01f };

    ProductInfo productInfo;

    // Marks a transport position not seen yet; anything below the threshold
    // counts as unseen.
    static constexpr double unseenPosition = -424242.0;
    static constexpr double unseenThreshold = -4242.0;
    static bool isUnseen (double ppq) noexcept  { return ppq < unseenThreshold; }

    juce::AudioPlayHead::PositionInfo positionInfo;
    double stopPpq = unseenPosition;
    double previousPpq = unseenPosition;
    double previousBlockBeats = 0.0;   // the length of the block at previousPpq, in beats
    RelaxedAtomic<bool> realignRequested { true };   // also set by the Rate parameters
    RelaxedAtomic<bool> realignPending { true };     // also set by the Rate parameters
    double realignCountdown = 0.0;
    double currentPpq = 0.0;
    bool continuesHostCall = false;   // this block is a later piece of the host's call
    bool wasStopped = true;
    std::array<RelaxedAtomic<float>, ParameterTable::numSides> syncRateValue { 1.0f, 1.0f };

    const EngineRouting routing { linkedEngine, separateEngine };

    // All of the processor the parameters see.
    const ParameterTarget parameterTarget { routing, dryGain, wetGain, syncRateValue,
                                            realignRequested, realignPending, editorState, parameters };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorlinAudioProcessor)
};

// The framework's one door to the plug-in, createPluginFilter (a new
// processor per instance), is declared by juce_audio_processors.h above and
// defined with the processor.
