#pragma once

// The two ways a host reaches an AudioUnit class: a factory that returns a
// record of plain function pointers (Open, Close, Lookup) with room for one
// instance, and the Component Manager entry that receives every call as a
// selector and a parameter block. Both end in the AUBase operations and turn
// every failure, thrown or returned, into the status they return.
//
// A library exports one function of each kind for its class:
//   AudioComponentPlugInInterface* MyFactory (const AudioComponentDescription* d)
//       { return AudioComponentFactory<MyUnit>::Factory (d); }
//   ComponentResult MyEntry (ComponentParameters* p, void* storage)
//       { return ComponentEntryPoint<MyUnit>::Dispatch (p, storage); }

#include "AUEntryStatus.h"
#include "MusicDeviceBase.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

//==============================================================================
// The record a factory returns: the platform's plug-in interface, the
// class's construct and destruct, and the instance itself at a fixed offset,
// so that every method entry finds its instance without a lookup.
struct AudioComponentPlugInInstance
{
    AudioComponentPlugInInterface mPlugInInterface;
    // Constructs the class in place at memory and returns it as its
    // ComponentBase; null for null memory.
    void* (*mConstruct) (void* memory, AudioComponentInstance compInstance);
    // Runs the complete-object destructor in place; frees nothing.
    void (*mDestruct) (void* memory);
    void* mPad[2];
    alignas (16) unsigned char mInstanceStorage[16];   // really sizeof the class: see AudioComponentFactory

    // The instance, once constructed: the class places its ComponentBase (and
    // AUBase) part at the start of the storage (checked by the construct).
    ComponentBase* GetInstance() noexcept   { return std::launder (reinterpret_cast<ComponentBase*> (mInstanceStorage)); }
};

#if INTPTR_MAX == INT64_MAX
static_assert (offsetof (AudioComponentPlugInInstance, mConstruct) == 32);
static_assert (offsetof (AudioComponentPlugInInstance, mDestruct) == 40);
static_assert (offsetof (AudioComponentPlugInInstance, mInstanceStorage) == 64);
#endif

//==============================================================================
// The method entry of a selector: initialize, uninitialize, the property and
// parameter calls, reset, listeners, render, render notifications and
// scheduled parameters; null for every other selector. Each entry takes the
// record as its first argument.
class AUBaseLookup
{
public:
    static AudioComponentMethod Lookup (SInt16 selector);
};

//==============================================================================
template <class Class>
class AudioComponentFactory
{
public:
    static_assert (std::is_base_of_v<AUBase, Class>);
    static_assert (alignof (Class) <= 16);

    // Message thread: a new record, or null when memory runs out. The host
    // opens it once and closes it once; the record frees itself.
    static AudioComponentPlugInInterface* Factory (const AudioComponentDescription*)
    {
        auto* record = static_cast<AudioComponentPlugInInstance*> (
            std::malloc (offsetof (AudioComponentPlugInInstance, mInstanceStorage) + sizeof (Class)));

        if (record == nullptr)
            return nullptr;

        record->mPlugInInterface = { &ComponentBase::AP_Open, &ComponentBase::AP_Close, &AUBaseLookup::Lookup, nullptr };
        record->mConstruct = &Construct;
        record->mDestruct = &Destruct;
        record->mPad[0] = record->mPad[1] = nullptr;
        return &record->mPlugInInterface;
    }

private:
    static void* Construct (void* memory, AudioComponentInstance compInstance)
    {
        if (memory == nullptr)
            return nullptr;

        auto* object = new (memory) Class (compInstance);

        // The method entries read the instance at the start of the storage.
        if (static_cast<void*> (static_cast<AUBase*> (object)) != memory)
        {
            object->~Class();
            throw kAUBase_GenericError;
        }

        return static_cast<ComponentBase*> (object);
    }

    static void Destruct (void* memory)
    {
        std::launder (static_cast<Class*> (memory))->~Class();
    }
};

//==============================================================================
// The Component Manager entry of a music-device class. The instance storage
// the host keeps for an instance is its AUBase object.
template <class Class>
class ComponentEntryPoint
{
public:
    static_assert (std::is_base_of_v<MusicDeviceBase, Class>);

    // Message thread, and the audio thread for render: open (-1) makes the
    // instance and hands it to the host as the storage; every other selector
    // needs that storage (else kAudio_ParamError) and goes down the dispatch
    // chain. No exception leaves.
    static ComponentResult Dispatch (ComponentParameters* params, void* storage)
    {
        if (params == nullptr)
            return kAudio_ParamError;

        if (params->what == kComponentOpenSelect)
            return AUCallReturningStatus ([params] { return Open (*params); });

        if (storage == nullptr)
            return kAudio_ParamError;

        auto* unit = static_cast<Class*> (static_cast<AUBase*> (storage));

        // The close lets go of the host's hold; every other call holds the
        // instance while it runs.
        if (params->what == kComponentCloseSelect)
            return AUCallReturningStatus ([&] { return unit->CloseByHost(); });

        const ComponentBase::CallHold hold (*unit);

        if (params->what == kMusicDeviceMIDIEventSelect || params->what == kMusicDeviceSysExSelect)
            return AUCallReturningStatus ([&] { return AUMIDIBase::ComponentEntryDispatch (params, unit); });

        return AUCallReturningStatus ([&] { return MusicDeviceBase::ComponentEntryDispatch (params, unit); });
    }

private:
    static OSStatus Open (const ComponentParameters& params)
    {
        const ComponentBase::NewInstanceScope newInstance (ComponentBase::kComponentMgrInstance);
        const auto compInstance = getComponentArgument<ComponentInstance> (params, 0);

        // An instance whose set-up fails is destroyed here: the host never
        // learns of it and could not close it.
        std::unique_ptr<Class> unit (new Class (compInstance));
        unit->PostConstructor();

        ComponentBase::SetComponentInstanceStorage (compInstance, static_cast<AUBase*> (unit.get()));
        unit.release();
        return noErr;
    }
};
