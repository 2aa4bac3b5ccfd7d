/*
 * Writes and reads the class-info parameter blob as big-endian 32-bit words, and makes the
 * decimal-text keys of the element-name dictionary. The reader moves its pointer and its remaining
 * count together, so each Read or Skip checks the length before it touches any byte.
 */
#include "ClassInfoData.h"

#include "formats/audiounit/platform/CoreFoundation.h"

#include <cstdio>
#include <new>

void AppendBigEndianUInt32 (CFMutableDataRef data, UInt32 value)
{
    // Most significant byte first: 0x01020304 becomes the bytes 01 02 03 04.
    const UInt8 bytes[4] = { (UInt8) (value >> 24), (UInt8) (value >> 16), (UInt8) (value >> 8), (UInt8) value };
    const auto before = CFDataGetLength (data);

    // The data is left as it was when it cannot grow: a silently short blob
    // would be read back as different parameters.
    CFDataAppendBytes (data, bytes, sizeof (bytes));

    // CFDataAppendBytes reports no failure of its own, so the length is checked against the
    // expected growth of four bytes.
    if (CFDataGetLength (data) != before + (CFIndex) sizeof (bytes))
        throw std::bad_alloc();
}

CFStringRef CreateClassInfoNumberKey (UInt32 number)
{
    char text[32];
    // A UInt32 has at most ten decimal digits, so 32 bytes always hold the text; 7 becomes "7".
    std::snprintf (text, sizeof (text), "%u", (unsigned) number);

    if (auto key = CFStringCreateWithCString (kCFAllocatorDefault, text, kCFStringEncodingASCII))
        return key;

    throw std::bad_alloc();
}

bool ClassInfoDataReader::Read (UInt32& value) noexcept
{
    if (remaining < 4)
        return false;

    // This is the inverse of AppendBigEndianUInt32: the bytes 01 02 03 04 read back as 0x01020304.
    value = ((UInt32) next[0] << 24) | ((UInt32) next[1] << 16) | ((UInt32) next[2] << 8) | (UInt32) next[3];
    next += 4;
    remaining -= 4;
    return true;
}

bool ClassInfoDataReader::Skip (std::size_t count) noexcept
{
    if (remaining < count)
        return false;

    next += count;
    remaining -= count;
    return true;
}
