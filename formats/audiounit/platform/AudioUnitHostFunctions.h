#pragma once

// The platform functions that a host process provides and the AudioUnit layer
// finds by name in the process (Platform::lookUpFrameworkFunction): the
// AudioComponent and Component Manager functions that describe an instance
// and keep its storage, and the AudioUnit services of AudioUnitServices.h.
// Our hosts (tools/auhost, the base tests' host) define and export them under
// these C names; the layer takes its pointer types from here and never calls
// them by name.

#include "AudioUnitABI.h"

extern "C"
{
AudioComponent AudioComponentInstanceGetComponent (AudioComponentInstance instance);
OSStatus AudioComponentGetDescription (AudioComponent component, AudioComponentDescription* description);

OSErr GetComponentInfo (Component component, ComponentDescription* description, Handle name, Handle info, Handle icon);
Handle GetComponentInstanceStorage (ComponentInstance instance);
void SetComponentInstanceStorage (ComponentInstance instance, Handle storage);

OSStatus AudioUnitGetProperty (AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                               void* data, UInt32* dataSize);
OSStatus AudioUnitRender (AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp,
                          UInt32 outputBusNumber, UInt32 numberFrames, AudioBufferList* ioData);
OSStatus AUEventListenerNotify (AUEventListenerRef sendingListener, void* sendingObject, const AudioUnitEvent* event);
}
