#pragma once

// The root of the AudioUnit instance classes: it keeps the host's component
// instance handle, knows by which entry path the instance was opened, answers
// the last stage of the Component Manager dispatch and fetches the
// component's description from the system.

#include "formats/audiounit/platform/AudioUnitABI.h"

#include <atomic>

class ComponentBase
{
public:
    // The instance kinds: opened through the factory's Open, or through the
    // Component Manager entry.
    static constexpr UInt32 kAudioComponentInstance = 1;
    static constexpr UInt32 kComponentMgrInstance = 0;

    // Message thread, inside an open path (see NewInstanceScope): copies the
    // process-wide new-instance kind.
    explicit ComponentBase (AudioComponentInstance inInstance);

    // Message thread.
    virtual ~ComponentBase();

    ComponentBase (const ComponentBase&) = delete;
    ComponentBase& operator= (const ComponentBase&) = delete;

    // Message thread, right after construction.
    virtual void PostConstructor() {}
    // Any thread, when the host closes the instance (from inside a call of
    // its own, or beside one, included): it stops talking to the host. Must
    // not wait. PreDestructor and the destructor follow once no call holds
    // the instance (CallHold).
    virtual void PrepareForClose() {}
    // Message thread, right before destruction.
    virtual void PreDestructor() {}
    // Any thread: the component's version.
    virtual OSStatus Version() { return 1; }

    AudioComponentInstance GetComponentInstance() const noexcept  { return mComponentInstance; }
    UInt32 GetInstanceKind() const noexcept                       { return mInstanceKind; }

    // Message thread: type, subtype and manufacturer of the component; all
    // zero when the system cannot say.
    AudioComponentDescription GetComponentDescription() const;

    // Message thread: the platform's instance storage of a Component Manager
    // instance; null, or nothing done, when the platform lacks the functions.
    static void* GetComponentInstanceStorage (ComponentInstance instance);
    static void SetComponentInstanceStorage (ComponentInstance instance, void* storage);

    // Message thread: the component selectors no earlier stage handled
    // (version, can-do, close); 0x80008002 for the rest.
    static OSStatus ComponentEntryDispatch (const ComponentParameters* params, ComponentBase* instance);

    // How an open path disposes of its instance: PreDestructor, destruction,
    // freeing. Answers the status of a failure, and then frees nothing.
    using Disposer = OSStatus (*) (ComponentBase&);
    // Message thread, right after construction: how the open path disposes
    // of it (by default, PreDestructor and delete).
    void SetDisposer (Disposer disposer) noexcept               { mDisposer = disposer; }

    // The host's close, on any thread: PrepareForClose, then the host lets go
    // of the instance. Disposes of it when nothing else holds it and answers
    // the disposer's status; else answers 0 at once, and the last call in
    // progress disposes of it as it ends. A failed disposal keeps the host's
    // hold, so the host may close again.
    OSStatus CloseByHost();

    // Held by an entry for the length of a call into the instance, so that
    // the instance outlives the call whatever its listeners and callbacks do
    // (close it, from this thread or another) and the close waits for none.
    class CallHold
    {
    public:
        explicit CallHold (ComponentBase& instance) noexcept;
        ~CallHold();

        CallHold (const CallHold&) = delete;
        CallHold& operator= (const CallHold&) = delete;

    private:
        ComponentBase& instance;
    };

    // Message thread: Open and Close of a factory's record (ComponentEntry.h).
    // A failed Open destroys what it made, frees the record and returns the
    // status: the host does not close it. A failed Close keeps the record.
    static OSStatus AP_Open (void* self, AudioComponentInstance compInstance);
    static OSStatus AP_Close (void* self);

    // Held by an open path around constructing an instance: holds the
    // process-wide recursive mutex (made once) and sets the new-instance kind,
    // putting the old kind back and unlocking when it goes, also on a throw.
    // Throws the system's error code when the mutex cannot be made.
    class NewInstanceScope
    {
    public:
        explicit NewInstanceScope (UInt32 instanceKind);
        ~NewInstanceScope();

        NewInstanceScope (const NewInstanceScope&) = delete;
        NewInstanceScope& operator= (const NewInstanceScope&) = delete;

    private:
        UInt32 savedKind;
    };

private:
    void releaseHold();

    AudioComponentInstance mComponentInstance;
    UInt32 mInstanceKind;
    // The host's, from open to close, and one for each call in progress.
    std::atomic<int> mHolds { 1 };
    Disposer mDisposer;
};
