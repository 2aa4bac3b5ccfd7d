/*
 * Checks the library's string class: fixed-point number formatting, reading a leading number,
 * clamped erase and substring, construction and assignment through the interface, and checked
 * indexing. Each case table pairs an input with the exact text or value expected.
 */
#include "formats/aax/base/AAX_CString.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST (AaxString, AppendsFixedPointNumbers)
{
    // The number is rounded to the given decimals, so 0.6666 becomes 0.67, and precision 0 prints
    // no decimal point.
    const struct
    {
        double number;
        int precision;
        const char* expected;
    } cases[] = {
        { 2.5, 3, "2.500" },
        { 1.0 / 3.0, 3, "0.333" },
        { 0.0, 0, "0" },
        { -1.0, 3, "-1.000" },
        { 0.6666, 2, "0.67" },
        { 1234567.0, 1, "1234567.0" },
    };

    for (const auto& c : cases)
    {
        AAX_CString text ("x=");
        text.AppendNumber (c.number, c.precision);
        EXPECT_EQ (text.StdString(), std::string ("x=") + c.expected) << c.number;
    }
}

TEST (AaxString, ReadsTheLeadingNumber)
{
    // Leading spaces are skipped and text after the number is ignored. When no number is read,
    // including an out-of-range one, the output is set to 0 in place of its 99.
    const struct
    {
        const char* text;
        bool found;
        double value;
    } cases[] = {
        { "1.5abc", true, 1.5 },
        { " 42", true, 42.0 },
        { "-2e3 dB", true, -2000.0 },
        { "abc", false, 0.0 },
        { "", false, 0.0 },
        { "1e999", false, 0.0 },   // out of range is no number either
    };

    for (const auto& c : cases)
    {
        double value = 99.0;
        EXPECT_EQ (AAX_CString (c.text).ToDouble (&value), c.found) << c.text;
        EXPECT_EQ (value, c.value) << c.text;
    }
}

TEST (AaxString, EraseAndSubStringStayInsideTheText)
{
    // Position and count are clamped to the text. From position 4, a count of 10 takes only ef. A
    // position at or past the end takes nothing and erases nothing, and the part's old text is
    // replaced by an empty one.
    const struct
    {
        unsigned position, count;
        const char* erased;
        const char* part;
    } cases[] = {
        { 2, 2, "abef", "cd" },
        { 4, 10, "abcd", "ef" },
        { 1, 3, "aef", "bcd" },
        { 6, 1, "abcdef", "" },      // at the end
        { 7, 1, "abcdef", "" },      // past the end
        { 0xFFFFFFFFu, 0xFFFFFFFFu, "abcdef", "" },
        { 0, 0xFFFFFFFFu, "", "abcdef" },
    };

    for (const auto& c : cases)
    {
        AAX_CString text ("abcdef");
        AAX_CString part ("previous");
        text.SubString (c.position, c.count, &part);
        EXPECT_EQ (part.StdString(), c.part) << c.position << ' ' << c.count;

        text.Erase (c.position, c.count);
        EXPECT_EQ (text.StdString(), c.erased) << c.position << ' ' << c.count;
    }
}

TEST (AaxString, ConstructionAssignmentAndComparison)
{
    const AAX_CString fromNull (nullptr);
    EXPECT_EQ (fromNull.Length(), 0u);
    EXPECT_STREQ (fromNull.Get(), "");
    EXPECT_EQ (fromNull.MaxLength(), 4294967294u);

    AAX_CString text ("abc");
    AAX_IString& asInterface = text;
    // Assigning through the interface replaces the text.
    asInterface = "xyz";
    EXPECT_EQ (text, AAX_CString ("xyz"));

    asInterface = static_cast<const AAX_IString&> (text);   // assignment to itself keeps the text
    EXPECT_EQ (text, AAX_CString ("xyz"));

    // Setting null empties the text.
    asInterface.Set (nullptr);
    EXPECT_EQ (text.Length(), 0u);

    // Copies are independent.
    AAX_CString original ("abc");
    AAX_CString copy (original);
    // The copy holds its own characters, so changing it leaves the original as it was.
    copy[0] = 'X';
    EXPECT_EQ (original, AAX_CString ("abc"));
    EXPECT_EQ (copy, AAX_CString ("Xbc"));
    EXPECT_NE (copy, original);

    const AAX_CString fromInterface (static_cast<const AAX_IString&> (copy));
    EXPECT_EQ (fromInterface, copy);
}

TEST (AaxString, IndexPastTheEndIsRefused)
{
    AAX_CString text ("ab");
    EXPECT_EQ (text[1], 'b');
    // Index 2 is one past the last character of ab, so operator[] throws.
    EXPECT_THROW (text[2], std::out_of_range);
    EXPECT_THROW (text[0xFFFFFFFFu], std::out_of_range);
}
