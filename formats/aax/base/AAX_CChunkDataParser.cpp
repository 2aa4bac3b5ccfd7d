/*
 * Serialises a list of typed name/value records to chunk bytes and back. The Add methods append
 * records, and GetChunkDataSize sums each record's padded size with the same helpers that
 * GetChunkData uses to place it, so the size reported and the bytes written agree. LoadChunk
 * clears the list, keeps the chunk version and hands the bytes to readData, which rebuilds records
 * until the data size is reached. The Get methods find a record by name through FindName, whose
 * remembered last match is shared state that Clear resets.
 */
#include "AAX_CChunkDataParser.h"

#include "AAX_CHostServicesHolder.h"

#include "formats/aax/platform/AAX_ResultCodes.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

namespace
{
// The four bytes that open every chunk's data; readData refuses data that does not start with
// them.
constexpr unsigned char marker[4] = { 1, 1, 1, 1 };
// Caps how far readData looks for a name's terminating zero, tag included.
constexpr std::size_t maxTaggedNameLength = 255;

constexpr std::int64_t roundUpToFour (std::int64_t offset) noexcept
{
    // Adds 3 and clears the two low bits: 5 gives 8, 8 stays 8.
    return (offset + 3) & ~std::int64_t (3);
}

const char* tagOf (acfSInt32 type) noexcept
{
    switch (type)
    {
        // readData looks only at the tag's first character; the underscore just fills the second
        // byte.
        case AAX_CChunkDataParser::float32Type: return "f_";
        case AAX_CChunkDataParser::int32Type:   return "l_";
        case AAX_CChunkDataParser::float64Type: return "d_";
        case AAX_CChunkDataParser::int16Type:   return "s_";
        case AAX_CChunkDataParser::stringType:  return "r_";
        default:                                return nullptr;   // written as two zero bytes
    }
}

// Bytes of a record's value as written, and how far the record's end lies past the value's start.
std::int64_t valueLength (const AAX_CChunkDataParser::DataValue& record) noexcept
{
    // A float32, an int32 and an untyped record all take the default of 4; a string counts its
    // terminating zero, so "ab" gives 3.
    switch (record.type)
    {
        case AAX_CChunkDataParser::int16Type:   return 2;
        case AAX_CChunkDataParser::float64Type: return 8;
        case AAX_CChunkDataParser::stringType:  return std::int64_t (record.text.Length()) + 1;
        default:                                return 4;
    }
}

std::int64_t valueSpan (const AAX_CChunkDataParser::DataValue& record) noexcept
{
    // A 16-bit value writes 2 bytes followed by 2 zeros, hence 4; other values pad to a multiple
    // of 4, so "ab" spans 4 and a double 8.
    return record.type == AAX_CChunkDataParser::int16Type ? 4 : roundUpToFour (valueLength (record));
}

std::int64_t recordSize (const AAX_CChunkDataParser::DataValue& record) noexcept
{
    // Tag, name and zero are padded together, then the value span follows: a 4-character name
    // holding a double gives roundUpToFour (7) = 8, plus 8, for 16 bytes.
    return roundUpToFour (2 + std::int64_t (record.name.Length()) + 1) + valueSpan (record);
}

void writeBigEndian (unsigned char* destination, acfUInt64 value, int bytes) noexcept
{
    // Writes the low `bytes` bytes of value, most significant first, filling from the last byte
    // backwards; 258 in 4 bytes gives 00 00 01 02.
    for (int i = bytes - 1; i >= 0; --i)
    {
        destination[i] = (unsigned char) (value & 0xFF);
        value >>= 8;
    }
}

acfUInt64 readBigEndian (const unsigned char* source, int bytes) noexcept
{
    // The inverse of writeBigEndian: 00 00 01 02 gives 258, in the low bits as the value field
    // expects.
    acfUInt64 value = 0;

    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | source[i];

    return value;
}
} // namespace

//==============================================================================
void AAX_CChunkDataParser::Clear()
{
    records.clear();
    // The next FindName then starts at the first record.
    lastFoundIndex = -1;
    chunkVersion = -1;
}

void AAX_CChunkDataParser::AddDouble (const char* name, double value)
{
    DataValue record;
    record.type = float64Type;
    record.name.Set (name);
    // The double's bit pattern is stored, not a converted value, so GetDouble restores it exactly.
    std::memcpy (&record.value, &value, sizeof (value));
    records.push_back (std::move (record));
}

void AAX_CChunkDataParser::AddInt32 (const char* name, acfSInt32 value)
{
    DataValue record;
    record.type = int32Type;
    record.name.Set (name);
    // Going through acfUInt32 zero-extends: -1 is stored as 0xFFFFFFFF with the upper 32 bits
    // clear, the form written in 4 bytes.
    record.value = (acfUInt32) value;
    records.push_back (std::move (record));
}

void AAX_CChunkDataParser::AddString (const char* name, const AAX_CString& value)
{
    DataValue record;
    record.type = stringType;
    record.name.Set (name);
    record.text = value;
    records.push_back (std::move (record));
}

//==============================================================================
acfSInt32 AAX_CChunkDataParser::FindName (const AAX_CString& name)
{
    const auto count = (acfSInt32) records.size();

    // When the last match was the final record, or the list has shrunk below it, the search
    // restarts from the top; with no records this also leaves -1.
    if (lastFoundIndex >= count - 1)
        lastFoundIndex = -1;

    // Searches after the previous match to the end, then wraps. With records A, B, C and B last
    // found, looking up C takes one comparison.
    for (auto index = lastFoundIndex + 1; index < count; ++index)
    {
        if (records[(std::size_t) index].name == name)
            return lastFoundIndex = index;
    }

    // This pass reaches the previous match itself, so one matching record is found again when
    // looked up twice in a row; among duplicate names, repeated lookups step through them in turn.
    for (acfSInt32 index = 0; index <= lastFoundIndex; ++index)
    {
        if (records[(std::size_t) index].name == name)
            return lastFoundIndex = index;
    }

    // A miss leaves lastFoundIndex where it was.
    return -1;
}

AAX_CChunkDataParser::DataValue* AAX_CChunkDataParser::findTyped (const char* name, acfSInt32 type)
{
    if (name == nullptr)
        return nullptr;

    const auto index = FindName (AAX_CString (name));

    // A record with the right name but another type counts as absent, though FindName has already
    // moved its remembered match to it.
    if (index < 0 || records[(std::size_t) index].type != type)
        return nullptr;

    return &records[(std::size_t) index];
}

bool AAX_CChunkDataParser::GetDouble (const char* name, double* outValue)
{
    auto* record = findTyped (name, float64Type);

    if (record == nullptr || outValue == nullptr)
        return false;

    std::memcpy (outValue, &record->value, sizeof (double));
    return true;
}

bool AAX_CChunkDataParser::GetInt32 (const char* name, acfSInt32* outValue)
{
    // The cast back through acfUInt32 keeps the low 32 bits, so 0xFFFFFFFF returns as -1.
    auto* record = findTyped (name, int32Type);

    if (record == nullptr || outValue == nullptr)
        return false;

    *outValue = (acfSInt32) (acfUInt32) record->value;
    return true;
}

bool AAX_CChunkDataParser::GetString (const char* name, AAX_IString* outValue)
{
    auto* record = findTyped (name, stringType);

    if (record == nullptr || outValue == nullptr)
        return false;

    outValue->Set (record->text.Get());
    return true;
}

//==============================================================================
acfSInt32 AAX_CChunkDataParser::GetChunkDataSize() const
{
    // Starts with the 4 marker bytes, so an empty list needs 4. The sum is kept in 64 bits so that
    // the limit check cannot itself overflow.
    std::int64_t size = sizeof (marker);

    for (const auto& record : records)
        size += recordSize (record);

    // -1 marks a total beyond acfSInt32, which GetChunkData refuses.
    return size <= std::numeric_limits<acfSInt32>::max() ? (acfSInt32) size : -1;
}

AAX_Result AAX_CChunkDataParser::GetChunkData (AAX_SPlugInChunk* chunk) const
{
    if (chunk == nullptr)
        return AAXResult::chunkWouldOverflow;

    // Every refusal goes through here: a message, when there is one, is traced at error priority,
    // and the answer is always chunkWouldOverflow.
    const auto fail = [] (const char* message)
    {
        if (message != nullptr)
            AAX_CHostServicesHolder::Trace (AAXTracePriority::error, "AAX_CChunkDataParser::GetChunkData ERROR: %s",
                                            message);

        return AAXResult::chunkWouldOverflow;
    };

    try
    {
        // Recomputed here, so the size written into the header is the one the records below are
        // laid out for.
        const std::int64_t size = GetChunkDataSize();

        if (size < 0)
            return fail ("aborting: chunk data will overflow buffer");

        chunk->dataSize = (acfSInt32) size;
        auto* data = reinterpret_cast<unsigned char*> (chunk->data);
        // Zeroing first supplies each name's terminator, all padding, the two zeros after a 16-bit
        // value and the two zero tag bytes of an untyped record.
        std::memset (data, 0, (std::size_t) size);
        std::memcpy (data, marker, sizeof (marker));

        std::int64_t position = sizeof (marker);

        for (const auto& record : records)
        {
            const std::int64_t nameLength = record.name.Length();
            const auto length = valueLength (record);
            // The value starts at the first multiple of 4 past the tag, name and zero; at position
            // 4 with a 4-character name, that is roundUpToFour (11) = 12.
            const auto valueStart = roundUpToFour (position + 2 + nameLength + 1);

            // The name's end and the value's end must both lie within the size before any byte of
            // the record is written.
            if (position + nameLength + length + 3 > size || valueStart + length > size)
                return fail ("aborting: chunk data will overflow buffer");

            if (const auto* tag = tagOf (record.type))
                std::memcpy (data + position, tag, 2);

            // Only the name's characters are copied; its zero comes from the memset.
            std::memcpy (data + position + 2, record.name.CString(), (std::size_t) nameLength);

            if (record.type == stringType)
                std::memcpy (data + valueStart, record.text.CString(), (std::size_t) length);
            else
                writeBigEndian (data + valueStart, record.value, (int) length);

            // position stays a multiple of 4, so this equals the old position plus recordSize: a
            // 16-byte first record moves it from 4 to 20.
            position = valueStart + valueSpan (record);
        }

        return AAXResult::success;
    }
    catch (const std::exception& failure)
    {
        // Any exception is answered as overflow, with its message traced when it is a
        // std::exception.
        return fail (failure.what());
    }
    catch (...)
    {
        return fail (nullptr);
    }
}

//==============================================================================
bool AAX_CChunkDataParser::LoadChunk (const AAX_SPlugInChunk* chunk)
{
    // Clearing first means a refused chunk leaves none of the earlier records.
    Clear();

    if (chunk == nullptr)
        return false;

    chunkVersion = chunk->version;
    return readData (reinterpret_cast<const unsigned char*> (chunk->data), chunk->dataSize);
}

bool AAX_CChunkDataParser::LoadChunk (const AAX_SPlugInChunk* chunk, std::size_t recordBytes)
{
    Clear();

    // A record smaller than the header cannot hold the data it claims.
    if (chunk == nullptr || recordBytes < AAX_chunkHeaderSize)
        return false;

    chunkVersion = chunk->version;

    // A zero or negative data size skips this check; readData then refuses anything below 4.
    if (chunk->dataSize > 0 && (std::size_t) chunk->dataSize > recordBytes - AAX_chunkHeaderSize)
        return false;

    return readData (reinterpret_cast<const unsigned char*> (chunk->data), chunk->dataSize);
}

bool AAX_CChunkDataParser::readData (const unsigned char* data, acfSInt32 dataSize)
{
    const std::int64_t size = dataSize;

    // Fewer than 4 bytes, or another marker, refuses the whole chunk before any record is read.
    if (size < (std::int64_t) sizeof (marker) || std::memcmp (data, marker, sizeof (marker)) != 0)
        return false;

    // The marker alone is an empty list, as an empty parser writes it.
    std::int64_t position = sizeof (marker);

    while (position < size)
    {
        // The zero is looked for within 255 bytes and never past the data end; without one, the
        // name takes every byte searched.
        const auto nameSpace = std::min<std::int64_t> ((std::int64_t) maxTaggedNameLength, size - position);
        const auto* taggedName = data + position;
        const auto* nameEnd = std::find (taggedName, taggedName + nameSpace, 0);
        const auto taggedLength = nameEnd - taggedName;

        DataValue record;

        // The name is what follows the two-character tag.
        if (taggedLength > 2)
        {
            const std::string name (reinterpret_cast<const char*> (taggedName) + 2, (std::size_t) taggedLength - 2);
            record.name.Set (name.c_str());
        }

        // An empty tagged name gives kind '\0', which the switch treats as untyped.
        const char kind = taggedLength > 0 ? (char) taggedName[0] : '\0';
        // Skips the name and its zero, then pads: at position 4, the 6 bytes "d_Gain" put the
        // value at roundUpToFour (11) = 12.
        position = roundUpToFour (position + taggedLength + 1);

        // A value that would run past the data is dropped, and nothing can follow it.
        const auto readNumber = [&] (acfSInt32 type, int bytes, int span)
        {
            // A double at position 12 in 16 bytes of data fails here, since 12 + 8 > 16.
            if (position + bytes > size)
                return false;

            record.type = type;
            record.value = readBigEndian (data + position, bytes);
            // The span can exceed the bytes read: a 16-bit value advances 4, over its two zeros.
            position += span;
            return true;
        };

        bool whole = true;

        switch (kind)
        {
            case 'f': whole = readNumber (float32Type, 4, 4); break;
            case 'l': whole = readNumber (int32Type, 4, 4); break;
            case 's': whole = readNumber (int16Type, 2, 4); break;   // 2 zero bytes follow
            case 'd': whole = readNumber (float64Type, 8, 8); break;

            case 'r':
            {
                // The padded position can lie past the end; clamping makes the search empty, so
                // the text counts as cut short.
                const auto* text = data + std::min (position, size);
                const auto* textEnd = std::find (text, data + size, 0);
                whole = textEnd != data + size;

                if (whole)
                {
                    record.type = stringType;
                    record.text.Set (reinterpret_cast<const char*> (text));
                    // "ab" at position 12 advances to roundUpToFour (15) = 16.
                    position = roundUpToFour (position + (textEnd - text) + 1);
                }

                break;
            }

            default:
                break;   // an untyped record: no value
        }

        if (! whole)
            return false;

        // Untyped records are kept with noType, which no Get method asks for.
        records.push_back (std::move (record));
    }

    // Padding that overshoots the data end still ends the loop with success.
    return true;
}
