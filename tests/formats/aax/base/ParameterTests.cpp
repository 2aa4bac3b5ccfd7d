/*
 * Checks the library's parameter and parameter table against a fake host that logs each automation
 * call with its arguments. Parameters are built either with a linear taper over a range and a
 * three-decimal number display, or as a bypass switch with a binary taper and display. With an
 * automation delegate, a set becomes a request logged to the host, and only UpdateNormalizedValue
 * changes the stored value. Without one, sets apply at once. The table tests check index order,
 * identifier lookup, refusal of duplicates, and how registration with the host follows the
 * delegate.
 */
#include "FakeAaxHost.h"

#include "formats/aax/base/AAX_CBinaryDisplayDelegate.h"
#include "formats/aax/base/AAX_CBinaryTaperDelegate.h"
#include "formats/aax/base/AAX_CLinearTaperDelegate.h"
#include "formats/aax/base/AAX_CNumberDisplayDelegate.h"
#include "formats/aax/base/AAX_CParameter.h"
#include "formats/aax/base/AAX_CParameterTable.h"
#include "formats/aax/base/AAX_VAutomationDelegate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
using FloatParameter = AAX_CParameter<float>;
using BoolParameter = AAX_CParameter<bool>;

// Builds a float parameter whose linear taper maps normalized 0..1 onto minimum..maximum. With the
// default range of 0 to 1, normalized and real values are equal, which the tests below rely on.
std::unique_ptr<FloatParameter> makeFloat (const char* id = "0", float defaultValue = 0.0f, float minimum = 0.0f,
                                           float maximum = 1.0f)
{
    return std::make_unique<FloatParameter> (id, "Rate L", defaultValue, AAX_CLinearTaperDelegate<float, 0> (minimum, maximum),
                                             AAX_CNumberDisplayDelegate<float, 3u, 0u>(), true);
}

std::unique_ptr<BoolParameter> makeBypass()
{
    return std::make_unique<BoolParameter> ("MasterBypassID", "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                            AAX_CBinaryDisplayDelegate<bool> ("bypass", "on"), true);
}

// Reads the real value and fails the test if the parameter refuses a float. In that case -1 is
// returned, a value no taper used here can produce.
float valueOf (const AAX_IParameter& parameter)
{
    float value = -1.0f;
    EXPECT_TRUE (parameter.GetValueAsFloat (&value));
    return value;
}

// A parameter automated by the fake host through the library's automation wrapper.
struct AutomatedFixture
{
    // The delegate is set before the log is cleared, so each test's log holds only the calls that
    // test makes itself.
    AutomatedFixture()
    {
        parameter->SetAutomationDelegate (&automation);
        host.log.clear();
    }

    FakeAaxHost host;
    AAX_VAutomationDelegate automation { host.unknown() };
    // Starting at 0.5 means a set that is only requested leaves 0.5 visible.
    std::unique_ptr<FloatParameter> parameter = makeFloat ("0", 0.5f);
};
} // namespace

TEST (AaxParameter, StartsAtTheDefaultTheTaperHolds)
{
    const auto parameter = makeFloat ("0", 1.5f);
    // 1.5 lies outside 0..1, so the stored default is clamped to 1.0, which is normalized 1.0.
    EXPECT_EQ (valueOf (*parameter), 1.0f);
    EXPECT_EQ (parameter->GetNormalizedDefaultValue(), 1.0);
    EXPECT_EQ (parameter->GetNumberOfSteps(), 128u);
    EXPECT_EQ (parameter->GetType(), 1);
    EXPECT_EQ (parameter->GetOrientation(), 0);
    EXPECT_TRUE (parameter->Automatable());

    const FloatParameter longIdentifier (std::string (40, 'x').c_str(), "n", 0.0f, AAX_CLinearTaperDelegate<float, 0> (0, 1),
                                         AAX_CNumberDisplayDelegate<float, 3u, 0u>(), false);
    // A 40-character identifier keeps only its first 31 characters.
    EXPECT_EQ (std::string (longIdentifier.Identifier()), std::string (31, 'x'));

    const FloatParameter nullIdentifier (nullptr, "n", 0.0f, AAX_CLinearTaperDelegate<float, 0> (0, 1),
                                         AAX_CNumberDisplayDelegate<float, 3u, 0u>(), false);
    // A null identifier reads back as an empty text, not as null.
    EXPECT_STREQ (nullIdentifier.Identifier(), "");
}

TEST (AaxParameter, WithoutAutomationASetAppliesAtOnce)
{
    auto parameter = makeFloat();
    parameter->SetNormalizedValue (0.25);
    EXPECT_EQ (valueOf (*parameter), 0.25f);
    // With no delegate, an out-of-range normalized value is clamped: 7.0 gives the maximum, 1.0.
    parameter->SetNormalizedValue (7.0);
    EXPECT_EQ (valueOf (*parameter), 1.0f);
    EXPECT_TRUE (parameter->SetValueWithFloat (0.125f));
    EXPECT_EQ (valueOf (*parameter), 0.125f);
    EXPECT_TRUE (parameter->SetValueFromString ("0.75"));
    EXPECT_EQ (valueOf (*parameter), 0.75f);
    // The default here is 0, from makeFloat's default arguments.
    parameter->SetToDefaultValue();
    EXPECT_EQ (valueOf (*parameter), 0.0f);
}

TEST (AaxParameter, WithAutomationASetIsARequestTheHostAnswers)
{
    AutomatedFixture f;
    f.parameter->SetNormalizedValue (0.25);
    // The request for normalized 0.25 is wrapped by the same two calls that Touch and Release
    // make, as the end of this test shows.
    EXPECT_EQ (f.host.log.entries, (std::vector<std::string> {
        "automation.op7(\"0\")", "automation.op5(\"0\",0.25)", "automation.op8(\"0\")" }));
    EXPECT_EQ (valueOf (*f.parameter), 0.5f);   // until the host answers

    f.host.log.clear();
    // This stands for the host's answer: it stores the value and logs op6 with it.
    f.parameter->UpdateNormalizedValue (0.25);
    EXPECT_EQ (valueOf (*f.parameter), 0.25f);
    EXPECT_EQ (f.host.log.entries, std::vector<std::string> { "automation.op6(\"0\",0.25)" });

    // The same value again changes and posts nothing.
    f.host.log.clear();
    f.parameter->UpdateNormalizedValue (0.25);
    EXPECT_TRUE (f.host.log.entries.empty());

    // A host that answers every request: set, request, update, value.
    f.host.automation().onSetValueRequest = [&] (const std::string&, double normalized)
    {
        // Answering from inside the request makes SetValueWithFloat take effect before it returns,
        // because the callback runs during the set.
        f.parameter->UpdateNormalizedValue (normalized);
    };
    f.parameter->SetValueWithFloat (0.875f);
    EXPECT_EQ (valueOf (*f.parameter), 0.875f);

    f.host.log.clear();
    f.parameter->Touch();
    f.parameter->Release();
    EXPECT_EQ (f.host.log.entries, (std::vector<std::string> { "automation.op7(\"0\")", "automation.op8(\"0\")" }));
}

TEST (AaxParameter, NonFiniteValuesNeverArrive)
{
    AutomatedFixture f;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    // Each of these would otherwise go through the delegate or store a value; none of them logs or
    // changes anything.
    f.parameter->SetNormalizedValue (nan);
    f.parameter->SetNormalizedValue (-infinity);
    f.parameter->UpdateNormalizedValue (nan);
    f.parameter->UpdateNormalizedValue (infinity);
    f.parameter->SetNormalizedDefaultValue (nan);
    EXPECT_FALSE (f.parameter->SetValueWithFloat (std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE (f.parameter->SetValueWithFloat (std::numeric_limits<float>::infinity()));
    // 1e300 parses as a number but lies beyond float range, so the set is refused.
    EXPECT_FALSE (f.parameter->SetValueFromString ("1e300"));

    EXPECT_EQ (valueOf (*f.parameter), 0.5f);
    EXPECT_EQ (f.parameter->GetNormalizedDefaultValue(), 0.5);
    EXPECT_TRUE (f.host.log.entries.empty());

    // Without a delegate too.
    auto parameter = makeFloat ("1", 0.5f);
    parameter->SetNormalizedValue (nan);
    parameter->UpdateNormalizedValue (nan);
    EXPECT_EQ (valueOf (*parameter), 0.5f);
    // The step value still matches 0.5: 0.5 × 127 = 63.5, plus 0.5, truncated to 64.
    EXPECT_EQ (parameter->GetStepValue(), 64u);
}

TEST (AaxParameter, TaperChangesKeepPositionOrValue)
{
    AutomatedFixture f;
    const AAX_CLinearTaperDelegate<float, 0> wider (0.0f, 2.0f);

    // Keeping the real value: the request goes out, and the next update stores even an unchanged value.
    f.parameter->SetTaperDelegate (wider, true);
    // Keeping 0.5 on a 0..2 taper needs normalized 0.25, which is requested from the host and not
    // stored yet.
    EXPECT_EQ (f.host.log.entries, (std::vector<std::string> {
        "automation.op7(\"0\")", "automation.op5(\"0\",0.25)", "automation.op8(\"0\")" }));
    EXPECT_EQ (valueOf (*f.parameter), 0.5f);

    f.host.log.clear();
    f.parameter->UpdateNormalizedValue (0.25);
    EXPECT_EQ (f.host.log.entries, std::vector<std::string> { "automation.op6(\"0\",0.25)" });

    // Keeping the position: the real value follows the new taper.
    f.parameter->SetTaperDelegate (AAX_CLinearTaperDelegate<float, 0> (0.0f, 4.0f), false);
    // Keeping normalized 0.25 on a 0..4 taper gives the real value 0.25 × 4 = 1.0.
    EXPECT_EQ (valueOf (*f.parameter), 1.0f);

    // A taper of another value type is ignored.
    f.parameter->SetTaperDelegate (AAX_CBinaryTaperDelegate<bool>(), false);
    EXPECT_EQ (valueOf (*f.parameter), 1.0f);

    // A new display reports the present value.
    f.host.log.clear();
    // Changing the display logs op6 with the unchanged normalized 0.25.
    f.parameter->SetDisplayDelegate (AAX_CNumberDisplayDelegate<float, 1u, 0u>());
    EXPECT_EQ (f.host.log.entries, std::vector<std::string> { "automation.op6(\"0\",0.25)" });
    AAX_CString text;
    EXPECT_TRUE (f.parameter->GetValueString (&text));
    // The new display has one decimal place, so 1.0 prints as 1.0.
    EXPECT_EQ (text.StdString(), "1.0");
}

TEST (AaxParameter, Steps)
{
    auto parameter = makeFloat ("0", 0.5f);
    EXPECT_EQ (parameter->GetStepValue(), 64u);   // 63.5 + 0.5, truncated
    // 127 is the last of 128 steps and gives the maximum; 500 lies beyond it and clamps there.
    parameter->SetStepValue (127);
    EXPECT_EQ (valueOf (*parameter), 1.0f);
    parameter->SetStepValue (500);
    EXPECT_EQ (valueOf (*parameter), 1.0f);
    parameter->SetStepValue (0);
    EXPECT_EQ (valueOf (*parameter), 0.0f);

    // With one step, only step 0 exists, so asking for step 1 sets 0.0 and reads back as step 0.
    parameter->SetNumberOfSteps (1);
    parameter->SetStepValue (1);
    EXPECT_EQ (valueOf (*parameter), 0.0f);
    EXPECT_EQ (parameter->GetStepValue(), 0u);
}

TEST (AaxParameter, ShortenedNames)
{
    auto parameter = makeFloat();
    parameter->SetName ("Twelve chars");
    // With no shortened names, any length gets the full name, even a length shorter than it.
    EXPECT_EQ (parameter->ShortenedName (4).StdString(), "Twelve chars");   // none added yet

    parameter->AddShortenedName ("Tw");
    parameter->AddShortenedName ("Twelve");
    parameter->AddShortenedName ("Twelv");

    // Each length picks the longest shortened name that fits. 4 gives Tw, since Twelv has 5
    // characters. 1 fits none and still gets Tw, the shortest. 12 fits the 12-character full name,
    // and -1 also gives the full name.
    const struct
    {
        int length;
        const char* expected;
    } cases[] = {
        { 4, "Tw" }, { 1, "Tw" }, { 5, "Twelv" }, { 10, "Twelve" }, { 12, "Twelve chars" }, { -1, "Twelve chars" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parameter->ShortenedName (c.length).StdString(), c.expected) << c.length;

    parameter->AddShortenedName ("TWELVE");   // replaces the one of equal length
    EXPECT_EQ (parameter->ShortenedName (6).StdString(), "TWELVE");
    parameter->ClearShortenedNames();
    // Once the shortened names are cleared, the full name answers again.
    EXPECT_EQ (parameter->ShortenedName (6).StdString(), "Twelve chars");
}

TEST (AaxParameter, TextsAndValues)
{
    auto parameter = makeFloat();
    double normalized = -1.0;
    EXPECT_FALSE (parameter->GetNormalizedValueFromString ("2", &normalized));   // out of range, written all the same
    EXPECT_EQ (normalized, 1.0);
    EXPECT_TRUE (parameter->GetNormalizedValueFromString ("0.5", &normalized));
    EXPECT_EQ (normalized, 0.5);
    normalized = -1.0;
    EXPECT_FALSE (parameter->GetNormalizedValueFromString ("abc", &normalized));
    // Text with no number leaves the output untouched.
    EXPECT_EQ (normalized, -1.0);
    // A null output is refused.
    EXPECT_FALSE (parameter->GetNormalizedValueFromString ("0.5", nullptr));

    AAX_CString text;
    EXPECT_TRUE (parameter->GetStringFromNormalizedValue (0.5, &text));
    // The display's three decimals give 0.500; asking for length 3 below shortens it to 0.5.
    EXPECT_EQ (text.StdString(), "0.500");
    EXPECT_TRUE (parameter->GetStringFromNormalizedValueOfLength (0.5, 3, &text));
    EXPECT_EQ (text.StdString(), "0.5");
    EXPECT_FALSE (parameter->GetValueString (nullptr));

    // Only the parameter's own type answers.
    bool flag = false;
    acfSInt32 integer = 0;
    double real = 0;
    AAX_CString asText;
    EXPECT_FALSE (parameter->GetValueAsBool (&flag));
    EXPECT_FALSE (parameter->GetValueAsInt32 (&integer));
    EXPECT_FALSE (parameter->GetValueAsDouble (&real));
    EXPECT_FALSE (parameter->GetValueAsString (&asText));
    EXPECT_FALSE (parameter->SetValueWithBool (true));
    EXPECT_FALSE (parameter->SetValueWithInt32 (1));
    EXPECT_FALSE (parameter->SetValueWithDouble (1.0));
    EXPECT_FALSE (parameter->SetValueWithString (AAX_CString ("1")));
}

TEST (AaxParameter, BypassIsABooleanSwitch)
{
    FakeAaxHost host;
    AAX_VAutomationDelegate automation (host.unknown());
    auto bypass = makeBypass();
    bypass->SetAutomationDelegate (&automation);
    host.log.clear();

    float asFloat = 0;
    // The bypass refuses float get and set and answers as bool instead.
    EXPECT_FALSE (bypass->GetValueAsFloat (&asFloat));
    EXPECT_FALSE (bypass->SetValueWithFloat (1.0f));
    EXPECT_TRUE (bypass->SetValueWithBool (true));
    // entries[0] is the call that opens the request; the bool true goes out as normalized 1.
    EXPECT_EQ (host.log.entries[1], "automation.op5(\"MasterBypassID\",1)");

    bypass->UpdateNormalizedValue (1.0);
    bool on = false;
    EXPECT_TRUE (bypass->GetValueAsBool (&on));
    EXPECT_TRUE (on);

    AAX_CString text;
    bypass->GetValueString (&text);
    // The binary display maps true to on and false to bypass, so the text bypass parses to
    // normalized 0.
    EXPECT_EQ (text.StdString(), "on");
    double normalized = 0;
    EXPECT_TRUE (bypass->GetNormalizedValueFromString ("bypass", &normalized));
    EXPECT_EQ (normalized, 0.0);
}

TEST (AaxParameterTable, OrderLookupAndOwnership)
{
    FakeAaxHost host;
    AAX_VAutomationDelegate automation (host.unknown());
    AAX_CParameterTable table;
    table.SetAutomationDelegate (&automation);

    // The bypass goes in first, so the floats named 0..18 take indices 1..19.
    table.AddParameter (makeBypass().release());

    for (int i = 0; i < 19; ++i)
        table.AddParameter (makeFloat (std::to_string (i).c_str()).release());

    EXPECT_EQ (table.NumParameters(), 20);
    // Identifier 7 is the eighth float, at index 8; 19 was never added.
    EXPECT_EQ (table.GetParameterIndex ("7"), 8);
    EXPECT_EQ (table.GetParameterIndex ("MasterBypassID"), 0);
    EXPECT_EQ (table.GetParameterIndex ("19"), -1);
    EXPECT_EQ (table.GetParameterIndex (nullptr), -1);
    EXPECT_STREQ (table.GetParameterByIndex (19)->Identifier(), "18");
    EXPECT_EQ (table.GetParameterByIndex (20), nullptr);
    EXPECT_EQ (table.GetParameterByIndex (-1), nullptr);
    EXPECT_EQ (table.GetParameterByID ("7"), table.GetParameterByIndex (8));
    EXPECT_EQ (table.GetParameterByID (nullptr), nullptr);
    // Each added parameter is registered with the host through the table's delegate, 20 in all.
    EXPECT_EQ (host.automation().registered.size(), 20u);

    // A taken identifier is refused; the parameter stays the caller's.
    auto duplicate = makeFloat ("7");
    table.AddParameter (duplicate.get());
    table.AddParameter (nullptr);
    EXPECT_EQ (table.NumParameters(), 20);
    // Lookup still finds the first parameter with identifier 7, not the refused one, which the
    // unique_ptr deletes.
    EXPECT_NE (table.GetParameterByID ("7"), duplicate.get());

    // Parameters added before a delegate keep what they had.
    AAX_CParameterTable other;
    other.AddParameter (makeFloat ("a").release());
    other.SetAutomationDelegate (&automation);
    host.log.clear();
    // The set therefore applies at once and logs nothing.
    other.GetParameterByID ("a")->SetNormalizedValue (0.5);
    EXPECT_TRUE (host.log.entries.empty());

    // Removing them unregisters each from the host.
    table.RemoveAllParameters();
    EXPECT_EQ (table.NumParameters(), 0);
    EXPECT_EQ (table.GetParameterByID ("7"), nullptr);
    EXPECT_TRUE (host.automation().registered.empty());
}
