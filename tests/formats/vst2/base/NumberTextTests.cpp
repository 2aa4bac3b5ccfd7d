// The number texts: their format, their budget, and that they write no
// further than the caller allowed.

#include "TestEffects.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
using Writer = std::function<void (AudioEffect&, char*, VstInt32)>;

// expected is the text a writer gives with a budget of 16, more than any result needs. The
// shorter-budget test cuts this same text.
struct TextRow
{
    const char* name;
    Writer write;
    std::string expected;   // with room to spare
};

// Each factory captures the number now and takes the buffer and budget later, so every test can
// run the same row with its own buffer and maxLen.
Writer float2 (float value)      { return [=] (AudioEffect& e, char* t, VstInt32 n) { e.float2string (value, t, n); }; }
Writer int2 (VstInt32 value)     { return [=] (AudioEffect& e, char* t, VstInt32 n) { e.int2string (value, t, n); }; }
Writer dB2 (float value)         { return [=] (AudioEffect& e, char* t, VstInt32 n) { e.dB2string (value, t, n); }; }
Writer hz2 (float samples)       { return [=] (AudioEffect& e, char* t, VstInt32 n) { e.Hz2string (samples, t, n); }; }
Writer ms2 (float samples)       { return [=] (AudioEffect& e, char* t, VstInt32 n) { e.ms2string (samples, t, n); }; }

const float infinity = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// Float texts are eight characters: 12.5 gives "12.50000" and 0.25 gives "0.250000". Digits are
// cut, not rounded, so 0.7, stored as about 0.69999999, gives "0.699999". Eight integer digits
// drop the point; nine digits, or a sign plus eight, give "Huge!". -0 prints without a sign, but
// -1e-30 keeps one.
const std::vector<TextRow>& textRows()
{
    // Int texts allow eight digits, or nine after a minus, so 99999999 and -999999999 print in
    // full while 100000000 and -1000000000 give "Huge!". dB texts are 20 log10 of the gain, so 10
    // gives 20 and 0.5 gives -6.02059, with "-oo" at zero or below. Hz and ms convert a sample
    // count at 44100 Hz, so 100 samples give 441 Hz.
    static const std::vector<TextRow> rows = {
        { "float 12.5",           float2 (12.5f),        "12.50000" },
        { "float 0.25",           float2 (0.25f),        "0.250000" },
        { "float -1.5",           float2 (-1.5f),        "-1.50000" },
        { "float 1234567",        float2 (1234567.0f),   "1234567." },
        { "float 0",              float2 (0.0f),         "0.000000" },
        { "float -0",             float2 (-0.0f),        "0.000000" },
        { "float 0.1 truncated",  float2 (0.1f),         "0.100000" },
        { "float 0.7 truncated",  float2 (0.7f),         "0.699999" },
        { "float -123456",        float2 (-123456.0f),   "-123456." },
        { "float 9999999",        float2 (9999999.0f),   "9999999." },
        { "float tiny",           float2 (1e-30f),       "0.000000" },
        { "float tiny negative",  float2 (-1e-30f),      "-0.00000" },
        // All integer digits are kept; the point gives way.
        { "float 12345678",       float2 (12345678.0f),  "12345678" },
        { "float 99999992",       float2 (99999992.0f),  "99999992" },
        { "float -1234567",       float2 (-1234567.0f),  "-1234567" },
        { "float -9999999",       float2 (-9999999.0f),  "-9999999" },
        { "float 100000000",      float2 (100000000.0f), "Huge!" },
        { "float 99999999",       float2 (99999999.0f),  "Huge!" },     // the nearest float is 100000000
        { "float -10000000",      float2 (-10000000.0f), "Huge!" },
        { "float infinity",       float2 (infinity),     "Huge!" },
        { "float -infinity",      float2 (-infinity),    "Huge!" },
        { "float NaN",            float2 (nan),          "NaN" },

        { "int 0",                int2 (0),              "0" },
        { "int 7",                int2 (7),              "7" },
        { "int -42",              int2 (-42),            "-42" },
        { "int 99999999",         int2 (99999999),       "99999999" },
        { "int 100000000",        int2 (100000000),      "Huge!" },
        { "int INT_MAX",          int2 (INT_MAX),        "Huge!" },
        { "int -999999999",       int2 (-999999999),     "-999999999" },
        { "int -1000000000",      int2 (-1000000000),    "Huge!" },
        { "int INT_MIN",          int2 (INT_MIN),        "Huge!" },

        { "dB 0",                 dB2 (0.0f),            "-oo" },
        { "dB -3",                dB2 (-3.0f),           "-oo" },
        { "dB 1",                 dB2 (1.0f),            "0.000000" },
        { "dB 10",                dB2 (10.0f),           "20.00000" },
        { "dB 0.5",               dB2 (0.5f),            "-6.02059" },
        { "dB NaN",               dB2 (nan),             "NaN" },

        { "Hz 0 samples",         hz2 (0.0f),            "0.000000" },
        { "Hz 100 samples",       hz2 (100.0f),          "441.0000" },
        { "Hz 44100 samples",     hz2 (44100.0f),        "1.000000" },
        { "ms 44100 samples",     ms2 (44100.0f),        "1000.000" },
        { "ms 441 samples",       ms2 (441.0f),          "10.00000" },
        { "ms 1 sample",          ms2 (1.0f),            "0.022675" },
    };

    return rows;
}

TEST (Vst2NumberText, TextsFollowTheEightCharacterFormat)
{
    PlainEffect effect;

    for (const auto& row : textRows())
    {
        char text[24];
        std::memset (text, '#', sizeof (text));
        // A budget of 16 exceeds every expected text, so each is written whole.
        row.write (effect, text, 16);
        EXPECT_EQ (std::string (text), row.expected) << row.name;
    }
}

TEST (Vst2NumberText, ShorterBudgetsCutTheTextAndWriteNothingBeyondIt)
{
    PlainEffect effect;

    for (const auto& row : textRows())
    {
        // For each budget from 1 to 12 the result is the first maxLen characters of the expected
        // text. text[maxLen] must be 0 even when the text is shorter, so "NaN" leaves zeros from
        // its end through byte maxLen. No byte past maxLen + 1 is written. "12.50000" with maxLen
        // 3 gives "12.", a zero in byte 3, and '#' from byte 4 on.
        for (VstInt32 maxLen = 1; maxLen <= 12; ++maxLen)
        {
            SCOPED_TRACE (std::string (row.name) + ", maxLen " + std::to_string (maxLen));
            char text[24];
            std::memset (text, '#', sizeof (text));
            row.write (effect, text, maxLen);

            EXPECT_EQ (std::string (text), row.expected.substr (0, (size_t) maxLen));
            EXPECT_EQ (text[maxLen], 0);

            for (size_t i = (size_t) maxLen + 1; i < sizeof (text); ++i)
                ASSERT_EQ (text[i], '#') << "written beyond the budget at " << i;
        }
    }
}

// The eight bytes of a buffer filled with '#' after a writer was given it
// with the budget maxLen.
std::string eightBytesAfter (const TextRow& row, VstInt32 maxLen)
{
    PlainEffect effect;
    char text[8];
    std::memset (text, '#', sizeof (text));
    row.write (effect, text, maxLen);
    return std::string (text, sizeof (text));
}

// A budget of 0 used to leave the buffer untouched, so a caller reading it
// back as a text ran on into whatever followed.
TEST (Vst2NumberText, ZeroBudgetNoLongerLeavesTheBufferUnterminated)
{
    // A budget of 0 must write only the terminator, into byte 0.
    for (const auto& row : textRows())
        EXPECT_EQ (eightBytesAfter (row, 0), std::string ("\0#######", 8)) << row.name;
}

TEST (Vst2NumberText, NegativeBudgetOrNoBufferWritesNothing)
{
    PlainEffect effect;

    for (const auto& row : textRows())
    {
        SCOPED_TRACE (row.name);

        // Negative budgets, down to INT_MIN, leave every byte untouched.
        for (VstInt32 maxLen : { -1, INT_MIN })
            EXPECT_EQ (eightBytesAfter (row, maxLen), "########");

        // A null buffer with a positive budget must return without writing; the check is that this
        // does not crash.
        row.write (effect, nullptr, 8);
    }
}

TEST (Vst2NumberText, RateTextsFollowTheSampleRate)
{
    PlainEffect effect;
    char text[16];

    // At 48000 Hz, 100 samples give 480 Hz and 48 samples give 1 ms.
    effect.setSampleRate (48000.0f);
    effect.Hz2string (100.0f, text, 8);
    EXPECT_STREQ (text, "480.0000");
    effect.ms2string (48.0f, text, 8);
    EXPECT_STREQ (text, "1.000000");

    // A host that sent no usable rate gives texts, not undefined arithmetic.
    effect.setSampleRate (0.0f);
    // At rate 0 the expected texts are the ones the table gives for infinity and NaN: 48 samples
    // give "Huge!" and 0 samples give "NaN".
    effect.ms2string (48.0f, text, 8);
    EXPECT_STREQ (text, "Huge!");
    effect.ms2string (0.0f, text, 8);
    EXPECT_STREQ (text, "NaN");
}

// The helpers built on float2string reach it through the virtual table.
TEST (Vst2NumberText, DerivedFloatFormatIsUsedByTheOtherTexts)
{
    class Custom : public PlainEffect
    {
    public:
        // It ignores the budget and copies "custom", which fits the 16-byte buffers used here.
        void float2string (float value, char* text, VstInt32) override { calls.push_back (value); std::strcpy (text, "custom"); }
        std::vector<float> calls;
    };

    Custom effect;
    char text[16];

    effect.dB2string (10.0f, text, 8);
    effect.Hz2string (441.0f, text, 8);
    effect.Hz2string (0.0f, text, 8);
    effect.ms2string (441.0f, text, 8);
    EXPECT_STREQ (text, "custom");
    // The recorded values show each helper's conversion before formatting. A gain of 10 becomes 20
    // dB, and 441 samples become 100 Hz and 10 ms at the default 44100 Hz. 0 samples still reach
    // float2string as 0.
    EXPECT_EQ (effect.calls, (std::vector<float> { 20.0f, 100.0f, 0.0f, 10.0f }));

    // Gains of 0 or below print "-oo" directly without calling float2string, so the call count
    // stays at 4.
    effect.dB2string (0.0f, text, 8);
    EXPECT_STREQ (text, "-oo");
    EXPECT_EQ (effect.calls.size(), 4u);
}
} // namespace
