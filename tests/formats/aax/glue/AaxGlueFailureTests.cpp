// Whatever a host's call makes the plug-in throw (out of memory above all)
// must end in the call's answer, never unwind into an AAX host, which it
// would end. Driven through the glue's own operations, the way the host
// calls them, while every request for memory on the host's thread fails.

#include "FakeAaxHost.h"

#include "formats/aax/glue/JuceAAX_GUI.h"
#include "formats/aax/glue/JuceAAX_Processor.h"
#include "formats/aax/platform/AAX_ResultCodes.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using AAXClasses::JuceAAX_GUI;
using AAXClasses::JuceAAX_Processor;

constexpr AAX_CTypeID stateChunk = aaxFourCharCode ('j', 'u', 'c', 'e');

// Every request for memory made by this thread fails while it lives.
struct OutOfMemory
{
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
        effect->AddRef();
        EXPECT_EQ (effect->Initialize (host.unknown()), AAXResult::success);
    }

    ~InitialisedInstance()
    {
        EXPECT_EQ (effect->Uninitialize(), AAXResult::success);
        EXPECT_EQ (effect->Release(), 0u);
    }

    // The processor's state as a 'juce' chunk record, as the host keeps it.
    std::vector<char> stateRecord()
    {
        acfUInt32 size = 0;
        EXPECT_EQ (effect->GetChunkSize (stateChunk, &size), AAXResult::success);
        std::vector<char> record (AAX_chunkHeaderSize + size);
        chunkOf (record)->chunkID = stateChunk;
        EXPECT_EQ (effect->GetChunk (stateChunk, chunkOf (record)), AAXResult::success);
        return record;
    }

    static AAX_SPlugInChunk* chunkOf (std::vector<char>& record)
    {
        return reinterpret_cast<AAX_SPlugInChunk*> (record.data());
    }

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
        effect = JuceAAX_Processor::Create();
        gui = JuceAAX_GUI::Create();
    }

    EXPECT_EQ (effect, nullptr);
    EXPECT_EQ (gui, nullptr);
}

TEST (AaxGlueFailures, OutOfMemoryInAStateCallAnswersUnexpectedAndTheInstanceCarriesOn)
{
    InitialisedInstance instance;
    auto saved = instance.stateRecord();
    auto& effect = *instance.effect;

    struct Case
    {
        const char* call;
        std::function<AAX_Result()> make;
    };

    acfUInt32 size = 0;
    AAX_CBoolean equal = 1;

    const Case cases[] = {
        { "GetChunkSize", [&] { return effect.GetChunkSize (stateChunk, &size); } },
        { "SetChunk", [&] { return effect.SetChunk (stateChunk, InitialisedInstance::chunkOf (saved)); } },
        { "CompareActiveChunk", [&] { return effect.CompareActiveChunk (InitialisedInstance::chunkOf (saved), &equal); } },
    };

    for (const auto& c : cases)
    {
        AAX_Result result = AAXResult::success;

        {
            const OutOfMemory outOfMemory;
            result = c.make();
        }

        EXPECT_EQ (result, AAXResult::unexpected) << c.call;
    }

    // With memory again, the same calls work on the same instance.
    EXPECT_EQ (instance.stateRecord(), saved);
    EXPECT_EQ (effect.SetChunk (stateChunk, InitialisedInstance::chunkOf (saved)), AAXResult::success);
    EXPECT_EQ (effect.CompareActiveChunk (InitialisedInstance::chunkOf (saved), &equal), AAXResult::success);
    EXPECT_NE (equal, 0);
}
