#pragma once

// The keys of the class-info dictionary and the default preset name, made
// once per process (by the first AUBase) and released when the library that
// made them is unloaded (or the process ends).

#include "formats/audiounit/platform/AudioUnitABI.h"

struct ClassInfoKeys
{
    CFStringRef untitled;        // "Untitled", the name of the default preset
    CFStringRef version;
    CFStringRef type;
    CFStringRef subtype;
    CFStringRef manufacturer;
    CFStringRef data;
    CFStringRef name;
    CFStringRef renderQuality;
    CFStringRef cpuLoad;
    CFStringRef elementName;
    CFStringRef part;
};

// Any thread: makes the keys on the first call.
const ClassInfoKeys& GetClassInfoKeys();
