#pragma once

// Texts handed to the host for a length: the host counts bytes, and a text it
// receives must stay whole UTF-8 however short the length.

#include "formats/aax/platform/ACFTypes.h"

#include <string_view>

// The longest start of text of at most maxBytes bytes that does not end
// inside a UTF-8 sequence; empty for a length below 1. A text that fits is
// returned whole.
inline std::string_view AAX_TextOfLength (std::string_view text, acfSInt32 maxBytes) noexcept
{
    if (maxBytes < 1)
        return {};

    if (text.size() <= (std::size_t) maxBytes)
        return text;

    // Back off over continuation bytes (10xxxxxx) to the start of the cut sequence.
    std::size_t cut = (std::size_t) maxBytes;

    while (cut > 0 && ((unsigned char) text[cut] & 0xC0u) == 0x80u)
        --cut;

    return text.substr (0, cut);
}
