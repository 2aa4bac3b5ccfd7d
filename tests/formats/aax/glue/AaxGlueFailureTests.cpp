// Whatever a host's call makes the plug-in throw (out of memory above all)
// must end in the call's answer, never unwind into an AAX host, which it
// would end. Driven through the glue's own operations, the way the host
// calls them, while every request for memory on the host's thread fails.

#include "FakeAaxHost.h"

#include "formats/aax/glue/JuceAAX_GUI.h"
#include "formats/aax/glue/JuceAAX_Processor.h"
#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/aax/platform/ACFIdentifiers.h"
#include "HostString.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using AAXClasses::JuceAAX_GUI;
using AAXClasses::JuceAAX_Processor;

// The four-character type under which the processor stores its whole state; stateRecord and the
// 'juce' SetChunk cases use it.
constexpr AAX_CTypeID stateChunk = aaxFourCharCode ('j', 'u', 'c', 'e');

// Every request for memory made by this thread fails while it lives.
struct OutOfMemory
{
    // Each test creates this inside a nested block, so the refusal ends at the block's close and
    // the checks after it run with memory available again.
    ScopedAllocationCounter refusing { 0 };
};

// An instance as a host has it after initialising it.
class InitialisedInstance
{
public:
    InitialisedInstance()
    {
        host.log.recording = false;
        effect = static_cast<JuceAAX_Processor*> (static_cast<AAX_IACFEffectParameters_V2*> (JuceAAX_Processor::Create()));
        // Takes the reference that the destructor's Release gives back. That Release must answer
        // 0, so a test that leaks a reference fails at teardown.
        effect->AddRef();
        // The fake host's unknown is what the processor is initialised with, and the host is kept
        // as a member for as long as the processor is.
        EXPECT_EQ (effect->Initialize (host.unknown()), AAXResult::success);
    }

    // Teardown mirrors setup: Uninitialize first, then the last Release, which must bring the
    // count to zero.
    ~InitialisedInstance()
    {
        EXPECT_EQ (effect->Uninitialize(), AAXResult::success);
        EXPECT_EQ (effect->Release(), 0u);
    }

    // The processor's state as a 'juce' chunk record, as the host keeps it.
    std::vector<char> stateRecord()
    {
        // Asks for the size first, then lays out header plus data in one buffer. For example, a
        // size of 100 gives a vector of AAX_chunkHeaderSize + 100 bytes, and comparing two records
        // compares header and data byte for byte.
        acfUInt32 size = 0;
        EXPECT_EQ (effect->GetChunkSize (stateChunk, &size), AAXResult::success);
        std::vector<char> record (AAX_chunkHeaderSize + size);
        // The caller sets the header's ID before GetChunk fills the record.
        chunkOf (record)->chunkID = stateChunk;
        EXPECT_EQ (effect->GetChunk (stateChunk, chunkOf (record)), AAXResult::success);
        return record;
    }

    // Views the start of a record as its chunk header. The vector must hold at least
    // AAX_chunkHeaderSize bytes and must not be resized while the pointer is in use.
    static AAX_SPlugInChunk* chunkOf (std::vector<char>& record)
    {
        return reinterpret_cast<AAX_SPlugInChunk*> (record.data());
    }

    // The destructor's body releases the processor before this member is destroyed, so the
    // processor never outlives the host it was initialised with.
    FakeAaxHost host;
    JuceAAX_Processor* effect = nullptr;
};
} // namespace

TEST (AaxGlueFailures, OutOfMemoryInACreationProcedureAnswersNoObject)
{
    IACFUnknown* effect = nullptr;
    IACFUnknown* gui = nullptr;

    {
        const OutOfMemory outOfMemory;
        // Both creation procedures run under the refusal and must answer null rather than throw. A
        // null answer also means nothing was created, so nothing is released afterwards.
        effect = JuceAAX_Processor::Create();
        gui = JuceAAX_GUI::Create();
    }

    EXPECT_EQ (effect, nullptr);
    EXPECT_EQ (gui, nullptr);
}

TEST (AaxGlueFailures, OutOfMemoryInAStateCallAnswersUnexpectedAndTheInstanceCarriesOn)
{
    InitialisedInstance instance;
    // Saved while memory is available, so the SetChunk and CompareActiveChunk cases have a real
    // record to work with.
    auto saved = instance.stateRecord();
    auto& effect = *instance.effect;

    struct Case
    {
        const char* call;
        std::function<AAX_Result()> make;
    };

    // These are output slots shared by the lambdas. equal starts nonzero and is only checked after
    // memory returns.
    acfUInt32 size = 0;
    AAX_CBoolean equal = 1;

    const Case cases[] = {
        { "GetChunkSize", [&] { return effect.GetChunkSize (stateChunk, &size); } },
        { "SetChunk", [&] { return effect.SetChunk (stateChunk, InitialisedInstance::chunkOf (saved)); } },
        { "CompareActiveChunk", [&] { return effect.CompareActiveChunk (InitialisedInstance::chunkOf (saved), &equal); } },
    };

    // Each call gets its own refusal scope, and the result is checked only after that scope
    // closes, so EXPECT_EQ can format its message with memory available.
    for (const auto& c : cases)
    {
        AAX_Result result = AAXResult::success;

        {
            const OutOfMemory outOfMemory;
            result = c.make();
        }

        // All three calls must answer unexpected, not a partial success.
        EXPECT_EQ (result, AAXResult::unexpected) << c.call;
    }

    // With memory again, the same calls work on the same instance.
    EXPECT_EQ (instance.stateRecord(), saved);
    // The earlier refused SetChunk left the instance usable: restoring the saved record now
    // succeeds, and a nonzero equal confirms the active state matches it.
    EXPECT_EQ (effect.SetChunk (stateChunk, InitialisedInstance::chunkOf (saved)), AAXResult::success);
    EXPECT_EQ (effect.CompareActiveChunk (InitialisedInstance::chunkOf (saved), &equal), AAXResult::success);
    EXPECT_NE (equal, 0);
}

// Every call of the parameter interface a host can make, with the arguments a
// host passes, while memory runs out: each answers, none lets the failure
// reach the host. The text conversions did, with std::bad_alloc.
TEST (AaxGlueFailures, OutOfMemoryInAnyParameterCallIsAnsweredNeverThrown)
{
    InitialisedInstance instance;
    auto saved = instance.stateRecord();
    auto& effect = *instance.effect;

    // The controls chunk is fetched while memory is available, into a buffer with a fixed 4096
    // data bytes, so the GetChunk, SetChunk and CompareActiveChunk cases have a genuine record.
    const AAX_CTypeID controlsChunk = aaxFourCharCode ('e', 'l', 'c', 'k');
    std::vector<char> controls (AAX_chunkHeaderSize + 4096);
    InitialisedInstance::chunkOf (controls)->chunkID = controlsChunk;
    acfUInt32 controlsSize = 0;
    ASSERT_EQ (effect.GetChunkSize (controlsChunk, &controlsSize), AAXResult::success);
    ASSERT_EQ (effect.GetChunk (controlsChunk, InitialisedInstance::chunkOf (controls)), AAXResult::success);

    // typed is the text passed to GetParameterValueFromString. found receives whatever
    // QueryInterface answers and is released after the loop.
    const HostString typed ("0.75");
    HostString text;
    double value = 0.0;
    acfSInt32 number = 0;
    acfUInt32 unsignedNumber = 0;
    AAX_CBoolean flag = 0;
    AAX_CTypeID type = 0;
    AAX_IParameter* parameter = nullptr;
    void* found = nullptr;
    const acfSInt32 previewing = 1;
    std::uint64_t field = 0;

    struct Case
    {
        const char* call;
        std::function<AAX_Result()> make;
    };

    // Where a call takes an identifier: the master bypass, a processor
    // parameter, and one too long for a short text (looking it up takes memory).
    std::vector<Case> cases = {
        { "QueryInterface", [&] { return effect.QueryInterface (ACFIdentifiers::unknown, &found); } },
        { "NotificationReceived", [&] { return effect.NotificationReceived (aaxFourCharCode ('A', 'S', 'P', 'v'), &previewing, sizeof (previewing)); } },
        { "GetNumberOfParameters", [&] { return effect.GetNumberOfParameters (&number); } },
        { "GetMasterBypassParameter", [&] { return effect.GetMasterBypassParameter (&text); } },
        { "GetParameterIDFromIndex", [&] { return effect.GetParameterIDFromIndex (4, &text); } },
        { "GenerateCoefficients", [&] { return effect.GenerateCoefficients(); } },
        { "ResetFieldData", [&] { return effect.ResetFieldData (AAXField::instanceData, &field, sizeof (field)); } },
        { "GetNumberOfChunks", [&] { return effect.GetNumberOfChunks (&number); } },
        { "GetChunkIDFromIndex", [&] { return effect.GetChunkIDFromIndex (1, &type); } },
        { "GetChunkSize", [&] { return effect.GetChunkSize (controlsChunk, &controlsSize); } },
        { "GetChunk", [&] { return effect.GetChunk (controlsChunk, InitialisedInstance::chunkOf (controls)); } },
        { "SetChunk", [&] { return effect.SetChunk (controlsChunk, InitialisedInstance::chunkOf (controls)); } },
        { "CompareActiveChunk", [&] { return effect.CompareActiveChunk (InitialisedInstance::chunkOf (controls), &flag); } },
        { "SetChunk ('juce')", [&] { return effect.SetChunk (stateChunk, InitialisedInstance::chunkOf (saved)); } },
        { "GetNumberOfChanges", [&] { return effect.GetNumberOfChanges (&number); } },
        { "Op42", [&] { return effect.Op42 (0, 0, nullptr, &unsignedNumber); } },
    };

    // Each of the 22 parameter calls runs once per identifier, so cases grows from 16 to 16 + 3 ×
    // 22 = 82. id is captured by value because these lambdas outlive the loop iteration.
    for (const char* id : { "MasterBypassID", "3", "AnIdentifierLongerThanAShortText" })
    {
        const std::vector<Case> parameterCases = {
            { "GetParameterIsAutomatable", [&, id] { return effect.GetParameterIsAutomatable (id, &flag); } },
            { "GetParameterNumberOfSteps", [&, id] { return effect.GetParameterNumberOfSteps (id, &number); } },
            { "GetParameterName", [&, id] { return effect.GetParameterName (id, &text); } },
            { "GetParameterNameOfLength", [&, id] { return effect.GetParameterNameOfLength (id, &text, 5); } },
            { "GetParameterDefaultNormalizedValue", [&, id] { return effect.GetParameterDefaultNormalizedValue (id, &value); } },
            { "SetParameterDefaultNormalizedValue", [&, id] { return effect.SetParameterDefaultNormalizedValue (id, 0.0); } },
            { "GetParameterType", [&, id] { return effect.GetParameterType (id, &number); } },
            { "GetParameterOrientation", [&, id] { return effect.GetParameterOrientation (id, &number); } },
            { "GetParameter", [&, id] { return effect.GetParameter (id, &parameter); } },
            { "GetParameterIndex", [&, id] { return effect.GetParameterIndex (id, &number); } },
            { "GetParameterValueInfo", [&, id] { return effect.GetParameterValueInfo (id, 0, &number); } },
            { "GetParameterValueFromString", [&, id] { return effect.GetParameterValueFromString (id, &value, typed); } },
            { "GetParameterStringFromValue", [&, id] { return effect.GetParameterStringFromValue (id, 0.3, &text, 12); } },
            { "GetParameterString", [&, id] { return effect.GetParameterString (id, &text, 12); } },
            { "GetParameterNormalizedValue", [&, id] { return effect.GetParameterNormalizedValue (id, &value); } },
            { "SetParameterNormalizedValue", [&, id] { return effect.SetParameterNormalizedValue (id, 0.0); } },
            { "SetParameterNormalizedRelative", [&, id] { return effect.SetParameterNormalizedRelative (id, 0.0); } },
            { "TouchParameter", [&, id] { return effect.TouchParameter (id); } },
            { "ReleaseParameter", [&, id] { return effect.ReleaseParameter (id); } },
            { "UpdateParameterTouch", [&, id] { return effect.UpdateParameterTouch (id, 1); } },
            { "UpdateParameterNormalizedValue", [&, id] { return effect.UpdateParameterNormalizedValue (id, 0.0, 0); } },
            { "UpdateParameterNormalizedRelative", [&, id] { return effect.UpdateParameterNormalizedRelative (id, 0.0); } },
        };

        // Only the call name is kept, so a report of a throw does not say which identifier was in
        // use.
        for (const auto& c : parameterCases)
            cases.push_back ({ c.call, c.make });
    }

    std::vector<std::string> thrown;

    // thrown collects names across all 82 calls, so a single run lists every call that let an
    // exception out rather than stopping at the first.
    for (const auto& c : cases)
    {
        bool threw = false;

        {
            const OutOfMemory outOfMemory;

            try
            {
                // The answer itself is not checked here, only whether the call let an exception
                // escape.
                c.make();
            }
            catch (...)
            {
                threw = true;
            }
        }

        if (threw)
            thrown.push_back (c.call);
    }

    // Comparing against an empty vector makes the failure print the names that threw.
    EXPECT_EQ (thrown, std::vector<std::string>()) << thrown.size() << " of " << cases.size() << " calls threw";

    // QueryInterface may have succeeded despite the refusal. Returning that reference lets the
    // destructor's final Release still reach zero.
    if (found != nullptr)
        static_cast<IACFUnknown*> (found)->Release();

    // With memory again, the instance answers as before.
    EXPECT_EQ (effect.GetParameterStringFromValue ("3", 0.5, &text, 12), AAXResult::success);
    EXPECT_EQ (text.str(), "16");
    EXPECT_EQ (effect.GetParameterValueFromString ("3", &value, typed), AAXResult::success);
    EXPECT_EQ (effect.SetChunk (stateChunk, InitialisedInstance::chunkOf (saved)), AAXResult::success);
    // The saved state survived every refused call, including the refused 'juce' SetChunk.
    EXPECT_EQ (instance.stateRecord(), saved);
}

// The editor object's calls likewise: its Initialize made the host's
// wrappers without the barrier.
TEST (AaxGlueFailures, OutOfMemoryInAnEditorObjectsCallIsAnsweredNeverThrown)
{
    // Unlike InitialisedInstance, the editor is left uninitialised here so that Initialize itself
    // can be tried under the refusal.
    FakeAaxHost host;
    host.log.recording = false;
    auto* gui = static_cast<JuceAAX_GUI*> (static_cast<AAX_IACFEffectGUI*> (JuceAAX_GUI::Create()));
    // ASSERT rather than EXPECT, since everything after this dereferences gui.
    ASSERT_NE (gui, nullptr);
    gui->AddRef();

    AAX_Point size {};
    const std::vector<std::pair<const char*, std::function<AAX_Result()>>> cases = {
        { "Initialize", [&] { return gui->Initialize (host.unknown()); } },
        { "GetViewSize", [&] { return gui->GetViewSize (&size); } },
        { "ParameterUpdated", [&] { return gui->ParameterUpdated ("3"); } },
        { "SetControlHighlightInfo", [&] { return gui->SetControlHighlightInfo ("3", 1, 0); } },
        { "Uninitialize", [&] { return gui->Uninitialize(); } },
    };

    std::vector<std::string> thrown;

    for (const auto& [call, make] : cases)
    {
        bool threw = false;

        {
            const OutOfMemory outOfMemory;

            try
            {
                make();
            }
            catch (...)
            {
                threw = true;
            }
        }

        if (threw)
            thrown.push_back (call);
    }

    // Each of the five editor calls must answer rather than throw.
    EXPECT_EQ (thrown, std::vector<std::string>());

    // With memory again, it initialises as ever.
    EXPECT_EQ (gui->Initialize (host.unknown()), AAXResult::success);
    EXPECT_EQ (gui->Uninitialize(), AAXResult::success);
    EXPECT_EQ (gui->Release(), 0u);
}
