#pragma once

// The fast entries that the fast-dispatch property hands to a host for an
// instance opened through the Component Manager. Each takes the AUBase object
// itself as its storage argument, takes no lock and returns a status,
// whatever the operation throws.

#include "formats/audiounit/platform/AudioUnitABI.h"

// Any thread: kAudio_ParamError for a null instance or value pointer.
OSStatus AUBaseFastGetParameter (void* inComponentStorage, AudioUnitParameterID inID, AudioUnitScope inScope,
                                 AudioUnitElement inElement, AudioUnitParameterValue* outValue);
// Any thread: kAudio_ParamError for a null instance.
OSStatus AUBaseFastSetParameter (void* inComponentStorage, AudioUnitParameterID inID, AudioUnitScope inScope,
                                 AudioUnitElement inElement, AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames);
// Audio thread: kAudio_ParamError for a null instance, time stamp or buffer
// list; a null flags pointer renders with flags 0.
OSStatus AUBaseFastRender (void* inComponentStorage, AudioUnitRenderActionFlags* ioActionFlags,
                           const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                           AudioBufferList* ioData);
