/*
 * Checks and repairs UTF-8 one sequence at a time. wellFormedLength measures a single strict
 * sequence, isWellFormed walks a range with it, and withCharactersOnly rebuilds any text that
 * fails. The rebuild copies each well-formed sequence and writes U+FFFD for each broken one, then
 * steps past the broken bytes by frameworkCharacterLength, the span the framework itself takes as
 * one character. Well-formed text skips the rebuild and is returned as given.
 */
#include "UnicodeText.h"

#include <cstring>
#include <string>

namespace UnicodeText
{
namespace
{
bool isContinuation (unsigned char byte) noexcept
{
    // Continuation bytes have the form 10xxxxxx, so 0x80..0xbf pass and any other byte fails.
    return (byte & 0xc0) == 0x80;
}

// The length of the well-formed sequence at p, or 0 when the bytes there
// start none.
int wellFormedLength (const unsigned char* p, const unsigned char* end) noexcept
{
    const unsigned char lead = *p;

    if (lead < 0x80)
        return 1;

    int extra = 0;
    // Narrowing this range is what rejects the three bad cases: 0xe0 with 0x80..0x9f is overlong,
    // 0xed with 0xa0..0xbf is a surrogate, and 0xf4 with 0x90 or more lies past U+10FFFF.
    unsigned char low = 0x80, high = 0xbf;   // the range of the first continuation byte

    // Leads 0xc0 and 0xc1 can only start overlong two-byte forms, and 0xf5..0xff would go past
    // U+10FFFF, so these fall through to 0 along with stray continuation bytes.
    if (lead >= 0xc2 && lead <= 0xdf)       extra = 1;
    else if (lead == 0xe0)                  { extra = 2; low = 0xa0; }
    else if (lead == 0xed)                  { extra = 2; high = 0x9f; }
    else if (lead >= 0xe1 && lead <= 0xef)  extra = 2;
    else if (lead == 0xf0)                  { extra = 3; low = 0x90; }
    else if (lead == 0xf4)                  { extra = 3; high = 0x8f; }
    else if (lead >= 0xf1 && lead <= 0xf3)  extra = 3;
    else                                    return 0;

    // Checks that the sequence fits before reading p[1]: lead 0xe2 with only two bytes left gives
    // end - p = 2 <= 2, so the sequence is refused.
    if (end - p <= extra || p[1] < low || p[1] > high)
        return 0;

    for (int i = 2; i <= extra; ++i)
        if (! isContinuation (p[i]))
            return 0;

    return extra + 1;
}

// The bytes the framework reads as one character at p: the lead byte and as
// many continuation bytes after it as the lead announces (up to three).
int frameworkCharacterLength (const unsigned char* p, const unsigned char* end) noexcept
{
    const unsigned char lead = *p;
    // A stray continuation byte or an ASCII byte announces nothing, so it counts as one byte.
    const int announced = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
    int length = 1;

    // Stops at the end of the text or at the first non-continuation byte, so a cut-short sequence
    // takes only the bytes it has. The result is at least 1, which keeps the repair loop moving
    // forward.
    while (length <= announced && p + length != end && isContinuation (p[length]))
        ++length;

    return length;
}
} // namespace

bool isWellFormed (const char* begin, const char* end) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (begin);
    const auto* last = reinterpret_cast<const unsigned char*> (end);

    while (p != last)
    {
        const int length = wellFormedLength (p, last);

        if (length == 0)
            return false;

        p += length;
    }

    return true;
}

juce::String withCharactersOnly (const juce::String& text)
{
    const char* raw = text.toRawUTF8();
    const auto* begin = reinterpret_cast<const unsigned char*> (raw);
    // The length comes from the terminating zero, so only the text up to the first zero byte is
    // checked.
    const auto* end = begin + std::strlen (raw);

    if (isWellFormed (raw, reinterpret_cast<const char*> (end)))
        return text;

    constexpr const char* replacement = "\xef\xbf\xbd";   // U+FFFD
    std::string repaired;

    for (const auto* p = begin; p != end;)
    {
        if (const int length = wellFormedLength (p, end); length > 0)
        {
            repaired.append (reinterpret_cast<const char*> (p), (size_t) length);
            p += length;
        }
        else
        {
            repaired += replacement;
            // For example, ED A0 80 is a surrogate: wellFormedLength gives 0, but the framework
            // reads all three bytes, so one U+FFFD replaces them. C0 41 gives length 1 here, so
            // the 'A' that follows is kept.
            p += frameworkCharacterLength (p, end);
        }
    }

    return juce::String::fromUTF8 (repaired.data(), (int) repaired.size());
}

} // namespace UnicodeText
