#pragma once

// Whether bytes from outside (a file) hold one whole chunk record of the type
// wanted, before a library that trusts the record's header is given it: the
// 56-byte header, then exactly the data its size announces.

#include "formats/aax/platform/AAX_LayoutChoices.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Larger records are no chunk of this plug-in's and are not read.
constexpr std::size_t aaxMaxChunkFileSize = 16 * 1024 * 1024;

enum class AaxChunkRecordFault
{
    none,
    shorterThanHeader,
    largerThanAnyChunk,
    otherChunkType,
    dataSizeDisagrees,   // negative, or not the length after the header
};

inline AaxChunkRecordFault checkChunkRecord (const char* bytes, std::size_t length, AAX_CTypeID chunkID) noexcept
{
    if (bytes == nullptr || length < AAX_chunkHeaderSize)
        return AaxChunkRecordFault::shorterThanHeader;

    if (length > aaxMaxChunkFileSize)
        return AaxChunkRecordFault::largerThanAnyChunk;

    AAX_SPlugInChunk header;
    std::memcpy (&header, bytes, AAX_chunkHeaderSize);

    if (header.chunkID != chunkID)
        return AaxChunkRecordFault::otherChunkType;

    if (header.dataSize < 0 || (std::uint64_t) header.dataSize != length - AAX_chunkHeaderSize)
        return AaxChunkRecordFault::dataSizeDisagrees;

    return AaxChunkRecordFault::none;
}
