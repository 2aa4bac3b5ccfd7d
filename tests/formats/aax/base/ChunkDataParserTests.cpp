/*
 * Tests the chunk data parser, which writes named, typed values into the data part of a chunk
 * record and parses them back. ChunkRecord lays a record out as a host would, a header followed by
 * exactly dataSize bytes, filled with 0xEE so that any byte the parser fails to write changes the
 * result. written() sizes a record from GetChunkDataSize, has GetChunkData fill it and returns the
 * data bytes. The tests compare exact byte layouts, round-trip records through LoadChunk, feed it
 * truncated or malformed data, and check that lookups by name rotate from the previous match.
 */
#include "formats/aax/base/AAX_CChunkDataParser.h"
#include "formats/aax/platform/AAX_ResultCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// A chunk record as a host allocates it: the header, then exactly dataSize bytes.
class ChunkRecord
{
public:
    // The default version of 7 lets the malformed-data tests check that the header version is read
    // even when the data is refused.
    explicit ChunkRecord (std::size_t dataBytes, acfSInt32 version = 7)
        : bytes (AAX_chunkHeaderSize + dataBytes),
          storage (new unsigned char[bytes])
    {
        std::memset (storage.get(), 0xEE, bytes);
        get()->dataSize = (acfSInt32) dataBytes;
        get()->version = version;
    }

    // Copies the bytes into the data area, so dataSize always equals data.size() unless a test
    // changes it afterwards.
    static ChunkRecord withData (const Bytes& data, acfSInt32 version = 7)
    {
        ChunkRecord record (data.size(), version);
        std::memcpy (record.get()->data, data.data(), data.size());
        return record;
    }

    // Treats the start of the byte buffer as the header struct; its data member marks where the
    // variable-length bytes begin.
    AAX_SPlugInChunk* get() const   { return reinterpret_cast<AAX_SPlugInChunk*> (storage.get()); }
    std::size_t size() const        { return bytes; }

    Bytes data() const
    {
        const auto* first = reinterpret_cast<const unsigned char*> (get()->data);
        // Reads dataSize bytes from the header, so the result reflects the size the parser wrote
        // back, not the size that was allocated.
        return Bytes (first, first + get()->dataSize);
    }

private:
    std::size_t bytes;
    std::unique_ptr<unsigned char[]> storage;
};

Bytes written (const AAX_CChunkDataParser& parser)
{
    // The record holds exactly the size the parser reports, leaving it no room to write beyond
    // that size.
    ChunkRecord record ((std::size_t) parser.GetChunkDataSize());
    EXPECT_EQ (parser.GetChunkData (record.get()), AAXResult::success);
    EXPECT_EQ (record.get()->dataSize, parser.GetChunkDataSize());
    return record.data();
}

// Concatenation, used to build the expected bytes from the marker and one or more records.
Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Every written chunk starts with these four bytes; an empty parser writes only them, which gives
// a data size of 4.
const Bytes marker { 1, 1, 1, 1 };
} // namespace

TEST (AaxChunkData, WritesTheRecordLayoutByteForByte)
{
    // Each case fills a fresh parser and gives the full expected data, marker included, so both
    // the layout and the padding are checked byte for byte.
    const struct
    {
        const char* name;
        void (*fill) (AAX_CChunkDataParser&);
        Bytes expected;
    } cases[] = {
        { "empty", [] (AAX_CChunkDataParser&) {}, marker },
        { "integer", [] (AAX_CChunkDataParser& p) { p.AddInt32 ("0", 1); },
          marker + Bytes { 0x6C, 0x5F, 0x30, 0x00, 0x00, 0x00, 0x00, 0x01 } },
        { "negative integer", [] (AAX_CChunkDataParser& p) { p.AddInt32 ("0", -2); },
          marker + Bytes { 0x6C, 0x5F, 0x30, 0x00, 0xFF, 0xFF, 0xFF, 0xFE } },
        { "double", [] (AAX_CChunkDataParser& p) { p.AddDouble ("12", 0.5); },
          marker + Bytes { 0x64, 0x5F, 0x31, 0x32, 0x00, 0x00, 0x00, 0x00, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0 } },
        { "text", [] (AAX_CChunkDataParser& p) { p.AddString ("n", "ab"); },
          marker + Bytes { 0x72, 0x5F, 0x6E, 0x00, 0x61, 0x62, 0x00, 0x00 } },
        { "text of four", [] (AAX_CChunkDataParser& p) { p.AddString ("n", "abcd"); },
          marker + Bytes { 0x72, 0x5F, 0x6E, 0x00, 0x61, 0x62, 0x63, 0x64, 0, 0, 0, 0 } },
        { "two records", [] (AAX_CChunkDataParser& p) { p.AddInt32 ("18", 0); p.AddDouble ("7", -1.0); },
          marker + Bytes { 0x6C, 0x5F, 0x31, 0x38, 0x00, 0, 0, 0, 0, 0, 0, 0 }
                 + Bytes { 0x64, 0x5F, 0x37, 0x00, 0xBF, 0xF0, 0, 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        AAX_CChunkDataParser parser;
        c.fill (parser);
        // The reported size must equal what is written, because written() allocates from the
        // reported size.
        EXPECT_EQ (parser.GetChunkDataSize(), (acfSInt32) c.expected.size()) << c.name;
        EXPECT_EQ (written (parser), c.expected) << c.name;
    }
}

TEST (AaxChunkData, ReadsBackWhatItWrote)
{
    AAX_CChunkDataParser writer;
    writer.AddDouble ("MasterBypassID", 0.0);
    writer.AddInt32 ("abc", -123456);
    writer.AddString ("text", "some words");
    writer.AddDouble ("x", 1.0 / 3.0);
    // An empty name and an empty text are edge cases that must still round-trip as a record.
    writer.AddString ("", "");
    writer.AddInt32 (std::string (40, 'n').c_str(), 0x7FFFFFFF);

    // A negative version is passed through the header unchanged; since -1 is also the value after
    // a failed load or Clear, success is checked separately through LoadChunk's result.
    auto record = ChunkRecord::withData (written (writer), -1);
    AAX_CChunkDataParser reader;
    EXPECT_TRUE (reader.LoadChunk (record.get()));
    EXPECT_EQ (reader.GetChunkVersion(), -1);

    const auto& expected = writer.GetRecords();
    const auto& read = reader.GetRecords();
    ASSERT_EQ (read.size(), expected.size());

    for (std::size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_EQ (read[i].type, expected[i].type) << i;
        EXPECT_EQ (read[i].name, expected[i].name) << i;
        EXPECT_EQ (read[i].value, expected[i].value) << i;
        EXPECT_EQ (read[i].text, expected[i].text) << i;
    }

    // Exact equality for 1/3 shows that doubles round-trip without any loss.
    double third = 0;
    EXPECT_TRUE (reader.GetDouble ("x", &third));
    EXPECT_EQ (third, 1.0 / 3.0);
    acfSInt32 integer = 0;
    EXPECT_TRUE (reader.GetInt32 ("abc", &integer));
    EXPECT_EQ (integer, -123456);
    AAX_CString text;
    EXPECT_TRUE (reader.GetString ("text", &text));
    EXPECT_EQ (text, AAX_CString ("some words"));
}

TEST (AaxChunkData, ReadsFloatAndShortRecordsAndWritesThemBackAlike)
{
    // Float and 16-bit records are built by hand from their readable tags.
    const Bytes data = marker
        + Bytes { 'f', '_', 'a', 0, 0x3F, 0x80, 0x00, 0x00 }        // float 1.0
        + Bytes { 's', '_', 'b', 0, 0xFF, 0xFE, 0x00, 0x00 };       // 16-bit -2, zero-extended

    auto record = ChunkRecord::withData (data, 3);
    AAX_CChunkDataParser parser;
    ASSERT_TRUE (parser.LoadChunk (record.get()));
    EXPECT_EQ (parser.GetChunkVersion(), 3);

    const auto& records = parser.GetRecords();
    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (records[0].type, AAX_CChunkDataParser::float32Type);
    // The value field holds raw bits: 1.0f is stored as 0x3F800000, and the 16-bit -2 is
    // zero-extended to 0xFFFE rather than sign-extended.
    EXPECT_EQ (records[0].value, 0x3F800000u);
    EXPECT_EQ (records[1].type, AAX_CChunkDataParser::int16Type);
    EXPECT_EQ (records[1].value, 0xFFFEu);

    // Neither is a type the typed lookups answer.
    double asDouble = 5;
    acfSInt32 asInteger = 5;
    // GetDouble answers only double records and GetInt32 only 32-bit integer records, and both
    // leave the out value alone on a mismatch.
    EXPECT_FALSE (parser.GetDouble ("a", &asDouble));
    EXPECT_FALSE (parser.GetInt32 ("b", &asInteger));
    EXPECT_EQ (asDouble, 5);
    EXPECT_EQ (asInteger, 5);

    // Type and raw value are both kept, so records that the typed lookups refuse are still written
    // back exactly as they were read.
    EXPECT_EQ (written (parser), data);
}

TEST (AaxChunkData, MalformedChunksNeverReadPastTheirData)
{
    // A wrong marker, or one that is too short, yields no records. A record cut off in its name or
    // value is dropped together with everything after it, while the whole records before it stay.
    const struct
    {
        const char* name;
        Bytes data;
        // An unknown tag still gives a record with a name but consumes no value bytes, and parsing
        // goes on. The byte after the tag is skipped whatever it holds, as "zero tags" and "tag
        // alone" show. A 16-bit value needs only its two bytes, not padding to four.
        std::vector<std::string> names;   // the records that survive
    } cases[] = {
        { "marker only", marker, {} },
        { "wrong marker", Bytes { 1, 1, 1, 2, 'l', '_', 'a', 0, 0, 0, 0, 1 }, {} },
        { "shorter than a marker", Bytes { 1, 1, 1 }, {} },
        { "integer cut short", marker + Bytes { 'l', '_', 'a', 0, 0, 0, 1 }, {} },
        { "float cut short", marker + Bytes { 'l', '_', 'a', 0, 0, 0, 0, 1, 'f', '_', 'b', 0, 0x3F }, { "a" } },
        { "double cut short", marker + Bytes { 'd', '_', 'a', 0, 0, 0, 0, 0, 0, 0, 0 }, {} },
        { "short cut short", marker + Bytes { 's', '_', 'a', 0, 0 }, {} },
        { "short without its padding", marker + Bytes { 's', '_', 'a', 0, 0, 5 }, { "a" } },
        { "text without its end", marker + Bytes { 'r', '_', 'a', 0, 'x', 'y' }, {} },
        { "text after the end", marker + Bytes { 'r', '_', 'a', 0 }, {} },
        { "name without its end", marker + Bytes { 'l', '_', 'a', 'b' }, {} },
        { "unknown tag", marker + Bytes { 'q', '_', 'a', 0, 'l', '_', 'b', 0, 0, 0, 0, 1 }, { "a", "b" } },
        { "zero tags", marker + Bytes { 0, 0, 0, 0, 0, 0, 0, 0 }, { "", "" } },
        { "tag alone", marker + Bytes { 'l', 0, 0, 0, 0, 0, 0, 9 }, { "" } },
    };

    for (const auto& c : cases)
    {
        auto record = ChunkRecord::withData (c.data);
        AAX_CChunkDataParser parser;
        // Passing the allocation size lets LoadChunk check dataSize against it; the result is
        // ignored because these cases judge only which records survive.
        parser.LoadChunk (record.get(), record.size());
        // The header version is read even when the data is malformed.
        EXPECT_EQ (parser.GetChunkVersion(), 7) << c.name;

        std::vector<std::string> names;

        for (const auto& read : parser.GetRecords())
            names.push_back (read.name.StdString());

        EXPECT_EQ (names, c.names) << c.name;
    }
}

TEST (AaxChunkData, RefusesSizesTheRecordDoesNotHold)
{
    AAX_CChunkDataParser writer;
    writer.AddInt32 ("a", 1);
    auto record = ChunkRecord::withData (written (writer));

    AAX_CChunkDataParser parser;
    record.get()->dataSize += 4;   // claims more than the record holds
    EXPECT_FALSE (parser.LoadChunk (record.get(), record.size()));
    EXPECT_TRUE (parser.GetRecords().empty());
    // A fresh parser still reports the header's version although the size was refused; only a
    // record too short to hold a header leaves it at -1.
    EXPECT_EQ (parser.GetChunkVersion(), 7);

    // A negative data size is refused just as an oversized one is.
    record.get()->dataSize = -1;
    EXPECT_FALSE (parser.LoadChunk (record.get(), record.size()));
    EXPECT_TRUE (parser.GetRecords().empty());

    EXPECT_FALSE (parser.LoadChunk (record.get(), AAX_chunkHeaderSize - 1));   // not even a header
    EXPECT_EQ (parser.GetChunkVersion(), -1);

    // The marker alone is a whole, empty chunk; less than that is none.
    auto empty = ChunkRecord::withData (marker);
    EXPECT_TRUE (parser.LoadChunk (empty.get(), empty.size()));
    auto shorter = ChunkRecord::withData (Bytes { 1, 1, 1 });
    EXPECT_FALSE (parser.LoadChunk (shorter.get(), shorter.size()));

    // A null record is refused both with and without a size, and writing into a null record
    // reports chunkWouldOverflow.
    EXPECT_FALSE (parser.LoadChunk (nullptr));
    EXPECT_FALSE (parser.LoadChunk (nullptr, 1000));
    EXPECT_EQ (parser.GetChunkData (nullptr), AAXResult::chunkWouldOverflow);
}

TEST (AaxChunkData, CutsNamesAt255Bytes)
{
    Bytes data = marker + Bytes { 'l', '_' };
    data.insert (data.end(), 300, 'n');
    data.push_back (0);
    // Pads the name to a multiple of four and adds four value bytes: 4 + 2 + 300 + 1 = 307 rounds
    // up to 308, and adding 4 gives 312.
    data.resize ((data.size() + 3) / 4 * 4 + 4, 0);

    auto record = ChunkRecord::withData (data);
    AAX_CChunkDataParser parser;
    // A name that is too long is cut short rather than making the record be dropped, which the
    // non-empty check below requires.
    parser.LoadChunk (record.get(), record.size());

    ASSERT_FALSE (parser.GetRecords().empty());
    EXPECT_EQ (parser.GetRecords()[0].name.Length(), 253u);   // 255 with the tag
}

TEST (AaxChunkData, LookupsRotateFromThePreviousMatch)
{
    AAX_CChunkDataParser parser;
    // An empty parser finds nothing and returns -1.
    EXPECT_EQ (parser.FindName ("a"), -1);

    parser.AddDouble ("a", 1.0);
    parser.AddDouble ("b", 2.0);
    parser.AddDouble ("a", 3.0);
    parser.AddInt32 ("c", 4);

    // Each lookup starts after the previous match, so equal names are found in turn.
    EXPECT_EQ (parser.FindName ("a"), 0);
    EXPECT_EQ (parser.FindName ("a"), 2);
    EXPECT_EQ (parser.FindName ("b"), 1);   // before the last match: wraps around
    EXPECT_EQ (parser.FindName ("c"), 3);
    EXPECT_EQ (parser.FindName ("a"), 0);   // after the last record: from the start
    // A missing name returns -1 after the search has covered every record.
    EXPECT_EQ (parser.FindName ("zz"), -1);

    // A typed lookup of another type leaves the out value alone.
    double value = 9;
    EXPECT_FALSE (parser.GetDouble ("c", &value));
    EXPECT_EQ (value, 9);
    AAX_CString text ("kept");
    EXPECT_FALSE (parser.GetString ("a", &text));
    EXPECT_EQ (text, AAX_CString ("kept"));
    // A null name is refused.
    EXPECT_FALSE (parser.GetDouble (nullptr, &value));
}

TEST (AaxChunkData, ClearForgetsRecordsAndVersion)
{
    auto record = ChunkRecord::withData (marker + Bytes { 'l', '_', 'a', 0, 0, 0, 0, 1 }, 12);
    AAX_CChunkDataParser parser;
    parser.LoadChunk (record.get());
    ASSERT_EQ (parser.GetChunkVersion(), 12);
    ASSERT_EQ (parser.FindName ("a"), 0);

    parser.Clear();
    EXPECT_EQ (parser.GetChunkVersion(), -1);
    EXPECT_TRUE (parser.GetRecords().empty());
    EXPECT_EQ (parser.FindName ("a"), -1);
    // After Clear only the marker is written, so the size is 4.
    EXPECT_EQ (parser.GetChunkDataSize(), 4);
}
