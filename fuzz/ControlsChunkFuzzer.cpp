// The controls chunk reader on chunk records from outside: the input is a
// whole record (header and data) of exactly its own length, so a read past
// it is caught. Whatever it reads must look up cleanly, and typed records
// must come back unchanged from the writer.

#include "FuzzEntry.h"

#include "formats/aax/base/AAX_CChunkDataParser.h"
#include "formats/aax/platform/AAX_ResultCodes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
std::unique_ptr<unsigned char[]> copyOf (const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<unsigned char[]> copy (new unsigned char[size == 0 ? 1 : size]);

    if (size > 0)
        std::memcpy (copy.get(), data, size);

    return copy;
}

bool sameRecords (const AAX_CChunkDataParser& a, const AAX_CChunkDataParser& b)
{
    const auto& first = a.GetRecords();
    const auto& second = b.GetRecords();

    if (first.size() != second.size())
        return false;

    for (std::size_t i = 0; i < first.size(); ++i)
    {
        if (first[i].type != second[i].type || first[i].name != second[i].name || first[i].value != second[i].value
            || first[i].text != second[i].text)
            return false;
    }

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto record = copyOf (data, size);
    const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*> (record.get());

    AAX_CChunkDataParser parser;
    parser.LoadChunk (chunk, size);

    bool untyped = false;

    for (const auto& read : parser.GetRecords())
    {
        double real = 0;
        acfSInt32 integer = 0;
        AAX_CString text;
        parser.GetDouble (read.name.CString(), &real);
        parser.GetInt32 (read.name.CString(), &integer);
        parser.GetString (read.name.CString(), &text);
        untyped = untyped || read.type == AAX_CChunkDataParser::noType;
    }

    // Untyped records are written without a tag, so they cannot come back as they were.
    if (untyped)
        return 0;

    const auto dataSize = parser.GetChunkDataSize();

    if (dataSize < 4)
        std::abort();

    const auto rewrittenSize = AAX_chunkHeaderSize + (std::size_t) dataSize;
    std::unique_ptr<unsigned char[]> rewritten (new unsigned char[rewrittenSize]());
    auto* out = reinterpret_cast<AAX_SPlugInChunk*> (rewritten.get());

    if (parser.GetChunkData (out) != AAXResult::success || out->dataSize != dataSize)
        std::abort();

    AAX_CChunkDataParser reread;

    if (! reread.LoadChunk (out, rewrittenSize) || ! sameRecords (parser, reread))
        std::abort();

    return 0;
}
