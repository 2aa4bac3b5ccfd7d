#pragma once

// The seven C functions through which the host loads, registers and unloads
// the plug-in library. Every one lets no exception out: an exception inside
// answers AAXResult::unexpected.

#include "AAX_IACFDescription.h"

extern "C"
{
// Registers the effect: describes it through the host's collection and hands
// out the host's plug-in definition.
AAX_Result ACFRegisterPlugin (IACFUnknown* host, IACFPluginDefinition** outDefinition);

// The library registers no further components: writes null, answers 0.
AAX_Result ACFRegisterComponent (IACFUnknown* host, acfUInt32 index, IACFUnknown** outComponent);

// The library offers no class factory: writes null, answers -20009.
AAX_Result ACFGetClassFactory (IACFUnknown* host, const acfCLSID& classID, const acfIID& interfaceID,
                               void** outFactory);

// 0 when the library may be unloaded, else the number of its objects still alive.
AAX_Result ACFCanUnloadNow();

// Start-up and shut-down: the host's services (its trace channel) are held between them.
AAX_Result ACFStartup (IACFUnknown* host);
AAX_Result ACFShutdown();

AAX_Result ACFGetSDKVersion (acfUInt64* outVersion);
}

// The same, as the host finds them by name.
using ACFRegisterPluginProc = AAX_Result (*) (IACFUnknown*, IACFPluginDefinition**);
using ACFRegisterComponentProc = AAX_Result (*) (IACFUnknown*, acfUInt32, IACFUnknown**);
using ACFGetClassFactoryProc = AAX_Result (*) (IACFUnknown*, const acfCLSID&, const acfIID&, void**);
using ACFCanUnloadNowProc = AAX_Result (*) ();
using ACFStartupProc = AAX_Result (*) (IACFUnknown*);
using ACFShutdownProc = AAX_Result (*) ();
using ACFGetSDKVersionProc = AAX_Result (*) (acfUInt64*);

// What ACFGetSDKVersion reports.
constexpr acfUInt64 ACFSDKVersion = 0x00000201007756BFull;
