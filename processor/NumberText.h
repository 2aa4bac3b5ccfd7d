#pragma once

#include <juce_core/juce_core.h>

#include <limits>

// Reads the number at the start of a text from outside (host state, preset
// files, texts typed into a host), as juce::String::getDoubleValue does:
// leading blanks and a sign accepted, trailing text ignored.
//
// The framework accumulates the exponent in an int without a bound, which
// overflows on a long exponent ("1e4555555555"). An exponent of more than
// five significant digits is read as 99999: the same infinity or zero, no
// overflow.
inline double readLeadingNumber (const juce::String& text)
{
    constexpr int longestExponent = 5;

    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto start = text.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    bool pointSeen = false;
    while (p.isDigit() || (*p == '.' && ! pointSeen))
    {
        if (*p == '.')
            pointSeen = true;

        ++p;
    }

    if (*p != 'e' && *p != 'E')
        return text.getDoubleValue();

    ++p;
    if (*p == '+' || *p == '-')
        ++p;

    while (*p == '0')
        ++p;

    const auto digitsStart = p;
    int digits = 0;
    while (p.isDigit())
        ++p, ++digits;

    if (digits <= longestExponent)
        return text.getDoubleValue();

    return (juce::String (start, digitsStart) + "99999").getDoubleValue();
}

// True when the text starts, after blanks and a sign, with a number that
// readLeadingNumber reads: digits with or without a point ("60", ".5", "5."),
// or an infinity ("-inf dB", as silence shows). An empty text, a unit or a
// word alone ("%", "abc"), a sign or point alone, and "nan" hold none.
inline bool holdsLeadingNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '+' || *p == '-')
        ++p;

    if (p.isDigit())
        return true;

    if (*p == '.')
        return (++p).isDigit();

    return juce::String (p).startsWithIgnoreCase ("inf");
}

// The same, narrowed to float as IEEE rounding to nearest does: a number
// rounds to the largest float until it reaches half a unit in the last place
// beyond it (2^128 - 2^103), and only from there on becomes infinite, which a
// parameter treats as the nearest end of its range. So every finite float,
// written with the framework's number text, reads back as itself; the
// largest one is written as 3.40282346638529e38, a hair above it.
inline float readLeadingFloat (const juce::String& text)
{
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr double roundsToInfinity = 0x1.ffffffp127;
    const double number = readLeadingNumber (text);

    if (number >= roundsToInfinity)
        return std::numeric_limits<float>::infinity();

    if (number <= -roundsToInfinity)
        return -std::numeric_limits<float>::infinity();

    if (number > (double) largest)
        return largest;

    if (number < -(double) largest)
        return -largest;

    return (float) number;
}
