#pragma once

#include <cstdint>
#include <string>

// A four-character code as text, '?' standing for bytes that do not print.
inline std::string fourCharCodeText (std::int32_t code)
{
    std::string text;

    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = (char) ((code >> shift) & 0xff);
        text += (c >= 32 && c < 127) ? c : '?';
    }

    return text;
}
