// Interface and class identifiers: the text form they are written in, and
// comparison field by field.

#include "formats/aax/platform/ACFIdentifiers.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (AaxIdentifiers, TextFormAndFieldComparison)
{
    constexpr auto id = acfUIDFromText ("{964E333D-334C-533F-C2C7-3834C3C23E3E}");
    EXPECT_EQ (id.data1, 0x964E333Du);
    EXPECT_EQ (id.data2, 0x334C);
    EXPECT_EQ (id.data3, 0x533F);
    const acfUInt8 bytes[8] = { 0xC2, 0xC7, 0x38, 0x34, 0xC3, 0xC2, 0x3E, 0x3E };
    EXPECT_EQ (std::memcmp (id.data4, bytes, 8), 0);
    EXPECT_EQ (acfUIDToText (id), "{964E333D-334C-533F-C2C7-3834C3C23E3E}");
    EXPECT_EQ (id, ACFIdentifiers::effectParameters);

    // A difference in any one field, including each byte of the two four-byte groups, tells them apart.
    for (int field = 0; field < 11; ++field)
    {
        auto changed = id;

        if (field == 0)
            changed.data1 ^= 1;
        else if (field == 1)
            changed.data2 ^= 1;
        else if (field == 2)
            changed.data3 ^= 1;
        else
            changed.data4[field - 3] ^= 1;

        EXPECT_NE (changed, id) << "field " << field;
    }
}
