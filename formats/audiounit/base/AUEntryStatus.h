#pragma once

// How an entry point turns whatever an operation throws into the status it
// returns, so that no exception ever reaches a host.

#include "formats/audiounit/platform/AudioUnitConstants.h"

#include <new>
#include <utility>

// An error with the text of the operation that failed; its status is what the host sees.
struct CAXException
{
    char mOperation[256];
    OSStatus mError;
};

// Runs call and answers its status; a CAXException gives its own error, out of
// memory kAudio_MemFullError, a thrown 32- or 16-bit integer its value and
// anything else kAUBase_GenericError.
template <typename Call>
OSStatus AUCallReturningStatus (Call&& call) noexcept
{
    try
    {
        return std::forward<Call> (call)();
    }
    catch (const CAXException& e)   { return e.mError; }
    catch (const std::bad_alloc&)   { return kAudio_MemFullError; }
    catch (SInt32 e)                { return e; }
    catch (SInt16 e)                { return e; }
    catch (...)                     { return kAUBase_GenericError; }
}
