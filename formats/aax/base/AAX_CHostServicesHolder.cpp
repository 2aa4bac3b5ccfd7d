/*
 * Owns the single process-wide host-services object, which is made from the first non-null host
 * and deleted on null, and formats trace messages through it.
 */
#include "AAX_CHostServicesHolder.h"

#include "AAX_VHostServices.h"

#include "formats/aax/platform/AAX_ResultCodes.h"

#include <cstdarg>
#include <cstdio>

namespace
{
AAX_VHostServices* heldServices = nullptr;
} // namespace

void AAX_CHostServicesHolder::Set (IACFUnknown* host)
{
    if (heldServices == nullptr && host != nullptr)
    {
        heldServices = new AAX_VHostServices (host);
    }
    else if (heldServices != nullptr && host == nullptr)
    {
        delete heldServices;
        heldServices = nullptr;
    }
}

AAX_Result AAX_CHostServicesHolder::Trace (acfUInt32 priority, const char* format, ...)
{
    if (heldServices == nullptr)
        return AAXResult::success;

    // Zero-filled, so a null format still sends an empty message.
    char message[512] = {};

    if (format != nullptr)
    {
        va_list arguments;
        va_start (arguments, format);
        // vsnprintf writes at most 511 bytes plus the terminator, so long messages are cut rather
        // than overrunning the buffer.
        std::vsnprintf (message, sizeof (message), format, arguments);
        va_end (arguments);
    }

    return heldServices->Trace (priority, message);
}
