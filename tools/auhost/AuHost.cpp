/*
 * Loads an AudioUnit plug-in binary with dlopen and drives it in process. AuHostPlatform keeps a
 * locked registry of live AuInstance pointers. The exported C functions that take a handle resolve
 * it there, so each handle is the AuInstance pointer itself, and unknown handles get an error.
 * AuLibrary owns the dlopen handle and two entry points. AuInstance::open either calls the factory
 * and the record's Open, or sends the open selector through the component entry. Every AudioUnit
 * call goes through callMethod. Callers must open an instance, call prepare, then call renderBlock
 * once per block; renderBlock exposes the host buffers, renders, and advances the sample time and
 * transport.
 */
#include "AuHost.h"

#include "formats/audiounit/platform/AudioUnitHostFunctions.h"
#include "formats/audiounit/platform/CoreFoundation.h"
#include "processor/ProductIdentity.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

//==============================================================================
// The instances alive in this host: the plug-in hands their handles back to
// the platform functions below, which answer only for handles they know.
struct AuHostPlatform
{
    static std::mutex& lock()
    {
        // The function-local statics are built on first use, and every lookup shares them.
        static std::mutex m;
        return m;
    }

    static std::set<const void*>& instances()
    {
        static std::set<const void*> live;
        return live;
    }

    static AuInstance* find (const void* handle)
    {
        const std::lock_guard<std::mutex> guard (lock());
        // The pointer is cast back to an instance only when it is registered, so a null or foreign
        // handle yields nullptr.
        return instances().count (handle) != 0 ? static_cast<AuInstance*> (const_cast<void*> (handle)) : nullptr;
    }

    static void add (AuInstance* instance)
    {
        const std::lock_guard<std::mutex> guard (lock());
        instances().insert (instance);
    }

    static void remove (AuInstance* instance)
    {
        const std::lock_guard<std::mutex> guard (lock());
        instances().erase (instance);
    }

    static AudioComponentDescription description (AuInstance& instance)   { return instance.description; }
    // This returns a reference so SetComponentInstanceStorage can overwrite the slot in place.
    static void*& storage (AuInstance& instance)                            { return instance.storage; }
    static void recordEvent (AuInstance& instance, const AudioUnitEvent& event)
    {
        // Each instance has its own lock for events, separate from the registry lock. Events pile
        // up in arrival order until clearEvents.
        const std::lock_guard<std::mutex> guard (instance.eventsLock);
        instance.events.push_back (event);
    }
};

// The functions below have C linkage and default visibility, so the loaded plug-in can bind to
// them by name.
#define QUORLIN_HOST_EXPORT extern "C" __attribute__ ((visibility ("default")))

QUORLIN_HOST_EXPORT AudioComponent AudioComponentInstanceGetComponent (AudioComponentInstance instance)
{
    // The component is known by its one instance here.
    return AuHostPlatform::find (instance) != nullptr ? reinterpret_cast<AudioComponent> (instance) : nullptr;
}

QUORLIN_HOST_EXPORT OSStatus AudioComponentGetDescription (AudioComponent component, AudioComponentDescription* description)
{
    auto* instance = AuHostPlatform::find (component);

    if (instance == nullptr || description == nullptr)
        return kAudio_ParamError;

    *description = AuHostPlatform::description (*instance);
    return noErr;
}

// Only the description is filled in; the three Handle outputs are ignored.
QUORLIN_HOST_EXPORT OSErr GetComponentInfo (Component component, ComponentDescription* description, Handle, Handle, Handle)
{
    auto* instance = AuHostPlatform::find (component);

    if (instance == nullptr || description == nullptr)
        return (OSErr) kAudio_ParamError;

    *description = AuHostPlatform::description (*instance);
    return 0;
}

QUORLIN_HOST_EXPORT Handle GetComponentInstanceStorage (ComponentInstance handle)
{
    auto* instance = AuHostPlatform::find (handle);
    // Unknown handles get null storage instead of an error.
    return instance != nullptr ? static_cast<Handle> (AuHostPlatform::storage (*instance)) : nullptr;
}

QUORLIN_HOST_EXPORT void SetComponentInstanceStorage (ComponentInstance handle, Handle storage)
{
    if (auto* instance = AuHostPlatform::find (handle))
        AuHostPlatform::storage (*instance) = storage;
}

QUORLIN_HOST_EXPORT OSStatus AudioUnitGetProperty (AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                                   AudioUnitElement element, void* data, UInt32* dataSize)
{
    auto* instance = AuHostPlatform::find (unit);
    // A plug-in asking this host for one of its own properties goes back through its own dispatch,
    // via AuInstance::getProperty.
    return instance != nullptr ? instance->getProperty (id, scope, element, data, dataSize) : kAudio_ParamError;
}

QUORLIN_HOST_EXPORT OSStatus AudioUnitRender (AudioUnit unit, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                                              UInt32 bus, UInt32 frames, AudioBufferList* data)
{
    // The handle is the instance itself: the audio thread takes no lock here.
    return unit != nullptr ? reinterpret_cast<AuInstance*> (unit)->render (flags, timeStamp, bus, frames, data)
                           : kAudio_ParamError;
}

QUORLIN_HOST_EXPORT OSStatus AUEventListenerNotify (AUEventListenerRef, void*, const AudioUnitEvent* event)
{
    if (event == nullptr)
        return kAudio_ParamError;

    // The target unit is read from the event's parameter argument. Events whose unit is not
    // registered are rejected without being recorded.
    auto* instance = AuHostPlatform::find (event->mArgument.mParameter.mAudioUnit);

    if (instance == nullptr)
        return kAudio_ParamError;

    AuHostPlatform::recordEvent (*instance, *event);
    return noErr;
}

//==============================================================================
namespace
{
using InitializeMethod = OSStatus (*) (void*);
using GetPropertyInfoMethod = OSStatus (*) (void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, UInt32*, Boolean*);
using GetPropertyMethod = OSStatus (*) (void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*, UInt32*);
using SetPropertyMethod = OSStatus (*) (void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, UInt32);
using GetParameterMethod = OSStatus (*) (void*, AudioUnitParameterID, AudioUnitScope, AudioUnitElement, Float32*);
using SetParameterMethod = OSStatus (*) (void*, AudioUnitParameterID, AudioUnitScope, AudioUnitElement, Float32, UInt32);
using ResetMethod = OSStatus (*) (void*, AudioUnitScope, AudioUnitElement);
using ListenerMethod = OSStatus (*) (void*, AudioUnitPropertyID, AudioUnitPropertyListenerProc, void*);
using RemoveAllListenersMethod = OSStatus (*) (void*, AudioUnitPropertyID, AudioUnitPropertyListenerProc);
using RenderMethod = OSStatus (*) (void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*);
using RenderNotifyMethod = OSStatus (*) (void*, AURenderCallback, void*);
using ScheduleMethod = OSStatus (*) (void*, const AudioUnitParameterEvent*, UInt32);

std::string statusText (OSStatus status)
{
    return std::to_string (status);
}
} // namespace

AudioComponentDescription getRegisteredDescription()
{
    // The description is an effect with the product's subtype and manufacturer codes; the flags
    // and the flags mask are zero.
    return { kAudioUnitType_Effect, (OSType) ProductIdentity::audioUnitSubtype,
             (OSType) ProductIdentity::audioUnitManufacturer, 0, 0 };
}

//==============================================================================
std::unique_ptr<AuLibrary> AuLibrary::open (const std::string& path, std::string& error, const std::string& factoryName,
                                            const std::string& entryName)
{
    // RTLD_NOW resolves all symbols at load time, so a missing dependency fails here rather than
    // during a call. RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* why = dlerror();
        error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }

    auto factory = reinterpret_cast<FactoryFunction> (dlsym (handle, factoryName.c_str()));
    auto entry = reinterpret_cast<ComponentRoutineProcPtr> (dlsym (handle, entryName.c_str()));

    // Both entries are required even though an instance uses only one. The library is closed again
    // before the error return.
    if (factory == nullptr || entry == nullptr)
    {
        dlclose (handle);
        error = path + " lacks the AudioUnit entries " + factoryName + " and " + entryName;
        return nullptr;
    }

    return std::unique_ptr<AuLibrary> (new AuLibrary (handle, factory, entry, path));
}

AuLibrary::AuLibrary (void* h, FactoryFunction f, ComponentRoutineProcPtr e, std::string p)
    : handle (h), factory (f), entry (e), path (std::move (p)) {}

AuLibrary::~AuLibrary()
{
    // Instances hold function pointers into this library, so they must be destroyed before it.
    dlclose (handle);
}

//==============================================================================
AuInstance::AuInstance (AuEntry kind, const AudioComponentDescription& d)
    : entryKind (kind), description (d)
{
}

std::unique_ptr<AuInstance> AuInstance::open (const AuLibrary& library, AuEntry entry, std::string& error,
                                              const AudioComponentDescription& description)
{
    std::unique_ptr<AuInstance> instance (new AuInstance (entry, description));
    // The instance is registered before the plug-in's Open runs, so the exported functions already
    // answer for its handle during Open.
    AuHostPlatform::add (instance.get());
    OSStatus status;

    if (entry == AuEntry::factory)
    {
        instance->record = library.getFactory() (&description);

        if (instance->record == nullptr)
        {
            AuHostPlatform::remove (instance.get());
            error = library.getPath() + ": the factory returned no record";
            return nullptr;
        }

        // A record that fails to open is gone: it is not closed.
        status = instance->record->Open (instance->record, instance->getHandle());
    }
    else
    {
        instance->componentEntry = library.getEntry();
        // Null storage is passed explicitly because none has been set yet; later calls pass
        // whatever the plug-in stored.
        status = instance->callComponentWithStorage (kComponentOpenSelect, {}, nullptr);
    }

    if (status != noErr)
    {
        // After this error return the unique_ptr destroys the instance. close() then returns early
        // because isOpen is still false.
        AuHostPlatform::remove (instance.get());
        error = library.getPath() + ": open failed with status " + statusText (status);
        return nullptr;
    }

    // isOpen is set only after a successful open. It gates close and every callMethod.
    instance->isOpen = true;
    return instance;
}

AuInstance::~AuInstance()
{
    // Closing before unregistering lets the plug-in still use its handle while it closes.
    close();
    AuHostPlatform::remove (this);
}

OSStatus AuInstance::close()
{
    // A second close returns an error instead of closing twice, so calling close explicitly before
    // destruction is harmless.
    if (! isOpen)
        return kAudio_ParamError;

    isOpen = false;

    if (entryKind == AuEntry::factory)
        return record->Close (record);

    // The component path closes with the close selector and the current storage.
    return callComponent (kComponentCloseSelect, {});
}

//==============================================================================
AudioComponentMethod AuInstance::lookUp (SInt16 selector) const
{
    return record != nullptr ? record->Lookup (selector) : nullptr;
}

OSStatus AuInstance::callComponent (SInt16 selector, const std::vector<std::intptr_t>& arguments)
{
    return callComponentWithStorage (selector, arguments, storage);
}

OSStatus AuInstance::callComponentWithStorage (SInt16 selector, const std::vector<std::intptr_t>& arguments, void* withStorage)
{
    return dispatchComponent (selector, arguments.data(), arguments.size(), withStorage);
}

OSStatus AuInstance::dispatchComponent (SInt16 selector, const std::intptr_t* arguments, std::size_t count, void* withStorage)
{
    // The block holds up to 8 arguments plus the instance slot.
    constexpr std::size_t maxArguments = 8;

    if (componentEntry == nullptr)
        return badComponentSelector;

    if (count > maxArguments)
        return kAudio_ParamError;

    // The block as the Component Manager lays it out: the instance, then the arguments.
    std::array<std::intptr_t, (getComponentParametersSize (maxArguments + 1) + sizeof (std::intptr_t) - 1) / sizeof (std::intptr_t)> words {};
    auto* block = reinterpret_cast<ComponentParameters*> (words.data());
    // paramSize counts only the arguments, not the instance slot. Example: three arguments on a
    // 64-bit build give 24.
    block->paramSize = (UInt8) (count * sizeof (std::intptr_t));
    block->what = selector;

    auto* slots = reinterpret_cast<std::intptr_t*> (reinterpret_cast<char*> (block) + offsetof (ComponentParameters, params));
    // Slot 0 holds the instance handle, and the arguments follow in the order given.
    slots[0] = makeComponentSlot (getHandle());
    std::copy (arguments, arguments + count, slots + 1);

    return componentEntry (block, static_cast<Handle> (withStorage));
}

template <typename Method, typename... Args>
OSStatus AuInstance::callMethod (SInt16 selector, Args... args)
{
    if (! isOpen)
        return kAudio_ParamError;

    if (entryKind == AuEntry::factory)
    {
        auto method = reinterpret_cast<Method> (record->Lookup (selector));
        return method != nullptr ? method (record, args...) : badComponentSelector;
    }

    // The component path turns each argument into one word. Example: initialize has no arguments,
    // so it sends a block with only the instance slot.
    const std::array<std::intptr_t, sizeof... (Args)> slots { makeComponentSlot (args)... };
    return dispatchComponent (selector, slots.data(), slots.size(), storage);
}

OSStatus AuInstance::initialize()
{
    return callMethod<InitializeMethod> (kAudioUnitInitializeSelect);
}

OSStatus AuInstance::uninitialize()
{
    return callMethod<InitializeMethod> (kAudioUnitUninitializeSelect);
}

OSStatus AuInstance::getPropertyInfo (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                      UInt32* size, Boolean* writable)
{
    return callMethod<GetPropertyInfoMethod> (kAudioUnitGetPropertyInfoSelect, id, scope, element, size, writable);
}

OSStatus AuInstance::getProperty (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data, UInt32* size)
{
    return callMethod<GetPropertyMethod> (kAudioUnitGetPropertySelect, id, scope, element, data, size);
}

OSStatus AuInstance::setProperty (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data, UInt32 size)
{
    return callMethod<SetPropertyMethod> (kAudioUnitSetPropertySelect, id, scope, element, data, size);
}

OSStatus AuInstance::getParameter (AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, Float32* value)
{
    return callMethod<GetParameterMethod> (kAudioUnitGetParameterSelect, id, scope, element, value);
}

OSStatus AuInstance::setParameter (AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, Float32 value,
                                   UInt32 bufferOffset)
{
    return callMethod<SetParameterMethod> (kAudioUnitSetParameterSelect, id, scope, element, value, bufferOffset);
}

OSStatus AuInstance::reset (AudioUnitScope scope, AudioUnitElement element)
{
    return callMethod<ResetMethod> (kAudioUnitResetSelect, scope, element);
}

OSStatus AuInstance::addPropertyListener (AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon)
{
    return callMethod<ListenerMethod> (kAudioUnitAddPropertyListenerSelect, id, proc, refCon);
}

OSStatus AuInstance::removePropertyListener (AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc)
{
    // Removing a listener without user data uses the shorter (id, proc) signature.
    return callMethod<RemoveAllListenersMethod> (kAudioUnitRemovePropertyListenerSelect, id, proc);
}

OSStatus AuInstance::removePropertyListenerWithUserData (AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                                         void* refCon)
{
    return callMethod<ListenerMethod> (kAudioUnitRemovePropertyListenerWithUserDataSelect, id, proc, refCon);
}

OSStatus AuInstance::render (AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp, UInt32 bus, UInt32 frames,
                             AudioBufferList* data)
{
    return callMethod<RenderMethod> (kAudioUnitRenderSelect, flags, timeStamp, bus, frames, data);
}

OSStatus AuInstance::addRenderNotify (AURenderCallback proc, void* refCon)
{
    return callMethod<RenderNotifyMethod> (kAudioUnitAddRenderNotifySelect, proc, refCon);
}

OSStatus AuInstance::removeRenderNotify (AURenderCallback proc, void* refCon)
{
    return callMethod<RenderNotifyMethod> (kAudioUnitRemoveRenderNotifySelect, proc, refCon);
}

OSStatus AuInstance::scheduleParameters (const AudioUnitParameterEvent* parameterEvents, UInt32 count)
{
    return callMethod<ScheduleMethod> (kAudioUnitScheduleParametersSelect, parameterEvents, count);
}

//==============================================================================
OSStatus AuInstance::setStreamFormats (double rate, UInt32 inputChannels, UInt32 outputChannels)
{
    // The format is non-interleaved float, so each buffer holds one channel: 4 bytes per frame
    // whatever the channel count.
    const auto formatOf = [rate] (UInt32 channels)
    {
        AudioStreamBasicDescription format {};
        format.mSampleRate = rate;
        format.mFormatID = kAudioFormatLinearPCM;
        format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
        format.mBytesPerPacket = sizeof (float);
        format.mFramesPerPacket = 1;
        format.mBytesPerFrame = sizeof (float);
        format.mChannelsPerFrame = channels;
        format.mBitsPerChannel = 32;
        return format;
    };

    const auto input = formatOf (inputChannels), output = formatOf (outputChannels);

    // Input is set before output. A failure on either returns at once and leaves sampleRate
    // unchanged.
    if (const auto status = setProperty (kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &input, sizeof (input));
        status != noErr)
        return status;

    if (const auto status = setProperty (kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &output, sizeof (output));
        status != noErr)
        return status;

    // sampleRate is stored only after both formats are accepted. renderBlock's transport advance
    // and musicalTimeLocation use it.
    sampleRate = rate;
    return noErr;
}

OSStatus AuInstance::setMaximumFramesPerSlice (UInt32 frames)
{
    return setProperty (kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames, sizeof (frames));
}

OSStatus AuInstance::installInputCallback()
{
    const AURenderCallbackStruct callback { &AuInstance::inputCallback, this };
    return setProperty (kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback, sizeof (callback));
}

OSStatus AuInstance::installHostCallbacks()
{
    if (! transport.available)
        return setProperty (kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, nullptr, 0);

    HostCallbackInfo callbacks {};
    callbacks.hostUserData = this;
    callbacks.beatAndTempoProc = &AuInstance::beatAndTempo;
    callbacks.musicalTimeLocationProc = &AuInstance::musicalTimeLocation;
    callbacks.transportStateProc2 = &AuInstance::transportState2;
    return setProperty (kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks, sizeof (callbacks));
}

OSStatus AuInstance::prepare (double rate, UInt32 maxFrames, UInt32 inputChannels, UInt32 outputChannels)
{
    // The steps run in order: formats, maximum frames, input callback, host callbacks, then
    // initialize. The first failing status is returned, and initialize runs only if all steps
    // succeed.
    OSStatus status = setStreamFormats (rate, inputChannels, outputChannels);

    if (status == noErr)
        status = setMaximumFramesPerSlice (maxFrames);

    if (status == noErr)
        status = installInputCallback();

    if (status == noErr)
        status = installHostCallbacks();

    return status == noErr ? initialize() : status;
}

OSStatus AuInstance::renderBlock (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, UInt32 frames)
{
    // At most two output buffers are passed; negative counts become zero.
    numOutputs = std::clamp (numOutputs, 0, 2);

    auto& list = *reinterpret_cast<AudioBufferList*> (outputList.data());
    list.mNumberBuffers = (UInt32) numOutputs;

    for (int c = 0; c < numOutputs; ++c)
        getAudioBuffers (list)[c] = { 1, frames * (UInt32) sizeof (float), outputs[c] };

    AudioTimeStamp timeStamp {};
    timeStamp.mSampleTime = sampleTime;
    timeStamp.mFlags = 1;   // sample time valid

    // The inputs are visible to inputCallback only during this render and are cleared right after
    // it.
    currentInputs = inputs;
    currentNumInputs = numInputs;

    AudioUnitRenderActionFlags flags = 0;
    const auto status = render (&flags, &timeStamp, 0, frames, &list);

    currentInputs = nullptr;
    // The play state is saved after the render. During the next block, transportState2 reports
    // 'changed' if playing flipped in between.
    reportedPlaying = transport.playing;
    // The sample time and the transport both advance by the block's frame count after each render.
    sampleTime += frames;
    transport.advance ((int) frames, sampleRate);
    return status;
}

//==============================================================================
std::vector<AudioUnitEvent> AuInstance::getEvents() const
{
    const std::lock_guard<std::mutex> guard (eventsLock);
    // The events are returned as a copy taken under the lock.
    return events;
}

void AuInstance::clearEvents()
{
    const std::lock_guard<std::mutex> guard (eventsLock);
    events.clear();
}

//==============================================================================
OSStatus AuInstance::saveClassInfo (CFPropertyListRef& dictionary)
{
    // The output is cleared first, so it stays null if the plug-in does not fill it; the data size
    // is one pointer.
    dictionary = nullptr;
    UInt32 size = sizeof (dictionary);
    return getProperty (kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &dictionary, &size);
}

OSStatus AuInstance::restoreClassInfo (CFPropertyListRef dictionary)
{
    // The address of the reference is passed as the data, the same pointer-sized layout that
    // saveClassInfo reads.
    return setProperty (kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &dictionary, sizeof (dictionary));
}

//==============================================================================
OSStatus AuInstance::inputCallback (void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                                    AudioBufferList* data)
{
    auto& instance = *static_cast<AuInstance*> (refCon);
    AudioBuffer* buffers = getAudioBuffers (*data);

    for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
    {
        // A mono source feeds every channel.
        const float* source = instance.currentInputs != nullptr && instance.currentNumInputs > 0
                                  ? instance.currentInputs[std::min ((int) b, instance.currentNumInputs - 1)]
                                  : nullptr;

        // When the unit supplies no memory, the buffer is pointed at the host's input, or set to
        // null when there is none.
        if (buffers[b].mData == nullptr)
        {
            // The unit asks for the host's own memory.
            buffers[b].mData = const_cast<float*> (source);
        }
        else if (source != nullptr)
        {
            std::memcpy (buffers[b].mData, source, frames * sizeof (float));
        }
        else
        {
            // With no input to copy, the buffer is filled with silence.
            std::memset (buffers[b].mData, 0, frames * sizeof (float));
        }

        buffers[b].mDataByteSize = frames * (UInt32) sizeof (float);
    }

    return noErr;
}

OSStatus AuInstance::beatAndTempo (void* user, Float64* beat, Float64* tempo)
{
    const auto& t = static_cast<AuInstance*> (user)->transport;

    if (beat != nullptr)
        *beat = t.ppqPosition;

    if (tempo != nullptr)
        *tempo = t.tempo;

    return noErr;
}

OSStatus AuInstance::musicalTimeLocation (void* user, UInt32* deltaToNextBeat, Float32* numerator, UInt32* denominator,
                                          Float64* downBeat)
{
    const auto& instance = *static_cast<AuInstance*> (user);
    const auto& t = instance.transport;
    // Beats per bar are counted in quarter notes, with the denominator held to at least 1.
    // Example: 6/8 gives 6 * 4 / 8 = 3.
    const double beatsPerBar = t.timeSigNumerator * 4.0 / std::max (1, t.timeSigDenominator);
    // Example: ppq 2.25 is 0.75 beats from the next beat. At 120 bpm and 48000 Hz that is 0.75 *
    // 0.5 * 48000 = 18000 samples. Exactly on a beat, the distance is 0.
    const double toNextBeat = std::ceil (t.ppqPosition) - t.ppqPosition;

    if (deltaToNextBeat != nullptr)
        *deltaToNextBeat = (UInt32) std::lround (toNextBeat * 60.0 / t.tempo * instance.sampleRate);

    if (numerator != nullptr)
        *numerator = (Float32) t.timeSigNumerator;

    if (denominator != nullptr)
        *denominator = (UInt32) t.timeSigDenominator;

    if (downBeat != nullptr)
        *downBeat = beatsPerBar > 0.0 ? std::floor (t.ppqPosition / beatsPerBar) * beatsPerBar : 0.0;

    return noErr;
}

OSStatus AuInstance::transportState2 (void* user, Boolean* playing, Boolean* isRecording, Boolean* changed,
                                      Float64* sampleInTimeLine, Boolean* cycling, Float64* cycleStart, Float64* cycleEnd)
{
    const auto& instance = *static_cast<AuInstance*> (user);
    const auto& t = instance.transport;

    if (playing != nullptr)           *playing = t.playing ? 1 : 0;
    if (isRecording != nullptr)       *isRecording = t.recording ? 1 : 0;
    // 'changed' compares the current play state with the one saved at the end of the previous
    // renderBlock.
    if (changed != nullptr)           *changed = t.playing != instance.reportedPlaying ? 1 : 0;
    if (sampleInTimeLine != nullptr)  *sampleInTimeLine = t.samplePosition;
    if (cycling != nullptr)           *cycling = t.looping ? 1 : 0;
    if (cycleStart != nullptr)        *cycleStart = t.loopStart;
    if (cycleEnd != nullptr)          *cycleEnd = t.loopEnd;

    return noErr;
}
