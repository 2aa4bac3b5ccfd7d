// Any bytes as a chunk file that aaxhost --load-state reads: a record the
// check accepts, of either chunk type, goes to a running AAX instance, which
// must take it without reading outside it (the sanitizers watch) and keep
// every value a number in range. A record the check refuses goes nowhere.

#include "FuzzSupport.h"

#include "ChunkRecordCheck.h"
#include "FakeAaxHost.h"
#include "formats/aax/glue/JuceAAX_Processor.h"
#include "formats/aax/platform/AAX_ResultCodes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
using AAXClasses::JuceAAX_Processor;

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
    }

    FakeAaxHost host;
    JuceAAX_Processor* effect = nullptr;
};

Instance& getInstance()
{
    static auto* instance = new Instance();
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& instance = getInstance();

    for (AAX_CTypeID type : { aaxFourCharCode ('e', 'l', 'c', 'k'), aaxFourCharCode ('j', 'u', 'c', 'e') })
    {
        const auto* bytes = reinterpret_cast<const char*> (data);

        if (checkChunkRecord (bytes, size, type) != AaxChunkRecordFault::none)
            continue;

        // Exactly the file's bytes, as the host's record: nothing after them to read by mistake.
        std::unique_ptr<char[]> record (new char[size]);
        std::memcpy (record.get(), bytes, size);

        if (instance.effect->SetChunk (type, reinterpret_cast<const AAX_SPlugInChunk*> (record.get())) != AAXResult::success)
            std::abort();

        for (int index = 0; index < 19; ++index)
        {
            double value = -1.0;

            if (instance.effect->GetParameterNormalizedValue (std::to_string (index).c_str(), &value) != AAXResult::success
                || ! (value >= 0.0 && value <= 1.0))
                std::abort();
        }
    }

    forgetPooledStrings();
    return 0;
}
