/*
 * Tests the taper delegates, which map between a normalized position and a real value while
 * clamping to their range, and the display delegates, which turn values into text and back. The
 * aliases fix the template arguments for every test: a float linear taper, a float number display
 * whose output shows three digits after the point, and a binary taper and display over bool. Clone
 * returns a new delegate that the caller owns, held here in a unique_ptr, and it must behave like
 * the original.
 */
#include "formats/aax/base/AAX_CBinaryDisplayDelegate.h"
#include "formats/aax/base/AAX_CBinaryTaperDelegate.h"
#include "formats/aax/base/AAX_CLinearTaperDelegate.h"
#include "formats/aax/base/AAX_CNumberDisplayDelegate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using LinearTaper = AAX_CLinearTaperDelegate<float, 0>;
using NumberDisplay = AAX_CNumberDisplayDelegate<float, 3u, 0u>;
using BinaryTaper = AAX_CBinaryTaperDelegate<bool>;
using BinaryDisplay = AAX_CBinaryDisplayDelegate<bool>;
} // namespace

TEST (AaxTaperDelegates, LinearMapsAndHoldsTheRange)
{
    // Positions outside 0 to 1 clamp to the ends, and so do real values outside the range.
    const LinearTaper unit (0.0f, 1.0f);
    EXPECT_EQ (unit.NormalizedToReal (1.5), 1.0f);
    EXPECT_EQ (unit.NormalizedToReal (-0.2), 0.0f);
    EXPECT_EQ (unit.NormalizedToReal (0.3), 0.3f);
    EXPECT_EQ (unit.RealToNormalized (2.0f), 1.0);
    EXPECT_EQ (unit.RealToNormalized (0.25f), 0.25);
    EXPECT_EQ (unit.RealToNormalized (-1.0f), 0.0);

    // Far outside the range, beyond what a float holds, still lands on an end.
    EXPECT_EQ (unit.NormalizedToReal (1e300), 1.0f);
    EXPECT_EQ (unit.NormalizedToReal (-1e300), 0.0f);
    EXPECT_EQ (unit.NormalizedToReal (std::numeric_limits<double>::infinity()), 1.0f);

    const LinearTaper frequency (20.0f, 20000.0f);
    // 20 + 0.5 × (20000 − 20) = 10010 exactly, which shows the result is not rounded.
    EXPECT_EQ (frequency.NormalizedToReal (0.5), 10010.0f);   // not rounded
    EXPECT_EQ (frequency.GetMinimumValue(), 20.0f);
    EXPECT_EQ (frequency.GetMaximumValue(), 20000.0f);

    std::unique_ptr<AAX_ITaperDelegate<float>> clone (frequency.Clone());
    EXPECT_EQ (clone->NormalizedToReal (1.0), 20000.0f);
    // The clone keeps the range, so 5 is clamped up to the minimum of 20.
    EXPECT_EQ (clone->ConstrainRealValue (5.0f), 20.0f);
}

// With min equal to max, a plain division by the range would be 0/0 and give NaN; every real value
// must instead normalize to 0.
TEST (AaxTaperDelegates, ALinearRangeOfOneValueNormalizesToZeroNotNaN)
{
    // Minimum equal to maximum: the one value sits at the start, and every
    // position maps to it.
    for (float only : { 0.0f, 5.0f, -3.5f })
    {
        const LinearTaper single (only, only);

        // Includes the largest float, so values far above the single value also normalize to 0.
        for (float real : { only, only + 1.0f, only - 1.0f, std::numeric_limits<float>::max() })
            EXPECT_EQ (single.RealToNormalized (real), 0.0) << only << " from " << real;

        for (double normalized : { 0.0, 0.5, 1.0 })
            EXPECT_EQ (single.NormalizedToReal (normalized), only) << only << " at " << normalized;
    }
}

// Only values strictly above zero are true; NaN is false because every comparison with NaN is
// false.
TEST (AaxTaperDelegates, BinaryIsOnAboveZero)
{
    const BinaryTaper binary;
    EXPECT_TRUE (binary.NormalizedToReal (0.0001));
    EXPECT_FALSE (binary.NormalizedToReal (0.0));
    EXPECT_FALSE (binary.NormalizedToReal (-1.0));
    EXPECT_FALSE (binary.NormalizedToReal (std::nan ("")));
    EXPECT_EQ (binary.RealToNormalized (true), 1.0);
    EXPECT_EQ (binary.RealToNormalized (false), 0.0);
    EXPECT_TRUE (binary.GetMaximumValue());
    EXPECT_FALSE (binary.GetMinimumValue());
}

TEST (AaxDisplayDelegates, NumberTextsAndTheirShortenedForms)
{
    // At 6 characters the text rounds to "12.346", but shorter limits cut the full text: 5 gives
    // "12.34", and 3 gives "12." with the trailing point dropped. A limit of zero or less gives an
    // empty text.
    const NumberDisplay display;
    const struct
    {
        float value;
        int maxChars;
        const char* expected;
    } cases[] = {
        { 0.5f, 100, "0.500" },
        { -1.0f, 100, "-1.000" },
        { 12.3456f, 6, "12.346" },
        { 12.3456f, 5, "12.34" },
        { 12.3456f, 3, "12" },      // the cut leaves a point last, which goes too
        { 12.3456f, 0, "" },
        { 12.3456f, -4, "" },
        { 0.5f, 1, "0" },
        { 0.5f, 2, "0" },
    };

    for (const auto& c : cases)
    {
        // The text starts non-empty, so each case shows that it is overwritten, even with an empty
        // result.
        AAX_CString text ("previous");
        EXPECT_TRUE (display.ValueToStringOfLength (c.value, c.maxChars, &text));
        EXPECT_EQ (text.StdString(), c.expected) << c.value << " in " << c.maxChars;
    }

    AAX_CString full;
    EXPECT_TRUE (display.ValueToString (12.3456f, &full));
    EXPECT_EQ (full.StdString(), "12.346");
    // A null out text is refused.
    EXPECT_FALSE (display.ValueToString (1.0f, nullptr));
}

TEST (AaxDisplayDelegates, NumbersReadFromText)
{
    // Leading spaces and trailing text such as "dB" are accepted. Text that holds no number, or a
    // number beyond the float range, is refused, and in those cases the value is set to 0 rather
    // than left at 42.
    const NumberDisplay display;
    const struct
    {
        const char* text;
        bool read;
        float value;
    } cases[] = {
        { " 0.75dB", true, 0.75f },
        { "-3", true, -3.0f },
        { "abc", false, 0.0f },
        { "", false, 0.0f },
        { "1e300", false, 0.0f },   // no float holds it
        { "-1e300", false, 0.0f },
    };

    for (const auto& c : cases)
    {
        float value = 42.0f;
        EXPECT_EQ (display.StringToValue (AAX_CString (c.text), &value), c.read) << c.text;
        EXPECT_EQ (value, c.value) << c.text;
    }
}

TEST (AaxDisplayDelegates, BinaryMatchesItsTextsExactly)
{
    // The first text stands for false and the second for true; matching is exact and
    // case-sensitive.
    const BinaryDisplay display ("bypass", "on");
    const struct
    {
        const char* text;
        bool value;
        bool read;
    } cases[] = {
        { "on", true, true },
        { "bypass", false, true },
        { "On", false, false },
        { "Bypass", false, false },
        { "", false, false },
        { "on ", false, false },
    };

    for (const auto& c : cases)
    {
        // Each value starts as the opposite of the expected result, so a failed read is seen to
        // set false rather than leave the value as it was.
        bool value = ! c.value;
        EXPECT_EQ (display.StringToValue (AAX_CString (c.text), &value), c.read) << c.text;
        EXPECT_EQ (value, c.value) << c.text;
    }

    std::unique_ptr<AAX_IDisplayDelegate<bool>> clone (display.Clone());
    AAX_CString text;
    EXPECT_TRUE (clone->ValueToString (true, &text));
    EXPECT_EQ (text.StdString(), "on");
    EXPECT_TRUE (clone->ValueToStringOfLength (false, 2, &text));   // the limit is not applied
    EXPECT_EQ (text.StdString(), "bypass");
}
