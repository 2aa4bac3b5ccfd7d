#pragma once

// The root of the AudioUnit instance classes: it keeps the host's component
// instance handle, knows by which entry path the instance was opened, answers
// the last stage of the Component Manager dispatch and fetches the
// component's description from the system.

#include "formats/audiounit/platform/AudioUnitABI.h"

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
    AudioComponentInstance mComponentInstance;
    UInt32 mInstanceKind;
};
