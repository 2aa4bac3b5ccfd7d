/*
 * Forwards three AudioUnit services to the functions the host process exports under the platform
 * names: reading another unit's property, rendering it, and notifying event listeners. All three
 * pointers are looked up by name together, once, into a function-local static. Each wrapper reads
 * its pointer and, when the lookup found nothing, returns kAudio_UnimplementedError instead of
 * calling.
 */
#include "AudioUnitServices.h"

#include "AudioUnitConstants.h"
#include "AudioUnitHostFunctions.h"
#include "DarwinServices.h"

namespace Platform
{
namespace
{
using GetPropertyFunction = decltype (&::AudioUnitGetProperty);
using RenderFunction = decltype (&::AudioUnitRender);
using NotifyFunction = decltype (&::AUEventListenerNotify);

struct Services
{
    GetPropertyFunction getProperty = nullptr;
    RenderFunction render = nullptr;
    NotifyFunction notify = nullptr;
};

// Looked up together, so that by the time a connection renders (its set-up
// asked for a property first) the render path only reads a pointer.
const Services& getServices()
{
    // C++ runs this initializer exactly once, even when first calls race. A name not found then
    // stays null for the rest of the process, because no later call looks again.
    static const Services services = []
    {
        Services found;
        found.getProperty = lookUpFrameworkFunction<GetPropertyFunction> (nullptr, "AudioUnitGetProperty");
        found.render = lookUpFrameworkFunction<RenderFunction> (nullptr, "AudioUnitRender");
        found.notify = lookUpFrameworkFunction<NotifyFunction> (nullptr, "AUEventListenerNotify");
        return found;
    }();

    return services;
}
} // namespace

void PrepareAudioUnitServices()
{
    // The result is discarded; the call only triggers the one-time lookup.
    getServices();
}

OSStatus AudioUnitGetProperty (AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                               AudioUnitElement element, void* data, UInt32* dataSize)
{
    const auto function = getServices().getProperty;
    return function != nullptr ? function (unit, id, scope, element, data, dataSize) : kAudio_UnimplementedError;
}

OSStatus AudioUnitRender (AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp,
                          UInt32 outputBusNumber, UInt32 numberFrames, AudioBufferList* ioData)
{
    const auto function = getServices().render;
    return function != nullptr ? function (unit, ioActionFlags, timeStamp, outputBusNumber, numberFrames, ioData)
                               : kAudio_UnimplementedError;
}

OSStatus AUEventListenerNotify (AUEventListenerRef sendingListener, void* sendingObject, const AudioUnitEvent* event)
{
    const auto function = getServices().notify;
    return function != nullptr ? function (sendingListener, sendingObject, event) : kAudio_UnimplementedError;
}
} // namespace Platform
