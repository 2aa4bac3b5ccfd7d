#pragma once

// The AudioUnit glue: one instance of the plug-in as an AudioUnit host sees
// it, an effect with one input and one output bus. Derives the music-device
// base, owns one audio processor, and translates between the two: stream
// formats, the host's buffers, transport callbacks, parameters, class-info
// state and bypass on one side; the processor's layout, blocks, play head,
// parameters, state blob and change notifications on the other.
//
// The unit answers no view: the editor's window is a Cocoa view, which this
// build cannot make.

#include "formats/audiounit/base/MusicDeviceBase.h"
#include "formats/common/JuceLibraryReference.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class JuceAU : public MusicDeviceBase,
               private juce::AudioProcessorListener
{
public:
    // Message thread, inside an open path: takes a library reference, then
    // makes the processor through the plug-in's one door. Throws when the
    // processor cannot be made.
    explicit JuceAU (AudioComponentInstance component);

    // Message thread: the same around a processor made elsewhere (tests,
    // benchmarks), without a library reference.
    JuceAU (AudioComponentInstance component, std::unique_ptr<juce::AudioProcessor> processor);

    // Message thread, from the close path.
    ~JuceAU() override;

    juce::AudioProcessor& getProcessor() const noexcept    { return *processor; }

    // The largest "jucePluginState" blob a class-info dictionary may carry.
    static constexpr CFIndex kMaxPluginStateBytes = 1 << 20;

    //==============================================================================
    // Any thread: the product's version, 0x00MMmmpp.
    OSStatus Version() override;

    // Message thread: the channel configuration must be one the processor
    // takes ({1, 1}, {1, 2}, {2, 2}); prepares it at the output's sample rate
    // for the maximum frames per slice.
    OSStatus Initialize() override;
    void Cleanup() override;
    // Any thread: also clears the processor's running state.
    OSStatus Reset (AudioUnitScope inScope, AudioUnitElement inElement) override;

    // Message thread: display text of a value, value of a text, and bypass.
    OSStatus GetPropertyInfo (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                              UInt32& outDataSize, Boolean& outWritable) override;
    OSStatus GetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                          void* outData) override;
    OSStatus SetProperty (AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                          const void* inData, UInt32 inDataSize) override;

    // Any thread: the processor's parameters, global scope, IDs 0 to n - 1.
    OSStatus GetParameter (AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                           AudioUnitParameterValue& outValue) override;
    OSStatus SetParameter (AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                           AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames) override;
    bool CanScheduleParameters() const override             { return false; }
    // Message thread: name, range 0..1, default and flags of a parameter.
    OSStatus GetParameterInfo (AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                               AudioUnitParameterInfo& outParameterInfo) override;

    // Message thread: the base's dictionary plus "jucePluginState", the
    // processor's state blob.
    OSStatus SaveState (CFPropertyListRef* outData) override;
    // Message thread: a dictionary applied whole or not at all; its "data" is
    // set aside unread (the processor's state, "jucePluginState", carries the
    // parameters), so only the rest can refuse it.
    OSStatus RestoreState (CFPropertyListRef inData) override;

    // Any thread: seconds.
    Float64 GetLatency() override;
    Float64 GetTailTime() override;
    bool SupportsTail() override                            { return true; }

    // Message thread: formats are writable until initialisation; one or two
    // channels of 32-bit float; a new sample rate reaches every bus.
    bool IsStreamFormatWritable (AudioUnitScope scope, AudioUnitElement element) override;
    UInt32 SupportedNumChannels (const AUChannelInfo** outInfo) override;
    bool ValidFormat (AudioUnitScope inScope, AudioUnitElement inElement,
                      const AudioStreamBasicDescription& inNewFormat) override;
    OSStatus ChangeStreamFormat (AudioUnitScope inScope, AudioUnitElement inElement,
                                 const AudioStreamBasicDescription& inPrevFormat,
                                 const AudioStreamBasicDescription& inNewFormat) override;
    // Message thread: I/O elements that describe their layout from their format.
    AUElement* CreateElement (AudioUnitScope scope, AudioUnitElement element) override;

    // Audio thread: pulls the input, runs the processor on the output's
    // buffers under its callback lock.
    OSStatus Render (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                     UInt32 inNumberFrames) override;

    // An effect without MIDI input: MIDI and system-exclusive messages are
    // not taken (kAudioUnitErr_PropertyNotInUse); notes are accepted and ignored.
    OSStatus HandleMidiEvent (UInt8 inStatus, UInt8 inChannel, UInt8 inData1, UInt8 inData2,
                              UInt32 inStartFrame) override;
    OSStatus HandleSysEx (const UInt8* inData, UInt32 inLength) override;
    OSStatus StartNote (MusicDeviceInstrumentID inInstrument, MusicDeviceGroupID inGroupID,
                        NoteInstanceID* outNoteInstanceID, UInt32 inOffsetSampleFrame,
                        const MusicDeviceNoteParams& inParams) override;
    OSStatus StopNote (MusicDeviceGroupID inGroupID, NoteInstanceID inNoteInstanceID, UInt32 inOffsetSampleFrame) override;

private:
    class HostPlayHead;

    JuceAU (AudioComponentInstance component, std::unique_ptr<JuceLibraryReference> reference,
            std::unique_ptr<juce::AudioProcessor> processor);

    juce::AudioProcessorParameter* getParameterObject (AudioUnitScope scope, AudioUnitElement element,
                                                       AudioUnitParameterID id) const noexcept;
    bool processorAcceptsState (const void* data, int size) const;
    void notifyHost (AudioUnitEventType type, int parameterIndex);
    // Audio thread: the output-is-silence flag set when every sample of the
    // block is zero, cleared otherwise.
    static void markSilence (AudioUnitRenderActionFlags& flags, const juce::AudioBuffer<float>& block) noexcept;

    // Changes made inside the processor (state restore, parameter side
    // effects, later the editor) reach the host's listeners from here.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    std::unique_ptr<JuceLibraryReference> libraryReference;   // declared first: outlives the processor
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<HostPlayHead> playHead;
    juce::MidiBuffer midi;

    // Set by initialisation, read by the render.
    std::atomic<int> numInputChannels { 0 }, numOutputChannels { 0 };
    std::atomic<double> sampleRate { 44100.0 };

    // The longest piece the processor is prepared for; under the callback lock.
    int preparedFrames = 0;

    std::atomic<bool> hostBypassed { false };

    JUCE_DECLARE_NON_COPYABLE (JuceAU)
};
