/*
 * Reads at most 4096 bytes up to the terminator; well-formed UTF-8 is decoded whole, otherwise
 * only bytes below 0x80 are kept.
 */
#include "HostText.h"

#include <cstring>

juce::String fromHostText (const char* text)
{
    if (text == nullptr)
        return {};

    constexpr size_t longestText = 4096;
    const auto length = strnlen (text, longestText);

    if (juce::CharPointer_UTF8::isValidString (text, (int) length))
        return juce::String::fromUTF8 (text, (int) length);

    juce::String ascii;

    for (size_t i = 0; i < length; ++i)
        if ((unsigned char) text[i] < 0x80)
            ascii += (juce::juce_wchar) text[i];

    return ascii;
}
