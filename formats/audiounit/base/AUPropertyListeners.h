#pragma once

// The property listeners of a unit, in registration order (duplicates kept).
//
// Any host thread may add, remove and tell at once, and a listener may, in
// its call, add or remove listeners (itself included), tell of a change, or
// close the list's unit: listeners are called with no lock held, and a walk
// never touches the list's owner, only the list, which whoever tells holds
// (the unit shares it with its notification thread).
//
// A change calls each listener registered when it happened and not removed
// before its turn, once: one added during a walk waits for the next change,
// so a listener that adds itself again cannot keep a walk going.
//
// The one wait: a removal made outside any listener call returns only once
// no call of a listener it removed is running, on any thread, so the host
// may free what the listener uses. A removal made inside a listener call (of
// any unit, on this thread) waits for nothing: two listeners removing each
// other, or one running on two threads and removing itself, would otherwise
// wait on each other for good.
//
// Never used on the audio thread: every operation takes the list's lock.
// Telling allocates nothing.

#include "formats/audiounit/platform/AudioUnitConstants.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

struct AUPropertyListener
{
    AudioUnitPropertyID propertyID;
    AudioUnitPropertyListenerProc listenerProc;
    void* listenerRefCon;
};

class AUPropertyListeners
{
public:
    AUPropertyListeners() = default;
    // No call may be in progress: whoever tells holds the list.
    ~AUPropertyListeners() = default;

    AUPropertyListeners (const AUPropertyListeners&) = delete;
    AUPropertyListeners& operator= (const AUPropertyListeners&) = delete;

    // Any host thread.
    void Add (const AUPropertyListener& listener);
    // Any host thread: every listener of the ID and procedure (and reference,
    // when given). Outside a listener call it waits for the removed
    // listeners' calls in progress on other threads; inside one it does not.
    void Remove (AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc, void* inRefCon, bool refConSpecified);
    // Any thread: calls every listener of the ID once, in registration order,
    // with (reference, instance, ID, scope, element).
    void Tell (AudioComponentInstance inInstance, AudioUnitPropertyID inID, AudioUnitScope inScope,
               AudioUnitElement inElement);
    // Any thread, a listener's own call included: no listener call starts
    // once this returns. Calls in progress are not waited for.
    void Close();

    // True while the calling thread is inside a listener call of any list.
    static bool IsInsideListenerCall() noexcept;

private:
    struct Entry
    {
        AUPropertyListener listener;
        // Registration order: a walk calls the entries older than its change.
        std::uint64_t serial;
        bool removed = false;
        // Calls in progress, on any thread. An entry is erased only when none
        // is, so a walk may hold on to the entry it is calling.
        int calls = 0;
    };

    class ScopedCall;

    // Under the lock: erases the removed entries no call holds any more.
    void eraseRemoved();

    std::mutex lock;
    std::condition_variable callEnded;
    std::list<Entry> entries;
    std::uint64_t nextSerial = 0;
    bool closed = false;
};
