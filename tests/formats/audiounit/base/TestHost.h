#pragma once

// The host's side of the platform for the tests: the component functions,
// AudioUnitGetProperty and AudioUnitRender exported from the test program
// under their platform names (the layer finds them by name in the process),
// backed by a table of instances. Also captures the system log.

#include "formats/audiounit/base/AUBase.h"

#include <string>
#include <vector>

namespace TestHost
{
struct Instance
{
    AUBase* unit = nullptr;                        // the object behind the handle, once known
    AudioComponentDescription description {};      // what the component functions answer
    bool hasComponent = true;                      // AudioComponentInstanceGetComponent finds it
    OSStatus descriptionStatus = noErr;            // AudioComponentGetDescription's answer
    OSErr componentInfoStatus = 0;                 // GetComponentInfo's answer
    void* storage = nullptr;                       // GetComponentInstanceStorage's answer
    bool offersFastRender = true;                  // answers the fast-dispatch property for render
    int hostRenderCalls = 0;                       // AudioUnitRender calls for this source
    int fastRenderCalls = 0;                       // fast entry calls made through this host
};

// A fresh instance handle with its table entry.
AudioComponentInstance makeInstance();
Instance& instance (AudioComponentInstance handle);
void forgetInstance (AudioComponentInstance handle);

// Lines written to the system log, formatted.
std::vector<std::string>& logLines();
} // namespace TestHost
