#pragma once

#include <juce_core/juce_core.h>

// Text as Unicode has it: well-formed UTF-8, every sequence a character.
// The framework keeps whatever bytes it is given (a file name that is not
// valid UTF-8, a state written by hand) and reads them as code points that
// are no characters (surrogates, values past U+10FFFF), which its XML writer
// then stores as references no XML reader takes.
namespace UnicodeText
{

// Every continuation byte where its lead byte says, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool isWellFormed (const char* begin, const char* end) noexcept;

// The text with every character the framework reads in it that is no
// character of Unicode (a broken, overlong, surrogate or out-of-range
// sequence) replaced by U+FFFD; well-formed text comes back unchanged.
juce::String withCharactersOnly (const juce::String& text);

} // namespace UnicodeText
