#pragma once

// The plug-in library's AudioUnit entries, exported by name (plugin/exports.map):
// the factory of the AudioComponent interface and the older Component Manager
// entry, both opening JuceAU instances. No exception leaves either.

#include "formats/audiounit/platform/AudioUnitABI.h"

extern "C"
{
// Message thread (the host's): a record to open one instance through; null
// when memory runs out. The description is the host's registry entry, which
// the instance asks the host for again when it needs it.
__attribute__ ((visibility ("default"))) AudioComponentPlugInInterface* Quorlin2AUFactory (const AudioComponentDescription* inDesc);

// The host's thread for the call: one Component Manager call by selector.
__attribute__ ((visibility ("default"))) ComponentResult Quorlin2AUEntry (ComponentParameters* params, Handle storage);
}
