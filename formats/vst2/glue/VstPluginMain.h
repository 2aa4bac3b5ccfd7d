#pragma once

// The plug-in library's VST2 entries, exported by name (plugin/exports.map):
// the host calls one of them with its callback and receives the record of a
// new instance.

#include "formats/vst2/base/AEffect.h"

extern "C"
{
// Message thread (the host's). Null when the host speaks no VST2 version or
// anything in the construction fails; no exception leaves the library.
__attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback audioMaster);

// The same entry under the name older hosts look for.
__attribute__ ((visibility ("default"))) AEffect* main_macho (audioMasterCallback audioMaster);
}
