// Any bytes as a chunk the host restores into one running AAX instance: the
// first byte picks the chunk type ('e' the controls chunk, anything else the
// processor's state), the rest is the chunk's data, in a record of exactly
// its own length. Never a crash, every value stays a number in range, the
// instance still plays, and what it then writes comes back unchanged.

#include "FuzzSupport.h"

#include "FakeAaxHost.h"
#include "formats/aax/glue/JuceAAX_Processor.h"
#include "formats/aax/platform/AAX_ResultCodes.h"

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

struct Instance
{
    Instance()
    {
        getFuzzHome();
        host.log.recording = false;
        effect = static_cast<JuceAAX_Processor*> (static_cast<AAX_IACFEffectParameters_V2*> (JuceAAX_Processor::Create()));
        effect->AddRef();
        host.automation().onSetValueRequest = [this] (const std::string& id, double value)
        {
            effect->UpdateParameterNormalizedValue (id.c_str(), value, 0);
        };

        if (effect->Initialize (host.unknown()) != AAXResult::success)
            std::abort();

        effect->ResetFieldData (AAXField::instanceData, &instanceData, sizeof (instanceData));
        context.instanceData = &instanceData;
        context.bufferLength = &length;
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

    FakeAaxHost host;
    JuceAAX_Processor* effect = nullptr;
    std::uint64_t instanceData = 0;
    acfSInt32 length = blockLength;
    AAX_RenderContext context {};
};

Instance& getInstance()
{
    static auto* instance = new Instance();
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    auto& instance = getInstance();
    const AAX_CTypeID type = data[0] == 'e' ? controlsChunk : stateChunk;

    std::unique_ptr<char[]> record (new char[AAX_chunkHeaderSize + size - 1]);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (record.get());
    std::memset (record.get(), 0, AAX_chunkHeaderSize);
    chunk->dataSize = (acfSInt32) (size - 1);
    chunk->chunkID = type;
    std::memcpy (record.get() + AAX_chunkHeaderSize, data + 1, size - 1);

    instance.effect->SetChunk (type, chunk);
    AAX_CBoolean equal = 0;
    instance.effect->CompareActiveChunk (chunk, &equal);

    for (int index = 0; index < 19; ++index)
    {
        double value = -1.0;
        const auto id = std::to_string (index);

        if (instance.effect->GetParameterNormalizedValue (id.c_str(), &value) != AAXResult::success
            || ! (value >= 0.0 && value <= 1.0))
            std::abort();
    }

    instance.play();

    // What the instance holds now survives its own round trip, through either chunk.
    const auto controls = instance.chunk (controlsChunk);
    const auto state = instance.chunk (stateChunk);
    instance.effect->SetChunk (controlsChunk, reinterpret_cast<const AAX_SPlugInChunk*> (controls.data()));
    instance.effect->SetChunk (stateChunk, reinterpret_cast<const AAX_SPlugInChunk*> (state.data()));

    if (instance.chunk (controlsChunk) != controls || instance.chunk (stateChunk) != state)
        std::abort();

    return 0;
}
