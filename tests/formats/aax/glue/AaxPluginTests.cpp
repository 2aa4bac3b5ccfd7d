// The built plug-in driven only through its AAX exports and the objects its
// procedures make, as an AAX host drives it: description, parameters,
// automation, chunks, lifecycles and bad input.

#include "AaxPluginFixture.h"
#include "HostString.h"
#include "tests/support/FinishesWithin.h"
#include "tests/support/ManyReferenceStates.h"
#include "tests/support/PresetNameInState.h"

#include "formats/aax/base/AAX_IParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace aaxtest;

namespace
{
// Decimal text of an integer, the form both parameter ids and the logged arguments take.
std::string number (acfSInt64 value)   { return std::to_string (value); }

// What a host reads from an 'elck' chunk: the records by name, with their tag and value bytes.
struct ControlsRecord
{
    // First character of the record's string; a 'd' record carries 8 value bytes, any other tag 4.
    char tag;
    std::vector<unsigned char> value;
};

// Walks the body after the header: four bytes that must read 1,1,1,1, then records. Each record is
// a NUL-terminated string whose first character is the tag and whose name starts at the third
// character, padded so the value starts on a 4-byte boundary. Example: "d 0" at position 4 ends
// with its NUL at 8, which is already aligned, so 8 value bytes follow and the next record starts
// at 16. A repeated name keeps its last record.
std::map<std::string, ControlsRecord> readControlsChunk (const std::vector<char>& record)
{
    std::map<std::string, ControlsRecord> records;
    const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*> (record.data());
    const auto* data = reinterpret_cast<const unsigned char*> (record.data() + AAX_chunkHeaderSize);
    const std::size_t size = (std::size_t) chunk->dataSize;
    // dataSize must account for every byte after the header, or the walk below would stop short of
    // the body or read past it.
    EXPECT_EQ (size + AAX_chunkHeaderSize, record.size());
    EXPECT_EQ (std::vector<unsigned char> (data, data + 4), (std::vector<unsigned char> { 1, 1, 1, 1 }));

    for (std::size_t position = 4; position < size;)
    {
        const std::string tagged (reinterpret_cast<const char*> (data + position));
        // Rounds up to a multiple of 4: position 4 plus 3 characters plus the NUL plus 3 is 11,
        // masked down to 8.
        position = (position + tagged.size() + 1 + 3) & ~std::size_t (3);
        const std::size_t valueBytes = tagged[0] == 'd' ? 8 : 4;
        records[tagged.substr (2)] = { tagged[0], std::vector<unsigned char> (data + position, data + position + valueBytes) };
        position += valueBytes;
    }

    return records;
}

// Whole UTF-8: every sequence complete (a lead byte followed by as many
// continuation bytes as it announces).
bool isWholeUtf8 (const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char) text[i];
        // Lead byte classes: 0xxxxxxx gives 1 byte, 110xxxxx 2, 1110xxxx 3 and 11110xxx 4.
        // Anything else, including a stray continuation byte 10xxxxxx, gives 0 and fails. Example:
        // 0xC2 >> 5 is 6, so the degree sign C2 B0 counts as two bytes. Only the framing is
        // checked, so an overlong form still passes.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;

        // A sequence announced longer than the bytes left is a character cut at the end, which is
        // the case the length tests look for.
        if (length == 0 || i + length > text.size())
            return false;

        for (std::size_t k = 1; k < length; ++k)
            if (((unsigned char) text[i + k] & 0xC0) != 0x80)
                return false;

        i += length;
    }

    return true;
}

double bigEndianDouble (const std::vector<unsigned char>& bytes)
{
    // Bytes are taken most significant first; the 8 value bytes of a 'd' record fill all 64 bits.
    std::uint64_t bits = 0;

    for (auto byte : bytes)
        bits = (bits << 8) | byte;

    double value = 0;
    // memcpy reinterprets the bits as a double without breaking the language's aliasing rules.
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
} // namespace

//==============================================================================
TEST (AaxPlugin, TheDescriptionIsCallForCallWhatAHostExpects)
{
    // Every call the plug-in made on a description object, in order (the
    // host's factory and the queries for second versions aside).
    std::vector<std::string> calls;

    // Drops host-side and factory entries and every .op0( call, so only the plug-in's own calls on
    // description objects remain.
    for (const auto& entry : plugin().getRegistrationHost().log.entries)
        if (entry.rfind ("host.", 0) != 0 && entry.rfind ("factory.", 0) != 0 && entry.find (".op0(") == std::string::npos)
            calls.push_back (entry);

    // Expected order: the effect-level calls, then for each of the three components its six setup
    // calls, its property-map entries and its registration with the effect, then the collection
    // calls.
    std::vector<std::string> expected { "effect1.op4(\"Quorlin 2\")", "effect1.op4(\"Quorlin 2\")", "effect1.op5(32)",
                                        "effect1.op7(pointer,1)", "effect1.op7(pointer,0)" };

    // One input/output stem pair per component, in registration order; the k-th map must report
    // the k-th pair.
    const std::pair<acfSInt32, acfSInt32> stems[] = { { 0x00000001, 0x00000001 }, { 0x00000001, 0x00010002 },
                                                      { 0x00010002, 0x00010002 } };

    for (int k = 0; k < 3; ++k)
    {
        const auto component = "component" + number (k + 1);
        const auto map = "map" + number (k + 1);

        for (const char* call : { ".op5(0)", ".op6(1)", ".op7(2)", ".op11(3,4,1)", ".op13(4,8,0)", ".op13(5,4,0)" })
            expected.push_back (component + call);

        expected.push_back (map + ".op4(11," + number (aaxFourCharCode ('T', 'w', 'K', 'x')) + ")");
        expected.push_back (map + ".op4(12," + number (aaxFourCharCode ('Q', 'r', 'l', '2')) + ")");
        expected.push_back (map + ".op4(60,1)");
        expected.push_back (map + ".op4(51," + number (stems[k].first) + ")");
        expected.push_back (map + ".op4(52," + number (stems[k].second) + ")");
        // Both per-component ids step by k from a shared four-character base, so components 1 to 3
        // get consecutive values.
        expected.push_back (map + ".op4(13," + number ((acfSInt32) aaxFourCharCode ('j', 'c', 'a', 'a') + k) + ")");
        expected.push_back (map + ".op4(14," + number ((acfSInt32) aaxFourCharCode ('j', 'y', 'a', 'a') + k) + ")");
        expected.push_back (map + ".op4(304,1)");
        expected.push_back (component + ".op16(pointer," + map + ",null,null,null)");
        expected.push_back ("effect1.op3(" + component + ")");
    }

    for (const char* call : { "collection1.op7(\"com.Tarnwick.Quorlin2\",effect1)", "collection1.op8(\"Tarnwick\")",
                              "collection1.op9(\"Quorlin 2\")", "collection1.op9(\"Quorlin 2\")", "collection1.op10(131072)" })
        expected.push_back (call);

    // Compared as whole vectors, so an extra, missing or reordered call fails the test.
    EXPECT_EQ (calls, expected);

    // The procedures: one processing procedure for every component, and the
    // two creation procedures making the objects they stand for, uncounted.
    const auto& effect = plugin().getEffect();
    ASSERT_EQ (effect.components.size(), 3u);
    // at (0) throws if the first component registered no processing procedure, and gtest reports
    // the exception as a failure.
    const auto process = effect.components[0]->processProcs.at (0).process;
    EXPECT_NE (process, nullptr);

    for (const auto* component : effect.components)
        EXPECT_EQ (component->processProcs.at (0).process, process);

    struct Made { AAX_CreateObjectProc proc; acfIID interface; };

    for (const auto& made : { Made { plugin().getEffectProc(), ACFIdentifiers::effectParametersV2 },
                              Made { plugin().getGUIProc(), ACFIdentifiers::effectGUI } })
    {
        ASSERT_NE (made.proc, nullptr);
        auto* object = made.proc();
        ASSERT_NE (object, nullptr);
        // canUnloadNow reports how many plug-in objects are alive, not yes or no. The new object
        // counts as one even though its reference count starts at zero.
        EXPECT_EQ (library().canUnloadNow(), 1);

        void* found = nullptr;
        ASSERT_EQ (object->QueryInterface (made.interface, &found), AAXResult::success);
        // QueryInterface took the only reference, so this Release returns 0 and destroys the
        // object, and the live count drops back to 0.
        EXPECT_EQ (static_cast<IACFUnknown*> (found)->Release(), 0u);
        EXPECT_EQ (library().canUnloadNow(), 0);
    }
}

TEST (AaxPlugin, TwentyParametersWithTheMasterBypassFirst)
{
    auto instance = makeInstance();
    auto& effect = instance->effect();

    acfSInt32 count = 0;
    EXPECT_EQ (effect.GetNumberOfParameters (&count), AAXResult::success);
    // 20 is the master bypass plus the processor's 19 parameters.
    EXPECT_EQ (count, 20);

    HostString bypass;
    EXPECT_EQ (effect.GetMasterBypassParameter (&bypass), AAXResult::success);
    EXPECT_EQ (bypass.str(), "MasterBypassID");

    const char* names[] = { "Master Bypass", "Rate L", "Depth L", "Phase L", "Stages L", "Feedback L", "Waveform L",
                            "Invert Phase L", "Sync L", "Rate R", "Depth R", "Phase R", "Stages R", "Feedback R",
                            "Waveform R", "Invert Phase R", "Sync R", "Dry", "Wet", "Bypass" };
    const double defaults[] = { 0.0, 0.25, 0.5, 0.0, 0.5, 0.5, 0.0, 0.0, 0.0, 0.25, 0.5, 0.0, 0.5, 0.5, 0.0, 0.0, 0.0,
                                0.72, 0.72, 0.0 };
    const char* texts[] = { "bypass", "0.08Hz", "50%", "0\xc2\xb0", "16", "0%", "Sine", "off", "off", "0.08Hz", "50%",
                            "0\xc2\xb0", "16", "0%", "Sine", "off", "off", "0.0dB", "0.0dB", "on" };

    for (acfSInt32 index = 0; index < count; ++index)
    {
        HostString id;
        ASSERT_EQ (effect.GetParameterIDFromIndex (index, &id), AAXResult::success);
        // Index 0 is the master bypass; after it, each id is the processor's parameter index in
        // decimal, so index 5 has id "4".
        EXPECT_EQ (id.str(), index == 0 ? "MasterBypassID" : number (index - 1));

        acfSInt32 foundIndex = -1;
        EXPECT_EQ (effect.GetParameterIndex (id.Get(), &foundIndex), AAXResult::success);
        EXPECT_EQ (foundIndex, index);

        double normalizedDefault = -1.0;
        EXPECT_EQ (effect.GetParameterDefaultNormalizedValue (id.Get(), &normalizedDefault), AAXResult::success);
        // The tolerance absorbs defaults such as 0.72 that are stored in float and read back as
        // double.
        EXPECT_NEAR (normalizedDefault, defaults[index], 1.0e-7) << names[index];

        AAX_CBoolean automatable = 0;
        EXPECT_EQ (effect.GetParameterIsAutomatable (id.Get(), &automatable), AAXResult::success);
        EXPECT_EQ (automatable, 1);

        EXPECT_EQ (instance->getParameterName (id.Get()), names[index]);
        EXPECT_EQ (instance->getParameterText (id.Get()), texts[index]) << names[index];
    }

    // Names and texts of a length: cut to whole characters of at most that many bytes.
    HostString text;
    // Id "6" is Invert Phase L, so six bytes cut "Invert Phase L" to "Invert", and zero bytes give
    // an empty text.
    EXPECT_EQ (effect.GetParameterNameOfLength ("6", &text, 6), AAXResult::success);
    EXPECT_EQ (text.str(), "Invert");
    EXPECT_EQ (effect.GetParameterNameOfLength ("6", &text, 0), AAXResult::success);
    EXPECT_EQ (text.str(), "");
    EXPECT_EQ (effect.GetParameterNameOfLength ("MasterBypassID", &text, 6), AAXResult::success);
    EXPECT_EQ (text.str(), "Master");
    // Phase at 1.0 shows 360 followed by the two-byte degree sign, five bytes in all. At four
    // bytes the whole sign is dropped rather than half of it, and at two the digits themselves are
    // cut.
    EXPECT_EQ (effect.GetParameterStringFromValue ("2", 1.0, &text, 5), AAXResult::success);
    EXPECT_EQ (text.str(), "360\xc2\xb0");
    EXPECT_EQ (effect.GetParameterStringFromValue ("2", 1.0, &text, 4), AAXResult::success);
    EXPECT_EQ (text.str(), "360");
    EXPECT_EQ (effect.GetParameterStringFromValue ("2", 1.0, &text, 2), AAXResult::success);
    EXPECT_EQ (text.str(), "36");

    // Texts convert back through the processor's parameters.
    double value = -1.0;
    // Id "3" is Stages L: "8" converts to a value that prints back as "8", a round trip through
    // the processor's own conversion.
    EXPECT_EQ (effect.GetParameterValueFromString ("3", &value, HostString ("8")), AAXResult::success);
    EXPECT_EQ (effect.GetParameterStringFromValue ("3", value, &text, 16), AAXResult::success);
    EXPECT_EQ (text.str(), "8");
}

// A host's text without a number converted to the value the number 0 gives
// (Depth 0 %, Dry 0 dB): it now converts to the value the parameter holds.
TEST (AaxPlugin, ATextWithoutANumberConvertsToTheValueHeld)
{
    auto instance = makeInstance();
    auto& effect = instance->effect();

    // Ids 1, 16 and 17 are Depth L, Dry and Wet; the starting values are set away from the
    // defaults, so converting to the value held cannot be mistaken for converting to a default.
    for (const auto& [id, start] : { std::pair<const char*, double> { "1", 0.6037 }, { "16", 0.5003 }, { "17", 0.8889 } })
    {
        instance->setParameter (id, start);
        // Later checks compare against what the processor reports holding, which need not equal
        // start exactly.
        const double held = instance->getParameter (id);

        for (const char* text : { "", "abc", "%" })
        {
            double value = -1.0;
            EXPECT_EQ (effect.GetParameterValueFromString (id, &value, HostString (text)), AAXResult::success) << id << " \"" << text << "\"";
            // Compared as float, so double-precision noise below float resolution does not matter.
            EXPECT_EQ ((float) value, (float) held) << id << " \"" << text << "\"";
        }
    }

    double value = -1.0;
    // A text that does hold a number still converts from it: 60 % of Depth L is 0.6.
    EXPECT_EQ (effect.GetParameterValueFromString ("1", &value, HostString ("60 %")), AAXResult::success);
    EXPECT_FLOAT_EQ ((float) value, 0.6f);
}

// A parameter's own word ("off" on Sync, "on" on Bypass, a waveform name)
// converted to the value held. It now converts to the value that shows that
// word, and a number on a switch to the value itself.
TEST (AaxPlugin, AParametersOwnWordsConvertToAValueThatShowsThem)
{
    auto instance = makeInstance();
    auto& effect = instance->effect();

    struct Row { const char* id; double start; const char* text; double value; const char* shows; };
    // Ids: 7 and 15 are Sync L and R, 6 and 14 Invert Phase L and R, 18 Bypass, 5 and 13 Waveform
    // L and R. Matching ignores case and a leading space. Bypass reads inverted: "off" gives 1.0
    // and "on" 0.0, the same pairing its default of 0.0 showing "on" uses. On a switch, a bare
    // number is taken as the value itself, so "1" on Bypass gives 1.0, which shows "off".
    const Row rows[] = {
        { "7", 1.0, "off", 0.0, "off" },
        { "15", 0.0, "On", 1.0, "on" },
        { "6", 0.0, " on", 1.0, "on" },
        { "14", 1.0, "OFF", 0.0, "off" },
        { "18", 0.0, "off", 1.0, "off" },   // bypassed
        { "18", 1.0, "on", 0.0, "on" },
        { "5", 0.0, "Square", 0.4, "Square" },
        { "13", 1.0, "ramp down", 0.8, "Ramp Down" },
        { "18", 0.0, "1", 1.0, "off" },
        { "15", 1.0, "0", 0.0, "off" },
        // Neither a number nor a word of the parameter's: the value held.
        { "6", 1.0, "Sine", 1.0, "on" },
        { "5", 0.2, "on", 0.2, "Triangle" },
    };

    for (const auto& row : rows)
    {
        instance->setParameter (row.id, row.start);

        double value = -1.0;
        EXPECT_EQ (effect.GetParameterValueFromString (row.id, &value, HostString (row.text)), AAXResult::success) << row.id << " \"" << row.text << "\"";
        EXPECT_EQ ((float) value, (float) row.value) << row.id << " \"" << row.text << "\"";

        HostString text;
        // The value found must also print as the expected word, so the conversion is checked in
        // both directions.
        EXPECT_EQ (effect.GetParameterStringFromValue (row.id, value, &text, 32), AAXResult::success);
        EXPECT_EQ (text.str(), row.shows) << row.id << " \"" << row.text << "\"";
    }

    // Numbers and units beside the words convert as before.
    struct Number { const char* id; const char* text; const char* shows; };
    // Ids 1, 10, 11 and 4 are Depth L, Phase R, Stages R and Feedback L; "+50" on Feedback shows
    // "+50%", so the unit is supplied on display even when the host left it out.
    const Number numbers[] = { { "1", "60 %", "60%" }, { "10", "90\xc2\xb0", "90\xc2\xb0" }, { "11", "8", "8" },
                               { "4", "+50", "+50%" } };

    for (const auto& number : numbers)
    {
        double value = -1.0;
        EXPECT_EQ (effect.GetParameterValueFromString (number.id, &value, HostString (number.text)), AAXResult::success);
        HostString text;
        EXPECT_EQ (effect.GetParameterStringFromValue (number.id, value, &text, 32), AAXResult::success);
        EXPECT_EQ (text.str(), number.shows) << number.id << " \"" << number.text << "\"";
    }
}

TEST (AaxPlugin, NoTextIsLongerInBytesThanAskedOrEndsInsideACharacter)
{
    auto instance = makeInstance();
    auto& effect = instance->effect();

    // The phase's degree sign takes two bytes: at four, the text stops before it.
    HostString text;
    // 119/360 of a turn shows 119 followed by the degree sign, five bytes; at four the text ends
    // before the sign.
    ASSERT_EQ (effect.GetParameterStringFromValue ("2", 119.0 / 360.0, &text, 4), AAXResult::success);
    EXPECT_EQ (text.str(), "119");

    int longest = 0;
    std::string broken;

    for (acfSInt32 index = 0; index < 20; ++index)
    {
        HostString id;
        ASSERT_EQ (effect.GetParameterIDFromIndex (index, &id), AAXResult::success);

        // Lengths run from -1 to 8, so a negative or zero limit, where only an empty text fits, is
        // covered as well.
        for (acfSInt32 length = -1; length <= 8; ++length)
        {
            std::vector<std::string> texts;

            for (double value : { 0.0, 0.33, 119.0 / 360.0, 0.5, 1.0 })
            {
                // A refused conversion is not an error here; only texts that were handed back are
                // measured.
                if (effect.GetParameterStringFromValue (id.Get(), value, &text, length) == AAXResult::success)
                    texts.push_back (text.str());
            }

            EXPECT_EQ (effect.GetParameterString (id.Get(), &text, length), AAXResult::success);
            texts.push_back (text.str());
            EXPECT_EQ (effect.GetParameterNameOfLength (id.Get(), &text, length), AAXResult::success);
            texts.push_back (text.str());

            for (const auto& each : texts)
            {
                // Any byte beyond the limit raises longest: a 5-byte text at length 4 makes it 1,
                // and any non-empty text at length -1 or 0 counts in full.
                longest = std::max (longest, (int) each.size() - std::max (length, 0));

                if (! isWholeUtf8 (each))
                    broken = each;
            }
        }
    }

    EXPECT_EQ (longest, 0) << "bytes past the length asked for";
    EXPECT_EQ (broken, "");
}

TEST (AaxPlugin, ParametersNoLongerAnswerTheConstructors128Steps)
{
    auto instance = makeInstance();
    auto& effect = instance->effect();

    // The processor's parameters keep the framework's step count, which
    // makes them continuous; the master bypass is an on/off switch.
    struct Expected { const char* id; acfSInt32 steps; acfSInt32 type; const char* shortName; };
    // 2147483647 is the largest acfSInt32. The expected short names show the processor's names cut
    // to four bytes ("Inve", "Bypa"), "Dry" already short enough, and the master bypass name
    // whole.
    const Expected expected[] = {
        { "MasterBypassID", 2, AAXParameterType::discrete, "Master Bypass" },
        { "0", 2147483647, AAXParameterType::continuous, "Rate" },
        { "6", 2147483647, AAXParameterType::continuous, "Inve" },
        { "16", 2147483647, AAXParameterType::continuous, "Dry" },
        { "18", 2147483647, AAXParameterType::continuous, "Bypa" },
    };

    for (const auto& e : expected)
    {
        acfSInt32 steps = -1, type = -1, orientation = -1;
        EXPECT_EQ (effect.GetParameterNumberOfSteps (e.id, &steps), AAXResult::success) << e.id;
        EXPECT_EQ (steps, e.steps) << e.id;
        EXPECT_EQ (effect.GetParameterType (e.id, &type), AAXResult::success) << e.id;
        EXPECT_EQ (type, e.type) << e.id;
        EXPECT_EQ (effect.GetParameterOrientation (e.id, &orientation), AAXResult::success) << e.id;
        EXPECT_EQ (orientation, AAXParameterOrientation::standard) << e.id;

        // The name a host shows in four places, from the parameter it holds.
        AAX_IParameter* parameter = nullptr;
        ASSERT_EQ (effect.GetParameter (e.id, &parameter), AAXResult::success) << e.id;
        // The returned string belongs to the library, so it is read at once through the host's
        // AAX_IString interface.
        const AAX_IString& shortName = parameter->ShortenedName (4);   // the library's text, through the host's interface
        EXPECT_STREQ (shortName.Get(), e.shortName) << e.id;
    }

    // Every processor parameter, not only the sampled ones.
    for (int index = 0; index < 19; ++index)
    {
        acfSInt32 steps = -1;
        EXPECT_EQ (effect.GetParameterNumberOfSteps (number (index).c_str(), &steps), AAXResult::success);
        EXPECT_EQ (steps, 2147483647) << index;
    }
}

TEST (AaxPlugin, ASetTravelsAsARequestAndArrivesAsTheHostsUpdate)
{
    auto instance = makeInstance();
    auto& host = instance->getHost();
    auto& effect = instance->effect();

    acfSInt32 changesBefore = 0;
    effect.GetNumberOfChanges (&changesBefore);

    // Clearing first means callsTo sees only what this one set produces.
    host.log.clear();
    EXPECT_EQ (instance->setParameter ("4", 0.7), AAXResult::success);
    // One set yields four automation calls: op7 first and op8 last, with op5 and op6 carrying the
    // id and the value in between.
    EXPECT_EQ (host.log.callsTo ("automation"),
               (std::vector<std::string> { "automation.op7(\"4\")", "automation.op5(\"4\",0.7)", "automation.op6(\"4\",0.7)",
                                           "automation.op8(\"4\")" }));
    EXPECT_FLOAT_EQ ((float) instance->getParameter ("4"), 0.7f);
    EXPECT_EQ (instance->getParameterText ("4"), "+39%");

    acfSInt32 changes = 0;
    effect.GetNumberOfChanges (&changes);
    // Exactly one change is counted per set.
    EXPECT_EQ (changes, changesBefore + 1);

    // Until the host answers, the value stays where it was.
    host.automation().onSetValueRequest = nullptr;
    EXPECT_EQ (instance->setParameter ("4", 0.2), AAXResult::success);
    EXPECT_FLOAT_EQ ((float) instance->getParameter ("4"), 0.7f);
    EXPECT_EQ (effect.UpdateParameterNormalizedValue ("4", 0.2, 0), AAXResult::success);
    EXPECT_FLOAT_EQ ((float) instance->getParameter ("4"), 0.2f);

    // Relative requests start from the processor's value and stay in range.
    host.automation().onSetValueRequest = [&effect] (const std::string& id, double v)
    {
        effect.UpdateParameterNormalizedValue (id.c_str(), v, 0);
    };
    // Relative steps start from the held value and are clamped: 0.7 + 0.9 = 1.6 gives 1.0, then
    // 1.0 - 0.25 gives 0.75.
    EXPECT_EQ (effect.SetParameterNormalizedRelative ("4", 0.9), AAXResult::success);
    EXPECT_FLOAT_EQ ((float) instance->getParameter ("4"), 1.0f);
    EXPECT_EQ (effect.UpdateParameterNormalizedRelative ("4", -0.25), AAXResult::success);
    EXPECT_FLOAT_EQ ((float) instance->getParameter ("4"), 0.75f);
}

TEST (AaxPlugin, ChangesMadeInsideThePluginReachTheHost)
{
    auto instance = makeInstance();
    auto& host = instance->getHost();

    // Switching sync off re-applies the rate, which the host hears as a request.
    instance->setParameter ("7", 1.0);
    host.log.clear();
    instance->setParameter ("7", 0.0);
    const auto calls = host.log.callsTo ("automation");
    // Searched for rather than compared whole, because the sync change logs calls of its own; id
    // "0" is Rate L, and 0.25 is its default.
    EXPECT_NE (std::find (calls.begin(), calls.end(), "automation.op5(\"0\",0.25)"), calls.end());

    // A restored state reports every parameter inside a gesture of its own.
    const auto state = instance->getChunk (stateChunk);
    host.log.clear();
    EXPECT_EQ (instance->setChunk (stateChunk, state), AAXResult::success);

    const auto restored = host.log.callsTo ("automation");
    for (int index = 0; index < 19; ++index)
    {
        const auto touch = "automation.op7(\"" + number (index) + "\")";
        const auto release = "automation.op8(\"" + number (index) + "\")";
        // At least two of each, because every parameter gets both the restore's own touch/release
        // pair and the pair around its request.
        EXPECT_GE (std::count (restored.begin(), restored.end(), touch), 2) << index;   // the gesture and the request
        EXPECT_GE (std::count (restored.begin(), restored.end(), release), 2) << index;
    }

    ASSERT_FALSE (restored.empty());
    // Only the ends are pinned: the first call is for id 0 and the last for id 18.
    EXPECT_EQ (restored.front(), "automation.op7(\"0\")");
    EXPECT_EQ (restored.back(), "automation.op8(\"18\")");
}

//==============================================================================
TEST (AaxPlugin, TheControlsChunkHoldsTheNineteenProcessorParameters)
{
    auto instance = makeInstance();
    instance->setParameter ("4", 0.75);
    // The master bypass is set as well, to show that it stays out of the chunk.
    instance->setParameter ("MasterBypassID", 1.0);

    AAX_CTypeID id = 0;
    acfSInt32 chunks = 0;
    EXPECT_EQ (instance->effect().GetNumberOfChunks (&chunks), AAXResult::success);
    // Controls are at index 0 and state at 1; index 2 lies past the end and gets its own error
    // code.
    EXPECT_EQ (chunks, 2);
    EXPECT_EQ (instance->effect().GetChunkIDFromIndex (0, &id), AAXResult::success);
    EXPECT_EQ (id, controlsChunk);
    EXPECT_EQ (instance->effect().GetChunkIDFromIndex (1, &id), AAXResult::success);
    EXPECT_EQ (id, stateChunk);
    EXPECT_EQ (instance->effect().GetChunkIDFromIndex (2, &id), AAXResult::chunkIndexOutOfRange);

    const auto record = instance->getChunk (controlsChunk);
    ASSERT_GT (record.size(), AAX_chunkHeaderSize);
    const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*> (record.data());
    EXPECT_EQ (chunk->version, -1);
    EXPECT_STREQ (chunk->name, "Complete Controls State");

    const auto records = readControlsChunk (record);
    // 19 records, one per processor parameter, and none for the master bypass.
    ASSERT_EQ (records.size(), 19u);
    EXPECT_EQ (records.count ("MasterBypassID"), 0u);

    for (int index = 0; index < 19; ++index)
    {
        const auto& read = records.at (number (index));
        EXPECT_EQ (read.tag, 'd');
        // The chunk stores each value as a double made from the float the processor holds, so the
        // comparison goes float then double to match bit for bit.
        EXPECT_EQ (bigEndianDouble (read.value), (double) (float) instance->getParameter (number (index))) << index;
    }
}

TEST (AaxPlugin, BothChunksCarryTheStateToAnotherInstance)
{
    auto source = makeInstance();
    // A distinct value for each parameter, so a record applied to the wrong parameter shows up.
    const double values[] = { 0.4, 0.9, 0.25, 0.75, 0.3, 0.45, 1.0, 0.0, 0.6, 0.1, 0.5, 0.2, 0.8, 0.65, 0.0, 0.0, 0.5, 0.9, 0.0 };

    for (int index = 0; index < 19; ++index)
        source->setParameter (number (index), values[index]);

    const auto controls = source->getChunk (controlsChunk);
    const auto state = source->getChunk (stateChunk);
    ASSERT_FALSE (controls.empty());
    ASSERT_FALSE (state.empty());

    const auto* stateRecord = reinterpret_cast<const AAX_SPlugInChunk*> (state.data());
    EXPECT_EQ (stateRecord->version, 0);
    EXPECT_EQ ((std::size_t) stateRecord->dataSize + AAX_chunkHeaderSize, state.size());
    // The state body starts with the four-byte "VC2!" marker.
    EXPECT_EQ (std::string (stateRecord->data, 4), "VC2!");

    for (AAX_CTypeID type : { controlsChunk, stateChunk })
    {
        auto target = makeInstance();
        // A fresh instance must not match the source's chunk, or the match after setChunk would
        // prove nothing.
        EXPECT_FALSE (target->compareChunk (type == controlsChunk ? controls : state));
        // Each chunk type on its own has to restore all 19 parameters and their texts.
        EXPECT_EQ (target->setChunk (type, type == controlsChunk ? controls : state), AAXResult::success);

        for (int index = 0; index < 19; ++index)
        {
            EXPECT_EQ ((float) target->getParameter (number (index)), (float) values[index]) << index;
            EXPECT_EQ (target->getParameterText (number (index)), source->getParameterText (number (index))) << index;
        }

        // Whichever chunk restored the target, both chunk kinds then match it.
        EXPECT_TRUE (target->compareChunk (controls));
        EXPECT_TRUE (target->compareChunk (state));

        // Changing Dry breaks both matches, so both chunks cover that parameter.
        target->setParameter ("16", 0.1);
        EXPECT_FALSE (target->compareChunk (controls));
        EXPECT_FALSE (target->compareChunk (state));
    }

    // Two instances restored from one state sound the same.
    auto first = makeInstance(), second = makeInstance();
    first->setChunk (stateChunk, state);
    second->setChunk (stateChunk, state);
    const Signal input (2, blockSize * 12, 5);
    const auto a = render (*first, input), b = render (*second, input);
    // Exact equality rather than a tolerance: the same restored state and the same input must give
    // identical samples.
    EXPECT_EQ (a.channels, b.channels);
}

TEST (AaxPlugin, AStateChunkNeedsItsSizeAskedJustBefore)
{
    auto instance = makeInstance();
    std::vector<char> record (4096);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (record.data());
    // A GetChunk without a GetChunkSize just before it is refused with chunkSizeChanged.
    EXPECT_EQ (instance->effect().GetChunk (stateChunk, chunk), AAXResult::chunkSizeChanged);

    acfUInt32 size = 0;
    EXPECT_EQ (instance->effect().GetChunkSize (stateChunk, &size), AAXResult::success);
    EXPECT_EQ (instance->effect().GetChunk (stateChunk, chunk), AAXResult::success);
    // The size measured is the dataSize written into the chunk.
    EXPECT_EQ ((acfUInt32) chunk->dataSize, size);

    // The measured state is handed out once; then it would be stale.
    EXPECT_EQ (instance->effect().GetChunk (stateChunk, chunk), AAXResult::chunkSizeChanged);

    // Another chunk type is not the plug-in's.
    acfUInt32 unused = 0;
    // An unknown type is refused by all three chunk calls with wrongChunkID.
    EXPECT_EQ (instance->effect().GetChunkSize (aaxFourCharCode ('a', 'b', 'c', 'd'), &unused), AAXResult::wrongChunkID);
    EXPECT_EQ (instance->effect().GetChunk (aaxFourCharCode ('a', 'b', 'c', 'd'), chunk), AAXResult::wrongChunkID);
    EXPECT_EQ (instance->effect().SetChunk (aaxFourCharCode ('a', 'b', 'c', 'd'), chunk), AAXResult::wrongChunkID);
}

//==============================================================================
TEST (AaxPlugin, TwoHundredLifecyclesLeaveNothingAlive)
{
    const Signal input (2, blockSize);

    for (int cycle = 0; cycle < 200; ++cycle)
    {
        // Every third cycle uses mono input, so both input layouts go through create, render and
        // destroy.
        auto instance = makeInstance (cycle % 3 == 0 ? AAXStemFormat::mono : AAXStemFormat::stereo, AAXStemFormat::stereo);
        ASSERT_NE (instance, nullptr) << cycle;
        // While the instance is held exactly one object is alive, and after reset none is, so each
        // cycle is checked for leaks on its own.
        ASSERT_EQ (library().canUnloadNow(), 1) << cycle;
        // Cycles through ids 0 to 18, one parameter per cycle.
        instance->setParameter (number (cycle % 19), 0.5);
        ASSERT_TRUE (render (*instance, input).allFinite()) << cycle;
        instance.reset();
        ASSERT_EQ (library().canUnloadNow(), 0) << cycle;
    }
}

TEST (AaxPlugin, ALongRunNoLongerGrowsTheHostsCallLogWithoutBound)
{
    auto instance = makeInstance();
    auto& host = instance->getHost();
    // Caps on the call log and on the controller's packet queue, small enough for 20000 rounds to
    // overflow both.
    host.log.limit = 4000;
    host.controller().packetLimit = 400;

    // Automation and coefficients as in a long session: every call is
    // written down, every bypass change posts a packet.
    constexpr int rounds = 20000;

    for (int n = 0; n < rounds; ++n)
    {
        // n % 18 covers ids 0 to 17 only, and the value cycles through 0.00 to 0.99.
        instance->setParameter (number (n % 18), (n % 100) / 100.0);   // the processor's Bypass stays off
        // Alternates 0 and 1, so the master bypass changes on every round.
        instance->setParameter ("MasterBypassID", n % 2);
        instance->generateCoefficients();
    }

    // The latest calls and packets are kept, within the limits.
    EXPECT_LE (host.log.entries.size(), 4000u);
    // Each round writes several entries, so more entries than rounds have to be dropped.
    EXPECT_GT (host.log.dropped(), (std::size_t) rounds);
    // The newest entry survives: the last call logged is the controller call expected from the
    // final round's coefficients.
    EXPECT_EQ (host.log.entries.back(), "controller.op12(3,pointer,8)");
    EXPECT_LE (host.controller().packets.size(), 400u);
    // Packets kept plus packets dropped must account for every packet posted, so nothing vanishes
    // beyond the cap.
    EXPECT_EQ (host.controller().packetsDropped + host.controller().packets.size(), (std::size_t) rounds + 1);

    // The host still hands the processing the latest bypass packet: on, then off.
    const Signal input (2, blockSize * 4, 5);
    // The last round set the bypass to 19999 % 2 = 1, so the output must equal the input exactly;
    // once the bypass is off it must not.
    EXPECT_EQ (render (*instance, input).channels, input.channels);
    instance->setParameter ("MasterBypassID", 0.0);
    EXPECT_NE (render (*instance, input).channels, input.channels);
}

TEST (AaxPlugin, CanUnloadOnlyWhenEveryObjectIsReleased)
{
    // Starts from no live objects, so objects from earlier tests must all have been released.
    EXPECT_EQ (library().canUnloadNow(), 0);

    auto first = makeInstance();
    auto second = makeInstance (AAXStemFormat::mono, AAXStemFormat::mono);
    // Two instances make two live objects, one effect object each.
    EXPECT_EQ (library().canUnloadNow(), 2);

    // A host that holds an extra reference keeps the object alive, uninitialised.
    auto& held = first->effect();
    held.AddRef();
    first.reset();
    // Still 2: the extra reference keeps the first effect object alive after its instance is gone.
    EXPECT_EQ (library().canUnloadNow(), 2);
    second.reset();
    EXPECT_EQ (library().canUnloadNow(), 1);

    // The editor object counts as well.
    auto* editor = plugin().getGUIProc()();
    editor->AddRef();
    // The editor object made by the GUI procedure counts as a live object, like the effect.
    EXPECT_EQ (library().canUnloadNow(), 2);
    editor->Release();
    EXPECT_EQ (library().canUnloadNow(), 1);

    // The last reference to the held effect object goes here, and the count returns to 0.
    EXPECT_EQ (held.Release(), 0u);
    EXPECT_EQ (library().canUnloadNow(), 0);
}

TEST (AaxPlugin, AReleaseOfAnUncountedObjectNoLongerWrapsItsCountBelowZero)
{
    ASSERT_EQ (library().canUnloadNow(), 0);

    // A host releasing what it never counted: the count stays at 0 and the
    // object stays for whoever made it, so counting it once more and
    // releasing that deletes it.
    for (auto proc : { plugin().getEffectProc(), plugin().getGUIProc() })
    {
        auto* object = proc();
        ASSERT_NE (object, nullptr);
        // Release on an object whose count is already 0 returns 0 without destroying it, so the
        // live count stays at 1.
        EXPECT_EQ (object->Release(), 0u);
        EXPECT_EQ (library().canUnloadNow(), 1);
        EXPECT_EQ (object->AddRef(), 1u);
        EXPECT_EQ (object->Release(), 0u);
        EXPECT_EQ (library().canUnloadNow(), 0);
    }
}

//==============================================================================
TEST (AaxPlugin, BadRequestsAnswerTheLibrarysCodesAndChangeNothing)
{
    auto instance = makeInstance();
    auto& effect = instance->effect();
    const auto stateBefore = instance->getChunk (stateChunk);

    // An id is accepted only as the exact decimal text of 0 to 18 or "MasterBypassID". "19" is one
    // past the last, and leading zeros, signs, spaces, an empty text, part of the name and a
    // number out of range are all refused.
    for (const char* id : { "19", "01", "-1", "+1", " 1", "1 ", "", "MasterBypass", "999999999999" })
    {
        double value = 42.0;
        HostString text ("untouched");
        EXPECT_EQ (effect.GetParameterNormalizedValue (id, &value), AAXResult::unknownParameter) << id;
        EXPECT_EQ (effect.SetParameterNormalizedValue (id, 0.5), AAXResult::unknownParameter) << id;
        EXPECT_EQ (effect.UpdateParameterNormalizedValue (id, 0.5, 0), AAXResult::unknownParameter) << id;
        EXPECT_EQ (effect.GetParameterDefaultNormalizedValue (id, &value), AAXResult::unknownParameter) << id;
        EXPECT_EQ (effect.GetParameterValueFromString (id, &value, HostString ("0.5")), AAXResult::unknownParameter) << id;
        EXPECT_EQ (effect.GetParameterStringFromValue (id, 0.5, &text, 8), AAXResult::unknownParameter) << id;
        EXPECT_EQ (effect.TouchParameter (id), AAXResult::unknownParameter) << id;
        // A refused call writes nothing to its output: the value and the text keep what they held.
        EXPECT_EQ (value, 42.0);
        EXPECT_EQ (text.str(), "untouched");
        // Unlike the calls above, GetParameterName succeeds for an unknown id and gives an empty
        // text.
        EXPECT_EQ (effect.GetParameterName (id, &text), AAXResult::success);
        EXPECT_EQ (text.str(), "");
    }

    // Null outputs and null identifiers.
    EXPECT_EQ (effect.GetParameterNormalizedValue ("3", nullptr), AAXResult::hostObjectMissing);
    EXPECT_EQ (effect.GetParameterStringFromValue ("3", 0.5, nullptr, 8), AAXResult::textNotAccepted);
    EXPECT_EQ (effect.GetParameterName ("3", nullptr), AAXResult::textNotAccepted);
    EXPECT_EQ (effect.GetParameterNameOfLength ("3", nullptr, 8), AAXResult::textNotAccepted);
    EXPECT_EQ (effect.GetParameterValueFromString ("3", nullptr, HostString ("8")), AAXResult::hostObjectMissing);
    EXPECT_EQ (effect.GetChunkSize (stateChunk, nullptr), AAXResult::hostObjectMissing);
    EXPECT_EQ (effect.GetChunk (stateChunk, nullptr), AAXResult::hostObjectMissing);
    EXPECT_EQ (effect.SetChunk (stateChunk, nullptr), AAXResult::hostObjectMissing);
    EXPECT_EQ (effect.CompareActiveChunk (nullptr, nullptr), AAXResult::hostObjectMissing);
    EXPECT_EQ (effect.GetParameterNormalizedValue (nullptr, nullptr), AAXResult::unknownParameter);

    // Values that are not numbers: no request, no text.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    HostString text;
    // Non-number values are answered with success but produce no request, so the state below stays
    // unchanged.
    EXPECT_EQ (effect.SetParameterNormalizedValue ("3", notANumber), AAXResult::success);
    EXPECT_EQ (effect.UpdateParameterNormalizedValue ("3", notANumber, 0), AAXResult::success);
    EXPECT_EQ (effect.SetParameterNormalizedRelative ("3", notANumber), AAXResult::success);
    EXPECT_EQ (effect.GetParameterStringFromValue ("3", notANumber, &text, 8), AAXResult::textNotAccepted);
    EXPECT_EQ (effect.GetParameterStringFromValue ("3", std::numeric_limits<double>::infinity(), &text, 8),
               AAXResult::textNotAccepted);

    // Texts from the host that are not well-formed UTF-8 are read within the text.
    for (const char* bad : { "\xf4", "1\xe2\x82", "\xc0\xaf", "abc\xff" })
    {
        double value = -1.0;
        EXPECT_EQ (effect.GetParameterValueFromString ("3", &value, HostString (bad)), AAXResult::success);
        EXPECT_GE (value, 0.0);
        EXPECT_LE (value, 1.0);
    }

    // After every bad request above the whole state is unchanged, the NaN sets included.
    EXPECT_EQ (instance->getChunk (stateChunk), stateBefore);
}

TEST (AaxPlugin, ChunksThatAreCutOrGarbageChangeNothing)
{
    auto source = makeInstance();
    source->setParameter ("4", 0.9);
    source->setParameter ("12", 0.1);
    const auto controls = source->getChunk (controlsChunk);
    const auto state = source->getChunk (stateChunk);

    struct Spoil { const char* what; std::size_t keep; char fill; int dataSizeChange; };
    // keep selects a spoiling method in the switch below rather than counting bytes; fill matters
    // only to the garbage case and dataSizeChange only to case 3.
    const Spoil spoils[] = {
        { "cut in half", 0, 0, 0 },
        { "last bytes gone", 3, 0, -3 },
        { "garbage", 1, 'x', 0 },
        { "empty", 2, 0, 0 },
    };

    for (AAX_CTypeID type : { controlsChunk, stateChunk })
    {
        for (const auto& spoil : spoils)
        {
            auto record = type == controlsChunk ? controls : state;
            auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (record.data());

            switch (spoil.keep)
            {
                // Halves dataSize and trims the record to match, so the header stays consistent
                // with a body cut short.
                case 0: chunk->dataSize /= 2; record.resize (AAX_chunkHeaderSize + (std::size_t) chunk->dataSize); break;
                // Overwrites the whole body with the fill byte and leaves the header intact.
                case 1: std::fill (record.begin() + (long) AAX_chunkHeaderSize, record.end(), spoil.fill); break;
                case 2: chunk->dataSize = 0; record.resize (AAX_chunkHeaderSize); break;
                // Drops the last 3 bytes and lowers dataSize by 3 to match.
                case 3: chunk->dataSize += spoil.dataSizeChange; record.resize (record.size() - 3); break;
                default: break;
            }

            // The controls chunk's records are taken one by one (none here),
            // the state whole or not at all, which the host hears.
            auto target = makeInstance();
            const auto before = target->getChunk (stateChunk);
            // A spoiled controls chunk still answers success, since its records are taken one at a
            // time, while a spoiled state chunk answers textNotAccepted. Either way the state
            // stays as it was.
            EXPECT_EQ (target->setChunk (type, record), type == controlsChunk ? AAXResult::success : AAXResult::textNotAccepted)
                << spoil.what;
            EXPECT_EQ (target->getChunk (stateChunk), before) << spoil.what << " in " << (type == controlsChunk ? "elck" : "juce");
        }
    }
}

// A 'juce' chunk whose settings element the framework's parser used to loop
// on forever, because a '&' in a value ran past the closing quote.
TEST (AaxPlugin, AStateChunkThatHungTheRestoreIsRefusedAtOnce)
{
    const std::string text = "<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"&\"/>;\"><?\?>e</Quorlin2_SETTINGS>";
    std::vector<char> blob { 'V', 'C', '2', '!' };
    // The text length follows the four-byte marker as 4 bytes, least significant first, the same
    // frame framedState builds.
    for (int shift = 0; shift < 32; shift += 8)
        blob.push_back ((char) (text.size() >> shift));
    blob.insert (blob.end(), text.begin(), text.end());
    blob.push_back (0);

    auto instance = makeInstance();
    instance->setParameter ("1", 0.3);
    const auto before = instance->getChunk (stateChunk);

    auto record = before;
    // Keeps the header of a chunk the plug-in wrote and replaces only the body, then sets dataSize
    // to the new body's length.
    record.resize (AAX_chunkHeaderSize);
    record.insert (record.end(), blob.begin(), blob.end());
    reinterpret_cast<AAX_SPlugInChunk*> (record.data())->dataSize = (acfSInt32) blob.size();

    // Bounded by a 20-second limit, so a restore that never returns fails the check instead of
    // stalling the run.
    TestSupport::expectFinishesWithin (std::chrono::seconds (20), "SetChunk ('juce')", [&]
    {
        EXPECT_EQ (instance->setChunk (stateChunk, record), AAXResult::textNotAccepted);
    });

    // The refused state leaves the instance exactly as it was.
    EXPECT_EQ (instance->getChunk (stateChunk), before);
}

namespace
{
// A 'juce' record with the given data, after the header of one the plug-in wrote.
std::vector<char> stateRecordWith (const std::vector<char>& written, const void* data, std::size_t size)
{
    // The header is copied from a record the plug-in wrote, so its version and name stay; only
    // dataSize is rewritten.
    std::vector<char> record (AAX_chunkHeaderSize + size);
    std::memcpy (record.data(), written.data(), AAX_chunkHeaderSize);

    // memcpy must not be given a null pointer even for zero bytes, and data may come from an empty
    // vector.
    if (size > 0)
        std::memcpy (record.data() + AAX_chunkHeaderSize, data, size);

    reinterpret_cast<AAX_SPlugInChunk*> (record.data())->dataSize = (acfSInt32) size;
    return record;
}

std::vector<char> framedState (const std::string& text)
{
    // Frame: four marker bytes, the text length as 4 bytes least significant first, the text, then
    // a NUL. "<x/>" gives 4 + 4 + 4 + 1 = 13 bytes, with length bytes 4, 0, 0, 0.
    std::vector<char> blob { 'V', 'C', '2', '!' };

    for (int shift = 0; shift < 32; shift += 8)
        blob.push_back ((char) (text.size() >> shift));

    blob.insert (blob.end(), text.begin(), text.end());
    blob.push_back (0);
    return blob;
}
} // namespace

namespace
{
std::vector<char> dataOf (const std::vector<char>& record)
{
    // Body bytes only, without the chunk header, for comparing states whose headers may differ.
    return std::vector<char> (record.begin() + (long) AAX_chunkHeaderSize, record.end());
}
} // namespace

// A state of up to 4 MB is taken or refused at once however many references
// it holds, and the answer says which; one taken is written back as the
// plug-in writes its name.
TEST (AaxPlugin, AStateChunkOfManyReferencesIsTakenOrRefusedAtOnce)
{
    // The 0.1-second limit is scaled by the slowdown factor for sanitizer builds.
    const std::chrono::duration<double> atOnce { 0.1 * TestSupport::sanitizerSlowdown };
    auto source = makeInstance();

    // Values are (i + 3) / 32, so id "1" gets 0.125.
    for (int i = 1; i <= 19; ++i)
        source->setParameter (std::to_string (i), (double) (i + 3) / 32.0);

    const auto written = source->getChunk (stateChunk);

    // Each case gives a description, the state bytes to offer, and the bytes expected back; an
    // empty readBack means the state must be refused.
    for (const auto& [what, state, readBack] : TestSupport::manyReferenceStates (dataOf (written)))
    {
        auto target = makeInstance();
        const auto before = target->getChunk (stateChunk);
        const auto record = stateRecordWith (written, state.data(), state.size());
        AAX_Result answer = AAXResult::success;
        const auto took = TestSupport::durationOf (std::chrono::seconds (20), what, [&]
        {
            answer = target->setChunk (stateChunk, record);
        });

        // Taking or refusing has to happen within the limit, whichever the answer.
        EXPECT_LT (took.count(), atOnce.count()) << what;
        EXPECT_EQ (answer, readBack.empty() ? AAXResult::textNotAccepted : AAXResult::success) << what;
        // On refusal the body is the target's earlier one; when taken, it is readBack byte for
        // byte.
        EXPECT_TRUE (dataOf (target->getChunk (stateChunk)) == (readBack.empty() ? dataOf (before) : readBack)) << what;
    }
}

// Our own states, with names that need every reference the writer makes,
// read back byte for byte.
TEST (AaxPlugin, StateChunksWithAwkwardPresetNamesReadBackExactly)
{
    auto source = makeInstance();

    for (int i = 1; i <= 19; ++i)
        source->setParameter (std::to_string (i), (double) (i + 3) / 32.0);

    const auto written = source->getChunk (stateChunk);

    for (const auto& name : TestSupport::awkwardPresetNames())
    {
        // Rewrites the preset name inside the written state body, leaving the rest as the source
        // wrote it.
        const auto state = TestSupport::stateWithPresetName (written.data() + AAX_chunkHeaderSize,
                                                             written.size() - AAX_chunkHeaderSize, name.name);
        auto target = makeInstance();
        EXPECT_EQ (target->setChunk (stateChunk, stateRecordWith (written, state.getData(), state.getSize())),
                   AAXResult::success) << name.what;
        // Reading back must give exactly the bytes offered, so the writer reproduces every
        // reference in the name.
        EXPECT_TRUE (dataOf (target->getChunk (stateChunk)) == TestSupport::bytesOf (state)) << name.what;
    }
}

// SetChunk ('juce') answered success for a state the processor refused, so
// the host believed the project's state restored. A refused state changes
// nothing and answers an error; one the processor takes answers success.
TEST (AaxPlugin, AStateChunkAnswersWhetherTheProcessorTookIt)
{
    auto source = makeInstance();
    source->setParameter ("4", 0.9);
    source->setParameter ("12", 0.1);
    const auto state = source->getChunk (stateChunk);
    const auto* data = state.data() + AAX_chunkHeaderSize;
    const std::size_t size = state.size() - AAX_chunkHeaderSize;
    // The text starts after the 4-byte marker and the 4-byte length and leaves out the trailing
    // NUL, so it is size - 9 bytes long.
    const std::string text (data + 8, size - 9);

    auto wrongMagic = std::vector<char> (data, data + size);
    wrongMagic[0] = 'X';
    std::string otherTag = text;
    // The first 8 characters of the opening tag become "Quorlin3", so the root element is no
    // longer the settings element.
    otherTag.replace (otherTag.find ("Quorlin2_SETTINGS"), 8, "Quorlin3");

    struct Row { const char* what; std::vector<char> record; AAX_Result answer; bool taken; };
    const Row rows[] = {
        { "its own state", state, AAXResult::success, true },
        { "the same text in a frame of our own", stateRecordWith (state, framedState (text).data(), framedState (text).size()),
          AAXResult::success, true },
        { "another tag", stateRecordWith (state, framedState (otherTag).data(), framedState (otherTag).size()),
          AAXResult::textNotAccepted, false },
        { "a wrong magic", stateRecordWith (state, wrongMagic.data(), wrongMagic.size()), AAXResult::textNotAccepted, false },
        { "text that is no settings element", stateRecordWith (state, framedState ("<x/>").data(), framedState ("<x/>").size()),
          AAXResult::textNotAccepted, false },
        { "cut short", stateRecordWith (state, data, size / 2), AAXResult::textNotAccepted, false },
        { "no data", stateRecordWith (state, data, 0), AAXResult::textNotAccepted, false },
    };

    for (const auto& row : rows)
    {
        auto target = makeInstance();
        const auto before = target->getChunk (stateChunk);
        EXPECT_EQ (target->setChunk (stateChunk, row.record), row.answer) << row.what;
        // A taken state matches the source's own state exactly; a refused one leaves the target's
        // earlier state.
        EXPECT_EQ (target->getChunk (stateChunk), row.taken ? state : before) << row.what;
    }

    // A size that cannot be: refused before anything is read.
    auto target = makeInstance();
    const auto before = target->getChunk (stateChunk);
    auto negative = state;
    // A negative dataSize is refused before any body byte is read.
    reinterpret_cast<AAX_SPlugInChunk*> (negative.data())->dataSize = -1;
    EXPECT_EQ (target->setChunk (stateChunk, negative), AAXResult::textNotAccepted);
    EXPECT_EQ (target->getChunk (stateChunk), before);

    // The controls chunk answers as it did: its records are taken one by one.
    EXPECT_EQ (target->setChunk (controlsChunk, source->getChunk (controlsChunk)), AAXResult::success);
    EXPECT_EQ (target->getParameter ("4"), source->getParameter ("4"));
}

// A preset name that is not valid Unicode (a preset file's name of other
// bytes) was stored as a reference to a surrogate or a code point past
// U+10FFFF, and SetChunk ('juce') then applied nothing.
TEST (AaxPlugin, AStateChunkWhosePresetNameWasNoValidUnicodeRestoresEveryParameter)
{
    auto source = makeInstance();

    for (int index = 0; index < 19; ++index)
        source->setParameter (number (index), (index + 3) / 32.0);

    const auto state = source->getChunk (stateChunk);
    const auto* data = state.data() + AAX_chunkHeaderSize;

    for (const auto& name : TestSupport::oddPresetNames())
    {
        // The name is built from raw bytes that do not form valid Unicode.
        const auto written = TestSupport::stateWithPresetName (data, state.size() - AAX_chunkHeaderSize,
                                                               TestSupport::rawText (name.bytes));
        // Precondition: the written state must hold the name in the stored form the case
        // describes, or the restore below would not exercise it.
        ASSERT_NE (TestSupport::textOfState (written.getData(), written.getSize()).find (name.stored), std::string::npos);

        auto target = makeInstance();
        EXPECT_EQ (target->setChunk (stateChunk, stateRecordWith (state, written.getData(), written.getSize())),
                   AAXResult::success) << name.what;
        int restored = 0;

        for (int index = 0; index < 19; ++index)
            restored += target->getParameter (number (index)) == source->getParameter (number (index)) ? 1 : 0;

        EXPECT_EQ (restored, 19) << name.what;

        const auto saved = target->getChunk (stateChunk);
        // Saving again writes the name in its repaired form.
        EXPECT_EQ (TestSupport::presetNameOfState (saved.data() + AAX_chunkHeaderSize, saved.size() - AAX_chunkHeaderSize),
                   name.repaired) << name.what;
    }
}
