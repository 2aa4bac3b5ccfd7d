#pragma once

// The parameter blob of the class-info state ("data"): big-endian 32-bit
// words, written onto a mutable CFData and read back from untrusted bytes
// without ever reading past their end.

#include "formats/audiounit/platform/AudioUnitABI.h"

#include <cstddef>

// Message thread: appends one big-endian word; throws std::bad_alloc when
// the data cannot grow.
void AppendBigEndianUInt32 (CFMutableDataRef data, UInt32 value);

// Message thread: a scope number or element index as the element-name
// dictionary's key, ASCII decimal text, owned by the caller; throws
// std::bad_alloc when it cannot be made.
CFStringRef CreateClassInfoNumberKey (UInt32 number);

class ClassInfoDataReader
{
public:
    ClassInfoDataReader (const UInt8* bytes, std::size_t length) noexcept : next (bytes), remaining (length) {}

    // False, and nothing read, when fewer than four bytes remain.
    bool Read (UInt32& value) noexcept;
    // False, and nothing skipped, when fewer than count bytes remain.
    bool Skip (std::size_t count) noexcept;

    std::size_t GetRemaining() const noexcept   { return remaining; }

private:
    const UInt8* next;
    std::size_t remaining;
};
