#pragma once

// Stand-ins for the Darwin system services the AudioUnit layer calls, under
// their platform names in namespace Platform. pthread_once, syslog and time()
// exist here and are used as they are.

#include "AudioUnitABI.h"

#include <cstddef>
#include <mutex>

namespace Platform
{
//==============================================================================
// Once-guards: a predicate and a function run once per predicate, whatever
// the number of threads that ask. Any thread.
using dispatch_once_t = std::once_flag;
using dispatch_function_t = void (*) (void* context);

void dispatch_once_f (dispatch_once_t* predicate, void* context, dispatch_function_t function);

//==============================================================================
// The kernel's named values. None exists on Linux: every name answers -1 with
// errno ENOENT, as the platform does for a name it does not know.
int sysctlbyname (const char* name, void* oldValue, std::size_t* oldLength, void* newValue, std::size_t newLength);

//==============================================================================
// The processor's floating-point control and status word (MXCSR on x86-64).
// Elsewhere the word reads 0 and writes are ignored. Calling thread only.
constexpr UInt32 kFloatingPointFlushToZero = 0x8000;
constexpr UInt32 kFloatingPointDenormalsAreZero = 0x40;

UInt32 readFloatingPointControlWord() noexcept;
void writeFloatingPointControlWord (UInt32 word) noexcept;

// Sets flush-to-zero and denormals-are-zero for its lifetime and then puts the
// saved word back, on every path out of the scope.
class ScopedFlushToZero
{
public:
    ScopedFlushToZero() noexcept
        : saved (readFloatingPointControlWord())
    {
        writeFloatingPointControlWord (saved | kFloatingPointFlushToZero | kFloatingPointDenormalsAreZero);
    }

    ~ScopedFlushToZero()   { writeFloatingPointControlWord (saved); }

    ScopedFlushToZero (const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator= (const ScopedFlushToZero&) = delete;

private:
    UInt32 saved;
};

//==============================================================================
// Framework lookups. openFramework opens a framework binary (lazy binding)
// and answers null where it does not exist; lookUpFrameworkFunction looks the
// name up in that binary and, when it is not there (or there is none), in the
// whole process, so that a host exporting the platform's functions supplies
// them. Message thread; do not call them on the audio thread.
void* openFramework (const char* path) noexcept;
void* lookUpFrameworkFunction (void* framework, const char* name) noexcept;

template <typename Function>
Function lookUpFrameworkFunction (void* framework, const char* name) noexcept
{
    return reinterpret_cast<Function> (lookUpFrameworkFunction (framework, name));
}
} // namespace Platform
