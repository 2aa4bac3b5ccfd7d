#pragma once

// A small AudioUnit host: loads a plug-in library, opens instances through
// its factory or its Component Manager entry as real hosts do, and drives
// them by selector: stream formats, maximum frames, an input render
// callback, transport callbacks from a scripted transport, parameters,
// render, and the class-info dictionary.
//
// It is also the platform for the plug-in: this file exports the component
// functions (description and instance storage), AudioUnitGetProperty,
// AudioUnitRender and AUEventListenerNotify under their platform names, and
// the plug-in finds them by name in the process. A program using it must
// export its symbols (ENABLE_EXPORTS). Its Core Foundation objects come from
// the host's own copy of the platform layer; the objects' layout is shared.
//
// Threads: everything on one thread, except render (the audio thread's),
// which may run beside parameter calls, and the events the plug-in reports,
// which it may report from several threads.

#include "HostTransport.h"

#include "formats/audiounit/platform/AudioUnitConstants.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AuLibrary
{
public:
    using FactoryFunction = AudioComponentPlugInInterface* (*) (const AudioComponentDescription*);

    // Opens the shared library and finds both entries by the names the
    // plug-in's registry entry gives; on failure returns null and says why.
    static std::unique_ptr<AuLibrary> open (const std::string& path, std::string& error,
                                            const std::string& factoryName = "Quorlin2AUFactory",
                                            const std::string& entryName = "Quorlin2AUEntry");
    ~AuLibrary();

    AuLibrary (const AuLibrary&) = delete;
    AuLibrary& operator= (const AuLibrary&) = delete;

    FactoryFunction getFactory() const noexcept          { return factory; }
    ComponentRoutineProcPtr getEntry() const noexcept    { return entry; }
    const std::string& getPath() const noexcept          { return path; }

private:
    AuLibrary (void* handle, FactoryFunction factory, ComponentRoutineProcPtr entry, std::string path);

    void* handle;
    FactoryFunction factory;
    ComponentRoutineProcPtr entry;
    std::string path;
};

// Which of the library's entries opens an instance.
enum class AuEntry
{
    factory,     // the AudioComponent factory: Open, Close and the method entries of Lookup
    component    // the Component Manager entry: every call a selector and a parameter block
};

// What this host's registry says of the plug-in: an effect, 'Qrl2' by 'TwKx'.
AudioComponentDescription getRegisteredDescription();

class AuInstance
{
public:
    // Opens an instance through the entry; null, with the status in the
    // error text, when the open fails. The description is what the host's
    // component functions answer for the instance.
    static std::unique_ptr<AuInstance> open (const AuLibrary& library, AuEntry entry, std::string& error,
                                             const AudioComponentDescription& description = getRegisteredDescription());

    // Closes the instance unless close() already did.
    ~AuInstance();

    AuInstance (const AuInstance&) = delete;
    AuInstance& operator= (const AuInstance&) = delete;

    AuEntry getEntryKind() const noexcept     { return entryKind; }
    // The handle the plug-in knows the instance by.
    AudioUnit getHandle() noexcept            { return reinterpret_cast<AudioUnit> (this); }

    // Close; the status is the plug-in's. Later calls answer kAudio_ParamError.
    OSStatus close();

    //==============================================================================
    // The calls, through whichever entry opened the instance.
    OSStatus initialize();
    OSStatus uninitialize();
    OSStatus getPropertyInfo (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              UInt32* size, Boolean* writable);
    OSStatus getProperty (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data, UInt32* size);
    OSStatus setProperty (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                          const void* data, UInt32 size);
    OSStatus getParameter (AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, Float32* value);
    OSStatus setParameter (AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, Float32 value,
                           UInt32 bufferOffset = 0);
    OSStatus reset (AudioUnitScope scope, AudioUnitElement element);
    OSStatus addPropertyListener (AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon);
    OSStatus removePropertyListener (AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc);
    OSStatus removePropertyListenerWithUserData (AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon);
    OSStatus render (AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp, UInt32 bus, UInt32 frames,
                     AudioBufferList* data);
    OSStatus addRenderNotify (AURenderCallback proc, void* refCon);
    OSStatus removeRenderNotify (AURenderCallback proc, void* refCon);
    OSStatus scheduleParameters (const AudioUnitParameterEvent* parameterEvents, UInt32 count);

    // The method entry of a selector (factory instances; null otherwise).
    AudioComponentMethod lookUp (SInt16 selector) const;
    // One Component Manager call with the arguments after the instance, each
    // already a slot (makeComponentSlot); the storage is the instance's, or
    // the one given. Component instances only; others answer badComponentSelector.
    OSStatus callComponent (SInt16 selector, const std::vector<std::intptr_t>& arguments);
    OSStatus callComponentWithStorage (SInt16 selector, const std::vector<std::intptr_t>& arguments, void* storage);
    // The storage the plug-in gave the host for a component instance.
    void* getStorage() const noexcept         { return storage; }

    //==============================================================================
    // What a host does to get an instance rendering.

    // Stereo (or mono) non-interleaved 32-bit float at the rate on both buses.
    OSStatus setStreamFormats (double sampleRate, UInt32 inputChannels = 2, UInt32 outputChannels = 2);
    OSStatus setMaximumFramesPerSlice (UInt32 frames);
    // The host feeds input bus 0 from the buffers given to renderBlock.
    OSStatus installInputCallback();
    // The transport callbacks, answering from `transport`; none when it is
    // not available.
    OSStatus installHostCallbacks();
    // Formats, maximum frames, input, callbacks, then initialize.
    OSStatus prepare (double sampleRate, UInt32 maxFrames, UInt32 inputChannels = 2, UInt32 outputChannels = 2);

    // One render of bus 0 into the output channels (the host's buffers), the
    // input taken from the input channels; then the time stamp and the
    // transport move on.
    OSStatus renderBlock (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, UInt32 frames);

    // The class-info dictionary (the caller releases it), and a restore.
    OSStatus saveClassInfo (CFPropertyListRef& dictionary);
    OSStatus restoreClassInfo (CFPropertyListRef dictionary);

    HostTransport transport;

    // What the plug-in told the host's event listeners about this instance,
    // in the order it told them; from any of the host's threads.
    std::vector<AudioUnitEvent> getEvents() const;
    void clearEvents();

private:
    explicit AuInstance (AuEntry entryKind, const AudioComponentDescription& description);

    friend struct AuHostPlatform;

    template <typename Method, typename... Args>
    OSStatus callMethod (SInt16 selector, Args... args);
    // The block is built on the stack: a render through the entry allocates nothing here.
    OSStatus dispatchComponent (SInt16 selector, const std::intptr_t* arguments, std::size_t count, void* withStorage);

    static OSStatus inputCallback (void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32 bus,
                                   UInt32 frames, AudioBufferList* data);
    static OSStatus beatAndTempo (void* user, Float64* beat, Float64* tempo);
    static OSStatus musicalTimeLocation (void* user, UInt32* deltaToNextBeat, Float32* numerator, UInt32* denominator,
                                         Float64* downBeat);
    static OSStatus transportState2 (void* user, Boolean* playing, Boolean* isRecording, Boolean* changed,
                                     Float64* sampleInTimeLine, Boolean* cycling, Float64* cycleStart, Float64* cycleEnd);

    AuEntry entryKind;
    AudioComponentDescription description;
    ComponentRoutineProcPtr componentEntry = nullptr;
    AudioComponentPlugInInterface* record = nullptr;
    void* storage = nullptr;
    bool isOpen = false;

    double sampleRate = 44100.0;
    double sampleTime = 0.0;
    bool reportedPlaying = false;
    const float* const* currentInputs = nullptr;
    int currentNumInputs = 0;
    alignas (16) std::array<unsigned char, getAudioBufferListSize (2)> outputList {};

    // The plug-in tells from whichever thread changed a parameter.
    mutable std::mutex eventsLock;
    std::vector<AudioUnitEvent> events;
};
