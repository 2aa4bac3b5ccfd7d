#pragma once

// The process-wide holder of the host's services, filled at start-up and
// emptied at shut-down, and the library's trace call through them. No lock:
// start-up and shut-down come from one host thread, before and after every
// other use.

#include "formats/aax/platform/ACFTypes.h"

class IACFUnknown;

class AAX_CHostServicesHolder
{
public:
    // A host fills an empty holder; null empties a filled one; anything else
    // keeps what is held (a second start-up keeps the first host's services).
    static void Set (IACFUnknown* host);

    // Sends the formatted message (cut to 511 bytes) to the host's trace
    // channel; 0 without a holder.
    static AAX_Result Trace (acfUInt32 priority, const char* format, ...) __attribute__ ((format (printf, 2, 3)));
};

namespace AAXTracePriority
{
constexpr acfUInt32 error = 0x08000000;
} // namespace AAXTracePriority
