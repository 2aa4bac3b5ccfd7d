#pragma once

// The controls chunk 'elck': a list of typed name/value records written into
// and read from chunk data.
//
// Data: the marker 01 01 01 01, then records one after another, each at an
// offset that is a multiple of 4 from the data start: a two-character type
// tag ("f_", "l_", "d_", "s_", "r_"), the name and a zero byte, zeros up to
// the next multiple of 4, then the value most significant byte first (float
// and 32-bit integer 4 bytes; 64-bit float 8; 16-bit integer 2 and 2 zeros;
// text its bytes, a zero, zeros up to the next multiple of 4). The data size
// delimits the list.
//
// The reader takes the data from outside and never reads past its end: a
// record whose value or text would run past the data size is dropped, and a
// data size larger than the record that carries it refuses the chunk.
//
// Belongs to one effect-parameters object, whose chunk requests come one at a time.

#include "AAX_CString.h"

#include "formats/aax/platform/AAX_LayoutChoices.h"

#include <cstddef>
#include <vector>

class AAX_CChunkDataParser
{
public:
    enum ValueType : acfSInt32
    {
        noType = 0,
        float32Type = 1,
        int32Type = 2,
        float64Type = 3,
        int16Type = 4,
        stringType = 5
    };

    struct DataValue
    {
        acfSInt32 type = noType;
        AAX_CString name;
        acfUInt64 value = 0;   // raw bits: float and integers in the low bits, a 64-bit float in all
        AAX_CString text;      // stringType only
    };

    AAX_CChunkDataParser() = default;
    virtual ~AAX_CChunkDataParser() = default;

    // Removes every record; the chunk version returns to -1.
    void Clear();

    // Appends one record; an existing record of the same name stays.
    void AddDouble (const char* name, double value);
    void AddInt32 (const char* name, acfSInt32 value);
    void AddString (const char* name, const AAX_CString& value);

    // The index of a record of that name, or -1. The search starts after the
    // previous match and wraps around, so lookups in stored order take one
    // comparison each.
    acfSInt32 FindName (const AAX_CString& name);

    // True, with the value copied out, when a record of that name exists and
    // has the type asked for; otherwise out stays untouched.
    bool GetDouble (const char* name, double* outValue);
    bool GetInt32 (const char* name, acfSInt32* outValue);
    bool GetString (const char* name, AAX_IString* outValue);

    // Bytes of data the present records need (4 for none); -1 beyond 2 GB.
    acfSInt32 GetChunkDataSize() const;

    // Writes the data size into the header and the data after it; 0, or
    // AAXResult::chunkWouldOverflow (traced to the host) when it would not fit.
    AAX_Result GetChunkData (AAX_SPlugInChunk* chunk) const;

    // Replaces the records with those read from the chunk, whose header's data
    // size the host vouches for. The chunk version is taken over even when the
    // data is unusable. True when every record was read whole.
    bool LoadChunk (const AAX_SPlugInChunk* chunk);

    // The same for a chunk record of recordBytes bytes in all (header
    // included) from outside: a data size claiming more refuses the chunk.
    bool LoadChunk (const AAX_SPlugInChunk* chunk, std::size_t recordBytes);

    acfSInt32 GetChunkVersion() const noexcept   { return chunkVersion; }
    const std::vector<DataValue>& GetRecords() const noexcept   { return records; }

private:
    bool readData (const unsigned char* data, acfSInt32 dataSize);
    DataValue* findTyped (const char* name, acfSInt32 type);

    acfSInt32 lastFoundIndex = -1;
    acfSInt32 chunkVersion = -1;
    std::vector<DataValue> records;
};
