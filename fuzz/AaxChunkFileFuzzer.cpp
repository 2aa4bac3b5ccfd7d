// Any bytes as a chunk file that aaxhost --load-state reads: a record the
// check accepts, of either chunk type, goes to a running AAX instance, which
// must take it without reading outside it (the sanitizers watch), keep
// every value a number in range and answer whether it took a state. A record
// the check refuses goes nowhere.

#include "AaxFuzzEffect.h"
#include "ChunkRecordCheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
AaxFuzzEffect& getInstance()
{
    static auto* instance = new AaxFuzzEffect();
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

        const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*> (record.get());

        if (instance.effect->SetChunk (type, chunk) != AaxFuzzEffect::expectedSetChunkAnswer (type, *chunk))
            std::abort();

        instance.checkParameters();
    }

    forgetPooledStrings();
    return 0;
}
