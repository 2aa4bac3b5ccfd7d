#pragma once

// Scalar types and the 16-byte identifier shared by the AAX library and the
// host. Every object crossing the border is reached through a virtual table,
// so these are the only plain values both sides must agree on bit for bit.

#include <cstdint>
#include <cstring>

using acfUInt8 = std::uint8_t;
using acfSInt16 = std::int16_t;
using acfUInt16 = std::uint16_t;
using acfSInt32 = std::int32_t;
using acfUInt32 = std::uint32_t;
using acfSInt64 = std::int64_t;
using acfUInt64 = std::uint64_t;

// Every operation of the library and of the host answers a signed 32-bit code, 0 for success.
using AAX_Result = std::int32_t;

// A truth value as the host passes it: one byte, any non-zero value is true.
using AAX_CBoolean = std::uint8_t;

using AAX_CParamID = const char*;          // a parameter's identifier, zero-terminated
using AAX_CFieldIndex = std::int32_t;      // a field of the processing algorithm's data
using AAX_CTypeID = std::uint32_t;         // a four-character code ('elck', 'ASPv')
using AAX_CPropertyID = std::uint32_t;
using AAX_CPropertyValue = std::int32_t;
using AAX_CProcPtrID = std::uint32_t;      // the kind of a procedure handed to the effect descriptor

// A four-character code as a 32-bit big-endian number.
constexpr AAX_CTypeID aaxFourCharCode (char a, char b, char c, char d) noexcept
{
    return ((AAX_CTypeID) (unsigned char) a << 24) | ((AAX_CTypeID) (unsigned char) b << 16)
         | ((AAX_CTypeID) (unsigned char) c << 8) | (AAX_CTypeID) (unsigned char) d;
}

//==============================================================================
// Interface and class identifier: a 32-bit integer, two 16-bit integers and
// eight bytes, written {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
struct acfUID
{
    acfUInt32 data1;
    acfUInt16 data2;
    acfUInt16 data3;
    acfUInt8 data4[8];
};

using acfIID = acfUID;
using acfCLSID = acfUID;

static_assert (sizeof (acfUID) == 16);

// Field by field, stopping at the first difference: the integers, then the
// eight bytes as two groups of four.
inline bool operator== (const acfUID& a, const acfUID& b) noexcept
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3
        && std::memcmp (a.data4, b.data4, 4) == 0 && std::memcmp (a.data4 + 4, b.data4 + 4, 4) == 0;
}

inline bool operator!= (const acfUID& a, const acfUID& b) noexcept   { return ! (a == b); }
