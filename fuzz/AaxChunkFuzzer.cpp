// Any bytes as a chunk the host restores into an AAX instance: the first
// byte picks the chunk type ('e' the controls chunk, anything else the
// processor's state), the rest is the chunk's data, in a record of exactly
// its own length. Never a crash, every value stays a number in range, the
// instance still plays, and what it then writes comes back unchanged.
//
// A state the settings reader refuses changes nothing, as it does for nearly
// every input here, and so does a controls chunk that sets no parameter:
// those go to one instance kept for the whole run, which therefore stays as
// new (QUORLIN_FUZZ_CHECK_START checks it). Every other input gets a new
// instance, so that it does the same wherever it comes in the run and a
// crash reproduces on its own.

#include "AaxFuzzEffect.h"
#include "processor/SettingsDocument.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using AAXClasses::JuceAAX_Processor;

constexpr AAX_CTypeID controlsChunk = aaxFourCharCode ('e', 'l', 'c', 'k');
constexpr AAX_CTypeID stateChunk = aaxFourCharCode ('j', 'u', 'c', 'e');
constexpr int blockLength = 64;

// The effect with the render context its processing procedure is given.
struct Instance : AaxFuzzEffect
{
    Instance()
    {
        effect->ResetFieldData (AAXField::instanceData, &instanceData, sizeof (instanceData));
        context.instanceData = &instanceData;
        context.bufferLength = &length;
    }

    // The answer must say whether the state was taken: `answer`, which the
    // caller knows from its own reading of the input (or, for what the
    // instance wrote itself, from that alone: it is always taken).
    void setChunk (const std::vector<char>& record, AAX_Result answer)
    {
        const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*> (record.data());

        if (effect->SetChunk (chunk->chunkID, chunk) != answer)
            std::abort();
    }

    // Every parameter's normalised value, in index order.
    std::vector<double> parameterValues()
    {
        std::vector<double> values;

        for (int index = 0; index < numParameters; ++index)
        {
            double value = -1.0;
            effect->GetParameterNormalizedValue (std::to_string (index).c_str(), &value);
            values.push_back (value);
        }

        return values;
    }

    std::vector<char> chunk (AAX_CTypeID type)
    {
        acfUInt32 size = 0;

        if (effect->GetChunkSize (type, &size) != AAXResult::success)
            std::abort();

        std::vector<char> record (AAX_chunkHeaderSize + size);
        reinterpret_cast<AAX_SPlugInChunk*> (record.data())->chunkID = type;

        if (effect->GetChunk (type, reinterpret_cast<AAX_SPlugInChunk*> (record.data())) != AAXResult::success)
            std::abort();

        return record;
    }

    void play()
    {
        float left[blockLength] = { 1.0f }, right[blockLength] = {};
        float* channels[] = { left, right };
        context.audioIn = channels;
        context.audioOut = channels;
        void* contexts[] = { &context };
        JuceAAX_Processor::algorithmProcessProc (contexts, contexts + 1);

        for (int i = 0; i < blockLength; ++i)
            if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
                std::abort();
    }

    std::uint64_t instanceData = 0;
    acfSInt32 length = blockLength;
    AAX_RenderContext context {};
};

// The instance that refused states and controls chunks that set no
// parameter reach, and what it saved new.
struct KeptInstance
{
    Instance instance;
    const std::vector<char> controls = instance.chunk (controlsChunk);
    const std::vector<char> state = instance.chunk (stateChunk);
    const std::vector<double> parameters = instance.parameterValues();

    void checkAsNew()
    {
        if (isCheckingFixedStart() && (instance.chunk (controlsChunk) != controls || instance.chunk (stateChunk) != state))
            std::abort();
    }
};

KeptInstance& getKeptInstance()
{
    static auto* kept = new KeptInstance();
    return *kept;
}

std::unique_ptr<Instance> takeNewInstance()
{
    static NewObjects<Instance> instances ([] { return std::make_unique<Instance>(); });
    return instances.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const AAX_CTypeID type = data[0] == 'e' ? controlsChunk : stateChunk;

    std::vector<char> record (AAX_chunkHeaderSize + size - 1);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (record.data());
    chunk->dataSize = (acfSInt32) (size - 1);
    chunk->chunkID = type;
    std::memcpy (record.data() + AAX_chunkHeaderSize, data + 1, size - 1);

    // The state is read once, here: whether the reader refuses it decides
    // where it goes, and whether the processor takes it (its tag is the
    // settings tag) what SetChunk must answer. A controls chunk is always
    // taken, record by record.
    bool refused = false;
    AAX_Result answer = AAXResult::success;

    if (type == stateChunk)
    {
        const auto settings = SettingsDocument::fromBinary (data + 1, (int) size - 1);
        refused = settings == nullptr;
        answer = ! refused && settings->hasTagName ("Quorlin2_SETTINGS") ? AAXResult::success : AAXResult::textNotAccepted;
    }

    if (refused)
    {
        auto& kept = getKeptInstance();
        kept.instance.setChunk (record, answer);
        kept.instance.checkParameters();
        kept.checkAsNew();
        forgetPooledStrings();
        return 0;
    }

    // A controls chunk changes parameters only: one that sets none (it
    // names none, or carries the values the instance has) is done on the
    // kept instance. One that sets some is undone there by the kept
    // instance's own controls chunk from new, and goes to a new instance.
    if (type == controlsChunk)
    {
        auto& kept = getKeptInstance();
        kept.instance.setChunk (record, answer);
        kept.instance.checkParameters();
        const bool setSome = kept.instance.parameterValues() != kept.parameters;

        if (setSome)
            kept.instance.setChunk (kept.controls, AAXResult::success);

        kept.checkAsNew();

        if (! setSome)
        {
            forgetPooledStrings();
            return 0;
        }
    }

    auto instance = takeNewInstance();
    instance->setChunk (record, answer);
    AAX_CBoolean equal = 0;
    instance->effect->CompareActiveChunk (chunk, &equal);
    instance->checkParameters();
    instance->play();

    // What the instance holds now survives its own round trip, through either chunk.
    const auto controls = instance->chunk (controlsChunk);
    const auto state = instance->chunk (stateChunk);
    instance->setChunk (controls, AAXResult::success);
    instance->setChunk (state, AAXResult::success);

    if (instance->chunk (controlsChunk) != controls || instance->chunk (stateChunk) != state)
        std::abort();

    instance.reset();
    forgetPooledStrings();
    return 0;
}
