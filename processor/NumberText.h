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

// The same, narrowed without overflow: a number beyond float range becomes
// infinite, which a parameter treats as the nearest end of its range.
inline float readLeadingFloat (const juce::String& text)
{
    constexpr double largest = (double) std::numeric_limits<float>::max();
    const double number = readLeadingNumber (text);

    if (number > largest)
        return std::numeric_limits<float>::infinity();

    if (number < -largest)
        return -std::numeric_limits<float>::infinity();

    return (float) number;
}
