#pragma once

// The host's AudioUnit services that the layer calls: those on another unit
// (an upstream connection) and the one that tells the host's event listeners
// about a change, under their platform names in namespace Platform. They are
// found once, by name, in the whole process; a process that does not provide
// them answers kAudio_UnimplementedError.

#include "AudioUnitABI.h"

namespace Platform
{
// Message thread: finds the services now, so that later calls, from any
// thread, only read pointers. Any first call below does the same.
void PrepareAudioUnitServices();

// Message thread (the first call finds the services; make it off the audio thread).
OSStatus AudioUnitGetProperty (AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                               AudioUnitElement element, void* data, UInt32* dataSize);

// Audio thread, once AudioUnitGetProperty has been called in the process.
OSStatus AudioUnitRender (AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp,
                          UInt32 outputBusNumber, UInt32 numberFrames, AudioBufferList* ioData);

// The thread the change happened on, once the services have been prepared.
OSStatus AUEventListenerNotify (AUEventListenerRef sendingListener, void* sendingObject, const AudioUnitEvent* event);
} // namespace Platform
