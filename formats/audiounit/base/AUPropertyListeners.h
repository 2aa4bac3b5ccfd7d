#pragma once

// The property listeners of a unit, in registration order (duplicates kept).
//
// Any host thread may add, remove and tell at once, and a listener may add
// or remove listeners (itself included) during its call, on its own thread
// or through another thread that it waits for: listeners are called with no
// lock held. A removal waits only while a listener it removes is being
// called on another thread, so none of them is called once it returns; a
// call on the removing thread itself (a listener removing itself) is not
// waited for.
//
// Never used on the audio thread: every operation takes the list's lock.
// Telling allocates nothing.

#include "formats/audiounit/platform/AudioUnitConstants.h"

#include <condition_variable>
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
    // No call may be in progress.
    ~AUPropertyListeners() = default;

    AUPropertyListeners (const AUPropertyListeners&) = delete;
    AUPropertyListeners& operator= (const AUPropertyListeners&) = delete;

    // Any host thread.
    void Add (const AUPropertyListener& listener);
    // Any host thread: every listener of the ID and procedure (and reference,
    // when given).
    void Remove (AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc, void* inRefCon, bool refConSpecified);
    // Any host thread: calls every listener of the ID once, in registration
    // order, with (reference, instance, ID, scope, element). A listener
    // removed before its turn is not called; one added during the walk is.
    void Tell (AudioComponentInstance inInstance, AudioUnitPropertyID inID, AudioUnitScope inScope,
               AudioUnitElement inElement);

private:
    struct Entry
    {
        AUPropertyListener listener;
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
};
