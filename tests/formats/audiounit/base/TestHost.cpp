/*
 * Stands in for the platform's host functions. A map from instance handle to a TestHost::Instance
 * record decides what each exported component, property and render function answers, and the
 * system log is captured into a list of strings. A test calls makeInstance, fills in the record
 * (OpenedUnit sets unit and storage), and lets the code under test call the exported functions by
 * their platform names. When done, it calls forgetInstance. The handle is the record's own
 * address, so a component from AudioComponentInstanceGetComponent casts straight back to the
 * record.
 */
#include "TestHost.h"

#include "formats/audiounit/base/AUEntryStatus.h"
#include "formats/audiounit/base/AUFastDispatch.h"
#include "formats/audiounit/platform/AudioUnitHostFunctions.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace TestHost
{
namespace
{
// A function-local static, so the map exists from its first call; it owns every record until
// forgetInstance erases it.
std::map<AudioComponentInstance, std::unique_ptr<Instance>>& table()
{
    static std::map<AudioComponentInstance, std::unique_ptr<Instance>> instances;
    return instances;
}

// Returns null for any pointer that makeInstance did not issue or that was already forgotten,
// which each exported function turns into its error answer.
Instance* find (const void* handle)
{
    const auto found = table().find (reinterpret_cast<AudioComponentInstance> (const_cast<void*> (handle)));
    return found != table().end() ? found->second.get() : nullptr;
}

// Counts fast render calls made through the entry this host hands out.
OSStatus countingFastRender (void* storage, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                             UInt32 bus, UInt32 frames, AudioBufferList* data)
{
    // The fast entry receives the unit's storage pointer rather than the handle, so the record is
    // found by comparing that pointer with unit. This works only while unit and storage hold the
    // same AUBase address, as OpenedUnit sets them.
    for (auto& entry : table())
        if (entry.second->unit == storage)
            ++entry.second->fastRenderCalls;

    // After counting, the call goes on to the real fast render, so the unit sees the same call it
    // would through the layer's own entry.
    return AUBaseFastRender (storage, flags, timeStamp, bus, frames, data);
}

void addLogLine (const char* format, va_list arguments)
{
    char line[512];
    // vsnprintf truncates a longer message to 511 characters plus the terminator.
    std::vsnprintf (line, sizeof (line), format, arguments);
    logLines().push_back (line);
}
} // namespace

AudioComponentInstance makeInstance()
{
    auto entry = std::make_unique<Instance>();
    // The record's address doubles as the handle, and the unique_ptr keeps that address fixed for
    // as long as the map holds it.
    auto handle = reinterpret_cast<AudioComponentInstance> (entry.get());
    table()[handle] = std::move (entry);
    return handle;
}

Instance& instance (AudioComponentInstance handle)
{
    // at throws std::out_of_range for a handle that is not in the table.
    return *table().at (handle);
}

void forgetInstance (AudioComponentInstance handle)
{
    table().erase (handle);
}

std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}
} // namespace TestHost

// C linkage and default visibility give each function its unmangled platform name as a visible
// symbol.
#define QUORLIN_HOST_EXPORT extern "C" __attribute__ ((visibility ("default")))

QUORLIN_HOST_EXPORT AudioComponent AudioComponentInstanceGetComponent (AudioComponentInstance handle)
{
    auto* entry = TestHost::find (handle);
    // Clearing hasComponent makes a known handle answer with a null component.
    return entry != nullptr && entry->hasComponent ? reinterpret_cast<AudioComponent> (entry) : nullptr;
}

QUORLIN_HOST_EXPORT OSStatus AudioComponentGetDescription (AudioComponent component, AudioComponentDescription* description)
{
    // The component is taken to be a record itself, as handed out above, with no table lookup.
    auto* entry = reinterpret_cast<TestHost::Instance*> (component);

    // The description is written only on success, so a failing status leaves the caller's struct
    // as it was.
    if (entry->descriptionStatus == noErr)
        *description = entry->description;

    return entry->descriptionStatus;
}

QUORLIN_HOST_EXPORT OSErr GetComponentInfo (Component component, ComponentDescription* description, Handle, Handle, Handle)
{
    auto* entry = TestHost::find (component);

    // An unknown component gives -1 before any record field is read.
    if (entry == nullptr)
        return -1;

    if (entry->componentInfoStatus == 0)
        *description = entry->description;

    return entry->componentInfoStatus;
}

QUORLIN_HOST_EXPORT Handle GetComponentInstanceStorage (ComponentInstance handle)
{
    auto* entry = TestHost::find (handle);
    return entry != nullptr ? static_cast<Handle> (entry->storage) : nullptr;
}

QUORLIN_HOST_EXPORT void SetComponentInstanceStorage (ComponentInstance handle, Handle storage)
{
    if (auto* entry = TestHost::find (handle))
        entry->storage = storage;
}

QUORLIN_HOST_EXPORT OSStatus AudioUnitGetProperty (AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                                   AudioUnitElement element, void* data, UInt32* dataSize)
{
    auto* entry = TestHost::find (unit);

    if (entry == nullptr || entry->unit == nullptr)
        return kAudio_ParamError;

    // Only the fast-dispatch request for the render selector is answered here; other fast-dispatch
    // selectors go on to the unit's own property handling below.
    if (id == kAudioUnitProperty_FastDispatch && element == (AudioUnitElement) kAudioUnitRenderSelect)
    {
        // Clearing offersFastRender refuses the request with kAudioUnitErr_InvalidProperty.
        if (! entry->offersFastRender)
            return kAudioUnitErr_InvalidProperty;

        const AudioUnitRenderProc proc = TestHost::countingFastRender;
        std::memcpy (data, &proc, sizeof (proc));
        *dataSize = sizeof (proc);
        return noErr;
    }

    // Works as a host would: the info step gives the size, which must fit the caller's buffer.
    // E.g. a 4-byte property with *dataSize 8 sets *dataSize to 4 and reads the value, while
    // *dataSize 2 gives kAudio_ParamError without reading.
    return AUCallReturningStatus ([&]
    {
        UInt32 size = 0;
        Boolean writable = false;

        if (const auto result = entry->unit->DispatchGetPropertyInfo (id, scope, element, size, writable); result != noErr)
            return result;

        if (size > *dataSize)
            return kAudio_ParamError;

        *dataSize = size;
        return entry->unit->DispatchGetProperty (id, scope, element, data);
    });
}

QUORLIN_HOST_EXPORT OSStatus AudioUnitRender (AudioUnit unit, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                                              UInt32 bus, UInt32 frames, AudioBufferList* data)
{
    auto* entry = TestHost::find (unit);

    if (entry == nullptr || entry->unit == nullptr)
        return kAudio_ParamError;

    // Counted before dispatch, so a call counts even when DoRender fails.
    ++entry->hostRenderCalls;
    return entry->unit->DoRender (*flags, *timeStamp, bus, frames, *data);
}

// The system log, kept instead of written. Declared here rather than through
// <syslog.h>, which with fortification defines syslog inline.
extern "C"
{
void syslog (int priority, const char* format, ...);
void __syslog_chk (int priority, int flag, const char* format, ...);
}

QUORLIN_HOST_EXPORT void syslog (int, const char* format, ...)
{
    va_list arguments;
    va_start (arguments, format);
    TestHost::addLogLine (format, arguments);
    va_end (arguments);
}

// The fortified variant carries an extra flag argument, which is ignored like the priority; both
// forms land in the same list.
QUORLIN_HOST_EXPORT void __syslog_chk (int, int, const char* format, ...)
{
    va_list arguments;
    va_start (arguments, format);
    TestHost::addLogLine (format, arguments);
    va_end (arguments);
}
