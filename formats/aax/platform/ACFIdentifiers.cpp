/*
 * Formats a 16-byte identifier as the 38-character brace text, hexadecimal digits in upper case,
 * for logs and test output.
 */
#include "ACFIdentifiers.h"

#include <cstdio>

std::string acfUIDToText (const acfUID& id)
{
    // 38 characters plus the terminating zero: the format yields exactly that, so nothing is cut
    // off.
    char text[39];
    std::snprintf (text, sizeof (text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned) id.data1,
                   (unsigned) id.data2, (unsigned) id.data3, id.data4[0], id.data4[1], id.data4[2], id.data4[3],
                   id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
    return text;
}
