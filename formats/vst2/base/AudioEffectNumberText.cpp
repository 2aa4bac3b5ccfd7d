// Numbers as short texts for parameter displays. Every writer puts at most
// maxLen characters into the caller's buffer (which holds maxLen + 1 bytes),
// a zero byte after them, and a zero byte at position maxLen.

#include "AudioEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int floatTextBudget = 8;   // characters, counting the sign and the point

// A short text built left to right. Far roomier than any budget here, and it
// never writes past its end whatever it is fed.
class ShortText
{
public:
    void append (char c) noexcept
    {
        if (length < capacity)
            chars[length++] = c;
    }

    // The decimal digits of a non-negative number, padded with leading zeros to minDigits.
    void appendDigits (long long number, int minDigits) noexcept
    {
        char reversed[capacity];
        int count = 0;

        do
        {
            reversed[count++] = static_cast<char> ('0' + number % 10);
            number /= 10;
        }
        while ((number > 0 || count < minDigits) && count < capacity);

        while (count > 0)
            append (reversed[--count]);
    }

    const char* get() noexcept
    {
        chars[length] = 0;
        return chars;
    }

private:
    static constexpr int capacity = 24;
    char chars[capacity + 1] {};
    int length = 0;
};

int countDigits (long long number) noexcept
{
    int count = 1;

    while (number >= 10)
    {
        number /= 10;
        ++count;
    }

    return count;
}

// A budget of 0 still gets its terminator: the caller's buffer holds one byte.
void writeText (char* text, const char* source, VstInt32 maxLen) noexcept
{
    if (text == nullptr || maxLen < 0)
        return;

    const auto length = std::min (std::strlen (source), static_cast<std::size_t> (maxLen));
    std::memcpy (text, source, length);
    text[length] = 0;
    text[maxLen] = 0;
}
} // namespace

//==============================================================================
void AudioEffect::dB2string (float value, char* text, VstInt32 maxLen)
{
    if (value <= 0.0f)
        writeText (text, "-oo", maxLen);
    else
        float2string (static_cast<float> (20.0 * std::log10 (static_cast<double> (value))), text, maxLen);
}

void AudioEffect::Hz2string (float samples, char* text, VstInt32 maxLen)
{
    if (samples == 0.0f)
        float2string (0.0f, text, maxLen);
    else
        float2string (getSampleRate() / samples, text, maxLen);
}

void AudioEffect::ms2string (float samples, char* text, VstInt32 maxLen)
{
    float2string (static_cast<float> (static_cast<double> (samples) * 1000.0 / static_cast<double> (getSampleRate())),
                  text, maxLen);
}

void AudioEffect::float2string (float value, char* text, VstInt32 maxLen)
{
    const auto v = static_cast<double> (value);

    if (std::isnan (v))
    {
        writeText (text, "NaN", maxLen);
        return;
    }

    if (v > 99999999.0 || v < -9999999.0)
    {
        writeText (text, "Huge!", maxLen);
        return;
    }

    // The integer digits, the point, then fraction digits (truncated, not
    // rounded) to fill the budget. When all integer digits and the point do not
    // fit, the point goes: dropping a leading digit would show a wrong number.
    const bool negative = v < 0.0;
    const double magnitude = std::fabs (v);
    const double integerPart = std::floor (magnitude);
    const auto integerDigits = static_cast<long long> (integerPart);
    const int withPoint = (negative ? 1 : 0) + countDigits (integerDigits) + 1;

    ShortText result;

    if (negative)
        result.append ('-');

    result.appendDigits (integerDigits, 1);

    if (withPoint <= floatTextBudget)
    {
        result.append ('.');

        const int fractionDigits = floatTextBudget - withPoint;

        if (fractionDigits > 0)
        {
            const double scale = std::pow (10.0, fractionDigits);
            const auto fraction = static_cast<long long> (std::floor ((magnitude - integerPart) * scale));
            result.appendDigits (std::min (fraction, static_cast<long long> (scale) - 1), fractionDigits);
        }
    }

    writeText (text, result.get(), maxLen);
}

void AudioEffect::int2string (VstInt32 value, char* text, VstInt32 maxLen)
{
    // Taken in 64 bits so that the most negative int has a magnitude. Negative
    // values keep up to nine digits; beyond that they are as huge as the rest.
    const auto wide = static_cast<long long> (value);

    if (wide >= 100000000 || wide <= -1000000000)
    {
        writeText (text, "Huge!", maxLen);
        return;
    }

    ShortText result;

    if (wide < 0)
        result.append ('-');

    result.appendDigits (wide < 0 ? -wide : wide, 1);
    writeText (text, result.get(), maxLen);
}
