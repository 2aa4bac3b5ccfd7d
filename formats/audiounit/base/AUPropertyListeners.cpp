#include "AUPropertyListeners.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include <pthread.h>

namespace
{
// The listener calls in progress on this thread, of every list, kept under a
// thread key rather than as a thread_local: a thread that outlives everything
// (the notification thread) then holds no dynamic thread-local block, which
// leak checkers at exit misread on this platform, and the library takes none
// of the static thread-local space kept for libraries loaded late.
class ListenerCallDepth
{
public:
    ListenerCallDepth() noexcept { created = pthread_key_create (&key, nullptr) == 0; }

    ~ListenerCallDepth()
    {
        // A thread still reading the depth afterwards reads zero.
        if (created)
            pthread_key_delete (key);

        created = false;
    }

    ListenerCallDepth (const ListenerCallDepth&) = delete;
    ListenerCallDepth& operator= (const ListenerCallDepth&) = delete;

    intptr_t get() const noexcept
    {
        return created ? reinterpret_cast<intptr_t> (pthread_getspecific (key)) : 0;
    }

    void add (intptr_t delta) noexcept
    {
        if (created)
            pthread_setspecific (key, reinterpret_cast<void*> (get() + delta));
    }

private:
    pthread_key_t key {};
    bool created = false;
};

ListenerCallDepth& listenerCallsOnThisThread() noexcept
{
    static ListenerCallDepth depth;
    return depth;
}
} // namespace

//==============================================================================
// One call of a listener: the entry is held and the lock released for the
// length of the call, and taken again afterwards, however the call ends.
class AUPropertyListeners::ScopedCall
{
public:
    ScopedCall (AUPropertyListeners& l, std::unique_lock<std::mutex>& g, Entry& e)
        : listeners (l), guard (g), entry (e)
    {
        ++entry.calls;
        listenerCallsOnThisThread().add (1);
        guard.unlock();
    }

    ~ScopedCall()
    {
        guard.lock();
        listenerCallsOnThisThread().add (-1);
        --entry.calls;

        if (entry.removed)
            listeners.callEnded.notify_all();
    }

    ScopedCall (const ScopedCall&) = delete;
    ScopedCall& operator= (const ScopedCall&) = delete;

private:
    AUPropertyListeners& listeners;
    std::unique_lock<std::mutex>& guard;
    Entry& entry;
};

//==============================================================================
void AUPropertyListeners::Add (const AUPropertyListener& listener)
{
    const std::lock_guard<std::mutex> guard (lock);
    entries.push_back ({ listener, nextSerial++ });
}

void AUPropertyListeners::Remove (AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc, void* inRefCon,
                                  bool refConSpecified)
{
    const auto matches = [&] (const Entry& entry)
    {
        return entry.listener.propertyID == inID && entry.listener.listenerProc == inProc
            && (! refConSpecified || entry.listener.listenerRefCon == inRefCon);
    };

    std::unique_lock<std::mutex> guard (lock);

    for (auto& entry : entries)
        if (matches (entry))
            entry.removed = true;

    // Calls that began before the removal end before it returns, unless it
    // comes from inside a listener call: then the calls it would wait for may
    // be waiting for this thread.
    if (! IsInsideListenerCall())
    {
        callEnded.wait (guard, [&]
        {
            return std::none_of (entries.begin(), entries.end(),
                                 [&] (const Entry& entry) { return entry.removed && matches (entry) && entry.calls > 0; });
        });
    }

    eraseRemoved();
}

void AUPropertyListeners::Tell (AudioComponentInstance inInstance, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                AudioUnitElement inElement)
{
    std::unique_lock<std::mutex> guard (lock);

    // Entries are in serial order: those from `newest` on came during the walk.
    const auto newest = nextSerial;

    // The entry being called stays in the list, so the walk goes on from it
    // whatever was added or removed meanwhile.
    for (auto it = entries.begin(); it != entries.end() && it->serial < newest && ! closed;)
    {
        auto& entry = *it;

        if (! entry.removed && entry.listener.propertyID == inID && entry.listener.listenerProc != nullptr)
        {
            const auto listener = entry.listener;
            const ScopedCall call (*this, guard, entry);
            listener.listenerProc (listener.listenerRefCon, inInstance, inID, inScope, inElement);
        }

        const auto next = std::next (it);

        if (entry.removed && entry.calls == 0)
            entries.erase (it);

        it = next;
    }
}

void AUPropertyListeners::Close()
{
    const std::lock_guard<std::mutex> guard (lock);
    closed = true;
}

bool AUPropertyListeners::IsInsideListenerCall() noexcept
{
    return listenerCallsOnThisThread().get() > 0;
}

void AUPropertyListeners::eraseRemoved()
{
    entries.remove_if ([] (const Entry& entry) { return entry.removed && entry.calls == 0; });
}
