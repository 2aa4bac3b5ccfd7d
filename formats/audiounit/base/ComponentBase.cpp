/*
 * Implements the root instance class. It records which open path made an instance, loads the
 * system functions that describe an instance or reach Component Manager instance storage, answers
 * the last selector stage, and counts holds to decide when a closed instance is disposed. An open
 * path constructs inside NewInstanceScope, which locks a process-wide recursive mutex and sets the
 * kind the constructor copies. mHolds starts at 1 for the host and each CallHold adds one.
 * Whichever of CloseByHost or the last CallHold brings the count to zero runs the disposer.
 */
#include "ComponentBase.h"

#include "AUEntryStatus.h"

#include "formats/audiounit/platform/AudioUnitConstants.h"
#include "formats/audiounit/platform/AudioUnitHostFunctions.h"
#include "formats/audiounit/platform/DarwinServices.h"

#include <atomic>
#include <mutex>
#include <pthread.h>

namespace
{
//==============================================================================
// Instance creation: one recursive mutex for the process and the kind of the
// instance being constructed under it.
pthread_once_t mutexOnce = PTHREAD_ONCE_INIT;
// Set up once by makeCreationMutex through pthread_once. Its error code stays in
// creationMutexError so that every later NewInstanceScope sees the same failure.
pthread_mutex_t creationMutex;
int creationMutexError = 0;
// Outside any NewInstanceScope this holds kComponentMgrInstance, so an instance constructed
// without a scope counts as a Component Manager instance.
std::atomic<UInt32> newInstanceKind { ComponentBase::kComponentMgrInstance };

void makeCreationMutex()
{
    pthread_mutexattr_t attributes;
    creationMutexError = pthread_mutexattr_init (&attributes);

    if (creationMutexError == 0)
    {
        // The mutex is recursive so that a constructor that opens another instance on the same
        // thread can lock it again instead of deadlocking.
        creationMutexError = pthread_mutexattr_settype (&attributes, PTHREAD_MUTEX_RECURSIVE);

        if (creationMutexError == 0)
            creationMutexError = pthread_mutex_init (&creationMutex, &attributes);

        // The attributes are destroyed whatever the init result, because an initialized mutex no
        // longer needs them.
        pthread_mutexattr_destroy (&attributes);
    }
}

//==============================================================================
// The AudioComponent functions that describe an instance opened through Open.
using InstanceGetComponentFunction = decltype (&::AudioComponentInstanceGetComponent);
using GetDescriptionFunction = decltype (&::AudioComponentGetDescription);

struct AudioUnitFramework
{
    InstanceGetComponentFunction instanceGetComponent = nullptr;
    GetDescriptionFunction getDescription = nullptr;
};

// The AudioUnit framework functions are loaded once per process. When the library or a symbol is
// missing, the pointer stays null and GetComponentDescription falls back to the Component Manager
// path.
const AudioUnitFramework& getAudioUnitFramework()
{
    static std::once_flag once;
    static AudioUnitFramework framework;

    std::call_once (once, []
    {
        void* library = Platform::openFramework ("/System/Library/Frameworks/AudioUnit.framework/AudioUnit");
        framework.instanceGetComponent = Platform::lookUpFrameworkFunction<InstanceGetComponentFunction> (library, "AudioComponentInstanceGetComponent");

        // getDescription is looked up only when instanceGetComponent was found, because both are
        // needed together.
        if (framework.instanceGetComponent != nullptr)
            framework.getDescription = Platform::lookUpFrameworkFunction<GetDescriptionFunction> (library, "AudioComponentGetDescription");
    });

    return framework;
}

//==============================================================================
// The Component Manager functions.
using GetStorageFunction = decltype (&::GetComponentInstanceStorage);
using SetStorageFunction = decltype (&::SetComponentInstanceStorage);
using GetComponentInfoFunction = decltype (&::GetComponentInfo);

struct CoreServices
{
    GetStorageFunction getStorage = nullptr;
    GetComponentInfoFunction getComponentInfo = nullptr;
    SetStorageFunction setStorage = nullptr;
};

CoreServices coreServices;
Platform::dispatch_once_t coreServicesOnce;

void loadCoreServices (void*)
{
    void* library = Platform::openFramework ("/System/Library/Frameworks/CoreServices.framework/CoreServices");
    coreServices.getStorage = Platform::lookUpFrameworkFunction<GetStorageFunction> (library, "GetComponentInstanceStorage");
    coreServices.getComponentInfo = Platform::lookUpFrameworkFunction<GetComponentInfoFunction> (library, "GetComponentInfo");
    coreServices.setStorage = Platform::lookUpFrameworkFunction<SetStorageFunction> (library, "SetComponentInstanceStorage");
}

const CoreServices& getCoreServices()
{
    Platform::dispatch_once_f (&coreServicesOnce, nullptr, loadCoreServices);
    return coreServices;
}

// A Component Manager instance: made with new by the open selector.
OSStatus disposeByDelete (ComponentBase& instance)
{
    // If PreDestructor fails, its status is returned and the instance is not deleted.
    if (const auto result = AUCallReturningStatus ([&] { instance.PreDestructor(); return noErr; }); result != noErr)
        return result;

    delete &instance;
    return noErr;
}
} // namespace

//==============================================================================
ComponentBase::ComponentBase (AudioComponentInstance inInstance)
    : mComponentInstance (inInstance),
      mInstanceKind (newInstanceKind.load (std::memory_order_relaxed)),
      mDisposer (&disposeByDelete)
{
}

ComponentBase::~ComponentBase() = default;

AudioComponentDescription ComponentBase::GetComponentDescription() const
{
    AudioComponentDescription description {};

    // An instance made through Open asks the AudioComponent functions first. Without them it falls
    // through to GetComponentInfo below.
    if (mInstanceKind == kAudioComponentInstance)
    {
        const auto& framework = getAudioUnitFramework();

        if (framework.instanceGetComponent != nullptr && framework.getDescription != nullptr)
        {
            // When no component is found, the description stays zeroed. A failing description call
            // also resets it to zero rather than leaving it partly filled.
            if (AudioComponent component = framework.instanceGetComponent (mComponentInstance))
                if (framework.getDescription (component, &description) != noErr)
                    description = {};

            return description;
        }
    }

    const auto& services = getCoreServices();

    // A missing GetComponentInfo leaves the description zeroed, and a nonzero result resets it to
    // zero.
    if (services.getComponentInfo != nullptr
        && services.getComponentInfo (reinterpret_cast<Component> (mComponentInstance), &description, nullptr, nullptr, nullptr) != 0)
        description = {};

    return description;
}

void* ComponentBase::GetComponentInstanceStorage (ComponentInstance instance)
{
    const auto& services = getCoreServices();
    return services.getStorage != nullptr ? services.getStorage (instance) : nullptr;
}

void ComponentBase::SetComponentInstanceStorage (ComponentInstance instance, void* storage)
{
    const auto& services = getCoreServices();

    if (services.setStorage != nullptr)
        services.setStorage (instance, static_cast<Handle> (storage));
}

OSStatus ComponentBase::ComponentEntryDispatch (const ComponentParameters* params, ComponentBase* instance)
{
    if (params == nullptr || instance == nullptr)
        return kAudio_ParamError;

    switch (params->what)
    {
        case kComponentVersionSelect:
            return instance->Version();

        case kComponentCanDoSelect:
        {
            // Parameter 1 is the selector being asked about. Any selector from the version
            // selector through the open selector, inclusive, answers 1.
            const auto asked = static_cast<SInt16> (getComponentParameter (*params, 1));
            return asked >= kComponentVersionSelect && asked <= kComponentOpenSelect ? 1 : 0;
        }

        case kComponentCloseSelect:
            return instance->CloseByHost();

        default:
            return badComponentSelector;
    }
}

//==============================================================================
OSStatus ComponentBase::CloseByHost()
{
    // PrepareForClose runs before the host's hold is dropped, so the instance is still alive even
    // when a call on another thread is about to finish.
    PrepareForClose();

    // With one call in progress the count is 2: fetch_sub returns 2, leaves 1, and this returns
    // noErr. That call's CallHold later takes the count to 0 and disposes of the instance.
    if (mHolds.fetch_sub (1, std::memory_order_acq_rel) != 1)
        return noErr;

    const auto result = mDisposer (*this);

    // A failed disposal freed nothing, so the host's hold is restored to 1 and the host can close
    // again.
    if (result != noErr)
        mHolds.store (1, std::memory_order_relaxed);

    return result;
}

void ComponentBase::releaseHold()
{
    // The last to let go saw every other call's work (release, then acquire).
    if (mHolds.fetch_sub (1, std::memory_order_acq_rel) == 1)
        mDisposer (*this);   // a failure has no one to tell: the memory stays
}

ComponentBase::CallHold::CallHold (ComponentBase& i) noexcept : instance (i)
{
    instance.mHolds.fetch_add (1, std::memory_order_relaxed);
}

ComponentBase::CallHold::~CallHold()
{
    instance.releaseHold();
}

//==============================================================================
ComponentBase::NewInstanceScope::NewInstanceScope (UInt32 instanceKind)
{
    // pthread_once makes the mutex once per process. A failure is remembered, so every scope after
    // it throws the same code.
    pthread_once (&mutexOnce, makeCreationMutex);

    // The throw comes before locking, and a constructor that throws runs no destructor, so nothing
    // unlocks a mutex this scope never locked.
    if (creationMutexError != 0)
        throw static_cast<OSStatus> (creationMutexError);

    pthread_mutex_lock (&creationMutex);
    // The previous kind is saved so that a nested scope on the same thread restores the outer kind
    // when it ends.
    savedKind = newInstanceKind.exchange (instanceKind, std::memory_order_relaxed);
}

ComponentBase::NewInstanceScope::~NewInstanceScope()
{
    // The kind is restored before unlocking, so the next thread to take the mutex starts from the
    // kind that was in force before this scope.
    newInstanceKind.store (savedKind, std::memory_order_relaxed);
    pthread_mutex_unlock (&creationMutex);
}
