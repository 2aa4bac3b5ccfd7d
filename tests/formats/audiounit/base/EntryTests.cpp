// The entry layer around a test device: the factory's record, its Open and
// Close, the method entries of its Lookup, and the Component Manager open
// and close; every failure, thrown or returned, comes back as a status.

#include "TestDevice.h"
#include "TestUnit.h"

#include "formats/audiounit/base/ComponentEntry.h"

#include <gtest/gtest.h>

namespace
{
using Factory = AudioComponentFactory<TestDevice>;
using Entry = ComponentEntryPoint<TestDevice>;
using Failure = TestDevice::Failure;

// Every failure switch off again, whatever the test did.
class AuEntry : public ::testing::Test
{
protected:
    // TestDevice's failure switches are static and shared by every test, so clearing all four here
    // keeps a failure set by one test, even one stopped early by an assertion, from reaching the
    // next.
    void TearDown() override
    {
        TestDevice::constructorFailure = TestDevice::postConstructorFailure = Failure::none;
        TestDevice::preDestructorFailure = TestDevice::resetFailure = Failure::none;
    }
};

// Valid only while the interface sits at the very start of the instance record; the first test
// checks this by comparing the two addresses.
AudioComponentPlugInInstance& recordOf (AudioComponentPlugInInterface* interface)
{
    return *reinterpret_cast<AudioComponentPlugInInstance*> (interface);
}

// Casts whatever Lookup gives for the selector to the caller's function type, so the caller must
// name the signature that belongs to that selector.
template <typename Method>
Method method (AudioComponentPlugInInterface* record, SInt16 selector)
{
    return reinterpret_cast<Method> (record->Lookup (selector));
}

struct FailureCase
{
    Failure failure;
    OSStatus status;
};

// A thrown status comes back unchanged, running out of memory comes back as kAudio_MemFullError,
// and any other failure comes back as kAUBase_GenericError.
constexpr FailureCase failures[] = { { Failure::status, TestDevice::failureStatus },
                                     { Failure::outOfMemory, kAudio_MemFullError },
                                     { Failure::other, kAUBase_GenericError } };

// Every failure, thrown by the constructor and then by the post-constructor;
// check receives the status an open must return.
template <typename Check>
void forEachOpenFailure (Check&& check)
{
    // Three failures in two places make six runs; each run sets one switch and clears the other,
    // so exactly one step of the open fails.
    for (auto c : failures)
    {
        for (bool inPostConstructor : { false, true })
        {
            SCOPED_TRACE (::testing::Message() << "failure " << (int) c.failure
                                               << (inPostConstructor ? " after construction" : " in construction"));
            TestDevice::constructorFailure = inPostConstructor ? Failure::none : c.failure;
            TestDevice::postConstructorFailure = inPostConstructor ? c.failure : Failure::none;
            check (c.status);
        }
    }
}
} // namespace

TEST_F (AuEntry, FactoryRecordLaysOutTheInterfaceAndTheInstance)
{
    auto* record = Factory::Factory (nullptr);
    ASSERT_NE (record, nullptr);
    auto& instance = recordOf (record);

    EXPECT_EQ (reinterpret_cast<void*> (record), reinterpret_cast<void*> (&instance));
    EXPECT_EQ (record->Open, &ComponentBase::AP_Open);
    EXPECT_EQ (record->Close, &ComponentBase::AP_Close);
    EXPECT_EQ (record->Lookup, &AUBaseLookup::Lookup);
    EXPECT_EQ (record->reserved, nullptr);
    EXPECT_EQ (instance.mPad[0], nullptr);
    EXPECT_EQ (instance.mPad[1], nullptr);
    // Given nothing, the record's construct hook makes nothing and returns null.
    EXPECT_EQ (instance.mConstruct (nullptr, nullptr), nullptr);

    const auto handle = TestHost::makeInstance();
    const int liveBefore = TestDevice::live;
    // Open builds the device inside the record, so the static live count rises by exactly one.
    ASSERT_EQ (record->Open (record, handle), noErr);
    EXPECT_EQ (TestDevice::live, liveBefore + 1);

    auto* unit = static_cast<AUBase*> (instance.GetInstance());
    // The unit is constructed in place in the record's own storage.
    EXPECT_EQ (static_cast<void*> (unit), static_cast<void*> (instance.mInstanceStorage));
    EXPECT_EQ (unit->GetInstanceKind(), ComponentBase::kAudioComponentInstance);
    EXPECT_EQ (unit->GetComponentInstance(), handle);
    // The single output element exists only after post-construction, so this shows Open runs both
    // steps.
    EXPECT_EQ (unit->Outputs().GetNumberOfElements(), 1u);   // post-constructed

    ASSERT_EQ (record->Close (record), noErr);
    EXPECT_EQ (TestDevice::live, liveBefore);
    TestHost::forgetInstance (handle);
}

TEST_F (AuEntry, FailedOpenFreesTheRecordAndDestroysWhatItMade)
{
    const auto handle = TestHost::makeInstance();

    // Nothing here closes the record after a failed open, so Open must free it itself; the
    // unchanged live count shows that a device failing after construction is destroyed too.
    forEachOpenFailure ([&] (OSStatus status)
    {
        const int liveBefore = TestDevice::live;

        // The record is gone afterwards (the sanitizers would see it
        // otherwise), and nothing of the instance is left.
        auto* record = Factory::Factory (nullptr);
        EXPECT_EQ (record->Open (record, handle), status);
        EXPECT_EQ (TestDevice::live, liveBefore);
    });

    TestHost::forgetInstance (handle);
}

TEST_F (AuEntry, FailedCloseKeepsTheRecord)
{
    const auto handle = TestHost::makeInstance();
    auto* record = Factory::Factory (nullptr);
    ASSERT_EQ (record->Open (record, handle), noErr);

    TestDevice::preDestructorFailure = Failure::status;
    // A status thrown before destruction is returned, and both the record and the device survive
    // it.
    EXPECT_EQ (record->Close (record), TestDevice::failureStatus);

    // Still there: a second close succeeds.
    TestDevice::preDestructorFailure = Failure::none;
    EXPECT_EQ (record->Close (record), noErr);
    // Both raw entries refuse a null record with kAudio_ParamError.
    EXPECT_EQ (ComponentBase::AP_Open (nullptr, handle), kAudio_ParamError);
    EXPECT_EQ (ComponentBase::AP_Close (nullptr), kAudio_ParamError);
    TestHost::forgetInstance (handle);
}

TEST_F (AuEntry, MethodEntriesTurnWhatIsThrownIntoTheirStatus)
{
    const auto handle = TestHost::makeInstance();
    auto* record = Factory::Factory (nullptr);
    ASSERT_EQ (record->Open (record, handle), noErr);

    using ResetMethod = OSStatus (*) (void*, AudioUnitScope, AudioUnitElement);
    const auto reset = method<ResetMethod> (record, kAudioUnitResetSelect);

    // Each failure raised inside Reset reaches the caller as its mapped status, not as an
    // exception.
    for (auto c : failures)
    {
        TestDevice::resetFailure = c.failure;
        EXPECT_EQ (reset (record, kAudioUnitScope_Global, 0), c.status) << (int) c.failure;
    }

    TestDevice::resetFailure = Failure::none;
    EXPECT_EQ (reset (record, kAudioUnitScope_Global, 0), noErr);

    // A lookup that throws its status deep inside: a scope that does not exist.
    using GetParameterMethod = OSStatus (*) (void*, AudioUnitParameterID, AudioUnitScope, AudioUnitElement, Float32*);
    Float32 value = 0.0f;
    // Scope 9 does not exist, so the status is raised inside the parameter lookup and still
    // arrives as the return value.
    EXPECT_EQ (method<GetParameterMethod> (record, kAudioUnitGetParameterSelect) (record, 0, 9, 0, &value),
               kAudioUnitErr_InvalidScope);

    // Property sizes: the whole property read, the caller given what fits.
    using GetPropertyMethod = OSStatus (*) (void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*, UInt32*);
    const auto getProperty = method<GetPropertyMethod> (record, kAudioUnitGetPropertySelect);
    Float64 rate = 0.0;
    // The rate is an 8-byte Float64; asking for 4 bytes succeeds, leaves size at 4, and writes
    // only the leading 4 bytes.
    UInt32 size = 4;
    EXPECT_EQ (getProperty (record, kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 0, &rate, &size), noErr);
    EXPECT_EQ (size, 4u);
    Float64 whole = 0.0;
    std::memcpy (&whole, &rate, 4);
    size = 8;
    EXPECT_EQ (getProperty (record, kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 0, &rate, &size), noErr);
    EXPECT_EQ (rate, 44100.0);
    // The bytes kept from the partial read match the start of the full value, so the partial read
    // copied the value's leading bytes.
    EXPECT_EQ (std::memcmp (&whole, &rate, 4), 0);
    size = 8;
    EXPECT_EQ (getProperty (record, kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 3, &rate, &size),
               kAudioUnitErr_InvalidElement);

    // Part of a new dictionary's reference would leak it: refused, nothing made.
    CFPropertyListRef classInfo = nullptr;
    // Four bytes are fewer than the reference needs, so the entry returns kAudio_ParamError and
    // writes nothing into classInfo.
    size = 4;
    EXPECT_EQ (getProperty (record, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &classInfo, &size),
               kAudio_ParamError);
    EXPECT_EQ (classInfo, nullptr);

    EXPECT_EQ (record->Close (record), noErr);
    TestHost::forgetInstance (handle);
}

TEST_F (AuEntry, ComponentManagerOpenThatFailsLeavesNothingBehind)
{
    const auto handle = TestHost::makeInstance();

    forEachOpenFailure ([&] (OSStatus status)
    {
        const int liveBefore = TestDevice::live;

        ParameterBlock open (kComponentOpenSelect, {}, handle);
        // A Component Manager open has no storage yet, hence the null second argument; the handle
        // travels in the block.
        EXPECT_EQ (Entry::Dispatch (&open.get(), nullptr), status);
        EXPECT_EQ (TestDevice::live, liveBefore);
        // A failed open also leaves the host's instance with no storage attached.
        EXPECT_EQ (TestHost::instance (handle).storage, nullptr);
    });

    // Once it can, the same open succeeds, and close destroys the instance.
    TearDown();
    const int liveBefore = TestDevice::live;
    ParameterBlock open (kComponentOpenSelect, {}, handle);
    ASSERT_EQ (Entry::Dispatch (&open.get(), nullptr), noErr);
    EXPECT_EQ (TestDevice::live, liveBefore + 1);

    void* storage = TestHost::instance (handle).storage;
    ParameterBlock version (kComponentVersionSelect, {}, handle), close (kComponentCloseSelect, {}, handle);
    // The version selector returns a version, here 1, rather than a status.
    EXPECT_EQ (Entry::Dispatch (&version.get(), storage), 1);
    EXPECT_EQ (Entry::Dispatch (&close.get(), storage), noErr);
    EXPECT_EQ (TestDevice::live, liveBefore);
    // A missing parameter block is refused with kAudio_ParamError.
    EXPECT_EQ (Entry::Dispatch (nullptr, storage), kAudio_ParamError);
    TestHost::forgetInstance (handle);
}
