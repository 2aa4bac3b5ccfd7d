// The effect-parameters base, driven through the host's interface as a host
// drives it, with a small effect of its own and the recording host.

#include "FakeAaxHost.h"

#include "formats/aax/base/AAX_CBinaryDisplayDelegate.h"
#include "formats/aax/base/AAX_CBinaryTaperDelegate.h"
#include "formats/aax/base/AAX_CEffectParameters.h"
#include "formats/aax/base/AAX_CLinearTaperDelegate.h"
#include "formats/aax/base/AAX_CNumberDisplayDelegate.h"
#include "formats/aax/base/AAX_CPacketHandler.h"
#include "formats/aax/base/AAX_CParameter.h"
#include "formats/aax/base/AAX_VController.h"
#include "formats/aax/base/CACFUnknown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using FloatParameter = AAX_CParameter<float>;
using BoolParameter = AAX_CParameter<bool>;

// Identifier of the controls chunk, the only chunk the effect reports.
constexpr AAX_CTypeID elck = aaxFourCharCode ('e', 'l', 'c', 'k');
// An identifier the effect does not know; it draws wrongChunkID and compares as equal.
constexpr AAX_CTypeID juce = aaxFourCharCode ('j', 'u', 'c', 'e');

// Linear taper over 0..1, so the normalized and real values agree: a default of 0.5 reads 0.5 from
// both; the display shows 0.5 as "0.500".
FloatParameter* makeFloat (const char* id, const char* name, float defaultValue)
{
    return new FloatParameter (id, name, defaultValue, AAX_CLinearTaperDelegate<float, 0> (0.0f, 1.0f),
                               AAX_CNumberDisplayDelegate<float, 3u, 0u>(), true);
}

// Shows "bypass" for false and "on" for true, as the text tests read back.
BoolParameter* makeBool (const char* id, const char* name)
{
    return new BoolParameter (id, name, false, AAX_CBinaryTaperDelegate<bool>(),
                              AAX_CBinaryDisplayDelegate<bool> ("bypass", "on"), true);
}

// A parameter whose value is text: it answers only the text getter, so the
// controls chunk stores it as a text record, and its size follows the text.
class TextParameter final : public FloatParameter
{
public:
    // The last argument false is what GetParameterIsAutomatable reports for "2": 0.
    explicit TextParameter (const char* id)
        : FloatParameter (id, "Label", 0.0f, AAX_CLinearTaperDelegate<float, 0> (0.0f, 1.0f),
                          AAX_CNumberDisplayDelegate<float, 3u, 0u>(), false) {}

    // Refusing the float getter is what makes the chunk writer store this parameter as a string
    // record instead of a float64 one.
    bool GetValueAsFloat (float*) const override   { return false; }
    bool GetValueAsString (AAX_IString* out) const override
    {
        out->Set (text.CString());
        return true;
    }

    // Restoring a chunk comes back through here, so the restored text lands in the text member.
    bool SetValueWithString (const AAX_IString& newText) override
    {
        text = newText;
        return true;
    }

    // Two bytes to begin; growing it to "a longer text" changes the chunk size and so turns
    // GetChunk into chunkSizeChanged.
    AAX_CString text { "ab" };
};

// The effect under test: the master bypass, two float parameters and a text
// parameter; the bypass drives a packet on field 3 as the plug-in's does.
class TestEffect final : public AAX_CEffectParameters
{
public:
    // Runs after the four fixed parameters, so extras land at the end of the table and the fixed
    // indices stay put; empty by default.
    std::function<void (AAX_CParameterTable&)> addMore;
    // Returned from EffectInit; Initialize passes a failing code out unchanged.
    AAX_Result initResult = AAXResult::success;
    // When set, the destructor writes true through it, letting a test see that the last Release
    // destroyed the object.
    bool* destroyed = nullptr;

    ~TestEffect() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    // Table order fixes the indices: bypass 0, "0" 1, "1" 2, "2" 3; GetParameterIndex("1") gives 2
    // and GetParameterIDFromIndex(1) gives "0".
    AAX_Result EffectInit() override
    {
        auto& table = GetParameterTable();
        table.AddParameter (makeBool (masterBypassID, "Master Bypass"));
        table.AddParameter (makeFloat ("0", "Feedback L", 0.5f));
        // Lines of the name are split by newlines; GetParameterName returns the whole text and
        // GetParameterNameOfLength picks the longest line that fits.
        table.AddParameter (makeFloat ("1", "Depth L\nDpth\nD", 0.25f));
        table.AddParameter (new TextParameter ("2"));

        if (addMore)
            addMore (table);

        // The bypass drives field 3 with a single-value packet; after an update to 1.0 it goes out
        // as the eight bytes 1,0,0,0,0,0,0,0.
        GetPacketDispatcher().RegisterPacket (masterBypassID, 3,
            AAX_CPacketHandler<AAX_CPacketDispatcher> (&GetPacketDispatcher(), &AAX_CPacketDispatcher::GenerateSingleValuePacket));
        // Returned only after the table and the packet are set up, so a failing code still leaves
        // every parameter in place; the failing-init test finds all four in the chunk.
        return initResult;
    }

    // Reaches a parameter object directly, past the host interface.
    AAX_IParameter* parameter (const char* id) { return GetParameterTable().GetParameterByID (id); }
};

// One counted instance on a recording host that answers every set request
// at once, as a host does (later, but the order is the same).
struct Instance
{
    Instance()
    {
        effect = new TestEffect();
        effect->AddRef();
        // Each automation set request from the host comes back at once as an
        // UpdateParameterNormalizedValue, the call that stores a value and counts a change.
        host.automation().onSetValueRequest = [this] (const std::string& id, double value)
        {
            // With answerRequests false a set stays a request and the stored value is left where
            // it was.
            if (answerRequests)
                effect->UpdateParameterNormalizedValue (id.c_str(), value, 0);
        };
    }

    ~Instance()
    {
        if (effect != nullptr)
        {
            // Uninitialize before Release, the order a host keeps.
            effect->Uninitialize();
            effect->Release();
        }
    }

    // Tests may call this twice on one instance.
    AAX_Result initialise()   { return effect->Initialize (host.unknown()); }

    float valueOf (const char* id)
    {
        // Preset to -1 so a refused float getter fails the expectation, with the identifier in the
        // message.
        float value = -1.0f;
        EXPECT_TRUE (effect->parameter (id)->GetValueAsFloat (&value)) << id;
        return value;
    }

    // The controls chunk as the host takes it: size, then the record.
    std::vector<char> takeChunk()
    {
        // GetChunkSize must come first: GetChunk checks against the size it reported.
        acfUInt32 size = 0;
        EXPECT_EQ (effect->GetChunkSize (elck, &size), AAXResult::success);
        // Header plus the reported size, filled with a fixed non-zero byte so nothing rests on a
        // zeroed buffer.
        std::vector<char> record (AAX_chunkHeaderSize + size, '\x55');
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (record.data());
        // The host sets the chunk identifier in the header before asking for the chunk.
        chunk->chunkID = elck;
        EXPECT_EQ (effect->GetChunk (elck, chunk), AAXResult::success);
        return record;
    }

    FakeAaxHost host;
    TestEffect* effect = nullptr;
    bool answerRequests = true;
};

const AAX_SPlugInChunk* asChunk (const std::vector<char>& record)
{
    return reinterpret_cast<const AAX_SPlugInChunk*> (record.data());
}
} // namespace

//==============================================================================
TEST (AaxEffectParameters, InitializeMakesTheParametersAndKeepsTheBypassOutOfTheChunk)
{
    Instance instance;
    EXPECT_EQ (instance.initialise(), AAXResult::success);

    acfSInt32 count = 0;
    EXPECT_EQ (instance.effect->GetNumberOfParameters (&count), AAXResult::success);
    EXPECT_EQ (count, 4);
    EXPECT_EQ (instance.host.automation().registered, (std::set<std::string> { "MasterBypassID", "0", "1", "2" }));
    EXPECT_NE (instance.effect->Controller(), nullptr);
    EXPECT_NE (instance.effect->Transport(), nullptr);

    AAX_CString bypass;
    EXPECT_EQ (instance.effect->GetMasterBypassParameter (&bypass), AAXResult::success);
    EXPECT_EQ (bypass, AAX_CString ("MasterBypassID"));

    // The chunk holds the three others, by identifier, in table order.
    instance.effect->BuildControlsChunk();
    const auto record = instance.takeChunk();
    AAX_CChunkDataParser parser;
    ASSERT_TRUE (parser.LoadChunk (asChunk (record), record.size()));
    // Three records: after a successful init the bypass is left out.
    ASSERT_EQ (parser.GetRecords().size(), 3u);
    EXPECT_EQ (parser.GetRecords()[0].name, AAX_CString ("0"));
    // Float parameters are stored as float64 records; the text parameter "2", refusing the float
    // getter, as a string record.
    EXPECT_EQ (parser.GetRecords()[0].type, AAX_CChunkDataParser::float64Type);
    EXPECT_EQ (parser.GetRecords()[2].type, AAX_CChunkDataParser::stringType);
    EXPECT_EQ (std::string (asChunk (record)->name), "Complete Controls State");
    // Every chunk written carries version -1.
    EXPECT_EQ (asChunk (record)->version, -1);

    // Uninitialize: every parameter unregisters, every host object is given back.
    EXPECT_EQ (instance.effect->Uninitialize(), AAXResult::success);
    EXPECT_TRUE (instance.host.automation().registered.empty());
    EXPECT_EQ (instance.effect->Controller(), nullptr);
    // No host object is still held after Uninitialize.
    EXPECT_EQ (instance.host.outstandingReferences(), 0);
    EXPECT_EQ (instance.effect->GetNumberOfParameters (&count), AAXResult::success);
    // Uninitialize also empties the table, so the count is 0.
    EXPECT_EQ (count, 0);
}

TEST (AaxEffectParameters, AFailingEffectInitStopsInitializeWithItsCode)
{
    Instance instance;
    // Any failing code is passed straight out of Initialize.
    instance.effect->initResult = -1234;
    EXPECT_EQ (instance.initialise(), -1234);

    // The bypass was never excluded: it is in the chunk with the others.
    instance.effect->BuildControlsChunk();
    const auto record = instance.takeChunk();
    AAX_CChunkDataParser parser;
    parser.LoadChunk (asChunk (record), record.size());
    // Four records: the bypass is excluded only after a successful EffectInit.
    EXPECT_EQ (parser.GetRecords().size(), 4u);
}

TEST (AaxEffectParameters, ASecondInitializeLeavesNoParameterOnAGoneDelegate)
{
    Instance instance;
    ASSERT_EQ (instance.initialise(), AAXResult::success);
    // A second Initialize rebuilds the table and takes the host objects again.
    ASSERT_EQ (instance.initialise(), AAXResult::success);

    // Sets still reach the host, and the host still holds one of each service.
    instance.host.log.clear();
    // The set still reaches the host's automation, whose answer stores 0.75.
    EXPECT_EQ (instance.effect->SetParameterNormalizedValue ("0", 0.75), AAXResult::success);
    EXPECT_EQ (instance.valueOf ("0"), 0.75f);
    EXPECT_EQ (instance.host.controller().references(), 2);   // first and second version
    // Automation is held once even after two Initialize calls.
    EXPECT_EQ (instance.host.automation().references(), 1);
}

TEST (AaxEffectParameters, AReleaseWithoutUninitializeGivesEverythingBack)
{
    bool destroyed = false;
    // Baseline of live counted objects.
    const auto alive = CACFUnknown::GetActiveObjectCount();
    FakeAaxHost host;

    auto* effect = new TestEffect();
    effect->destroyed = &destroyed;
    effect->AddRef();
    ASSERT_EQ (effect->Initialize (host.unknown()), AAXResult::success);
    // The initialised effect is one more live object.
    EXPECT_EQ (CACFUnknown::GetActiveObjectCount(), alive + 1);

    // The last Release destroys the effect without an Uninitialize; the destruction itself
    // unregisters every parameter and gives back every host reference.
    EXPECT_EQ (effect->Release(), 0u);
    EXPECT_TRUE (destroyed);
    EXPECT_TRUE (host.automation().registered.empty());
    EXPECT_EQ (host.outstandingReferences(), 0);
    EXPECT_EQ (CACFUnknown::GetActiveObjectCount(), alive);
}

TEST (AaxEffectParameters, AnswersBothVersionsOfItsInterface)
{
    Instance instance;

    // Both versions answer the same V2 pointer, each with a reference taken, hence the Release.
    for (const auto& id : { ACFIdentifiers::effectParameters, ACFIdentifiers::effectParametersV2 })
    {
        void* found = nullptr;
        EXPECT_EQ (instance.effect->QueryInterface (id, &found), AAXResult::success);
        EXPECT_EQ (found, static_cast<AAX_IACFEffectParameters_V2*> (instance.effect));
        static_cast<IACFUnknown*> (found)->Release();
    }

    // Preset non-null to show that a refused query writes null.
    void* found = &instance;
    EXPECT_EQ (instance.effect->QueryInterface (ACFIdentifiers::effectGUI, &found), AAXResult::noInterface);
    EXPECT_EQ (found, nullptr);
}

//==============================================================================
TEST (AaxEffectParameters, UnknownIdentifiersAnswerTheirCodeAndLeaveOutputsAlone)
{
    Instance instance;
    ASSERT_EQ (instance.initialise(), AAXResult::success);
    auto& effect = *instance.effect;

    // An unknown identifier, an empty one and a null pointer are all treated as unknown.
    for (const char* id : { "unknown", "", static_cast<const char*> (nullptr) })
    {
        const std::string what = id != nullptr ? id : "null";
        double real = 42.0;
        acfSInt32 integer = 42;
        AAX_CBoolean flag = 1;
        AAX_CString text ("untouched");
        // A non-null dummy address, never dereferenced, so the write of null by GetParameter
        // shows.
        AAX_IParameter* parameter = reinterpret_cast<AAX_IParameter*> (&instance);

        EXPECT_EQ (effect.GetParameterNumberOfSteps (id, &integer), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.GetParameterDefaultNormalizedValue (id, &real), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.GetParameterType (id, &integer), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.GetParameterOrientation (id, &integer), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.GetParameterNormalizedValue (id, &real), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.GetParameterValueFromString (id, &real, AAX_CString ("0.5")), AAXResult::unknownParameter);
        EXPECT_EQ (effect.GetParameterStringFromValue (id, 0.5, &text, 8), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.GetParameterString (id, &text, 8), AAXResult::unknownParameter) << what;
        // Every getter above refused without touching its output.
        EXPECT_EQ (real, 42.0);
        EXPECT_EQ (integer, 42);
        EXPECT_EQ (text, AAX_CString ("untouched"));

        // The setters and gesture calls refuse the same identifiers with the same code.
        EXPECT_EQ (effect.SetParameterDefaultNormalizedValue (id, 0.5), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.SetParameterNormalizedValue (id, 0.5), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.SetParameterNormalizedRelative (id, 0.5), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.UpdateParameterNormalizedValue (id, 0.5, 0), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.UpdateParameterNormalizedRelative (id, 0.5), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.TouchParameter (id), AAXResult::unknownParameter) << what;
        EXPECT_EQ (effect.ReleaseParameter (id), AAXResult::unknownParameter) << what;

        // These write their documented answer even for an unknown identifier.
        EXPECT_EQ (effect.GetParameterIsAutomatable (id, &flag), AAXResult::unknownParameter) << what;
        EXPECT_EQ (flag, 0);
        EXPECT_EQ (effect.GetParameter (id, &parameter), AAXResult::unknownParameter) << what;
        EXPECT_EQ (parameter, nullptr);
        EXPECT_EQ (effect.GetParameterIndex (id, &integer), AAXResult::unknownParameter) << what;
        EXPECT_EQ (integer, -1);
        // Unlike the others, the name getters answer success with empty text for an unknown
        // identifier.
        EXPECT_EQ (effect.GetParameterName (id, &text), AAXResult::success) << what;
        EXPECT_EQ (text, AAX_CString (""));
        text = "untouched";
        EXPECT_EQ (effect.GetParameterNameOfLength (id, &text, 8), AAXResult::success) << what;
        EXPECT_EQ (text, AAX_CString (""));
    }

    AAX_CString text ("untouched");
    // Index 4 equals the count, one past the end: refused, and the text is emptied.
    EXPECT_EQ (effect.GetParameterIDFromIndex (4, &text), AAXResult::unknownParameter);
    EXPECT_EQ (text, AAX_CString (""));
    // A negative index is refused too.
    EXPECT_EQ (effect.GetParameterIDFromIndex (-1, &text), AAXResult::unknownParameter);
    // Index 1 is "0" because the bypass sits at index 0.
    EXPECT_EQ (effect.GetParameterIDFromIndex (1, &text), AAXResult::success);
    EXPECT_EQ (text, AAX_CString ("0"));

    // The changes counted only the host's updates that found their parameter.
    acfSInt32 changes = -1;
    EXPECT_EQ (effect.GetNumberOfChanges (&changes), AAXResult::success);
    // Zero, since every update above failed to find its parameter.
    EXPECT_EQ (changes, 0);
}

TEST (AaxEffectParameters, NullOutputsAreRefusedWithoutAWrite)
{
    Instance instance;
    ASSERT_EQ (instance.initialise(), AAXResult::success);
    auto& effect = *instance.effect;
    constexpr AAX_Result missing = AAXResult::hostObjectMissing;
    constexpr AAX_Result noText = AAXResult::textNotAccepted;

    EXPECT_EQ (effect.GetNumberOfParameters (nullptr), missing);
    // Text outputs are refused with textNotAccepted, number and pointer outputs with
    // hostObjectMissing.
    EXPECT_EQ (effect.GetMasterBypassParameter (nullptr), noText);
    EXPECT_EQ (effect.GetParameterIsAutomatable ("0", nullptr), missing);
    EXPECT_EQ (effect.GetParameterNumberOfSteps ("0", nullptr), missing);
    EXPECT_EQ (effect.GetParameterName ("0", nullptr), noText);
    EXPECT_EQ (effect.GetParameterNameOfLength ("0", nullptr, 8), noText);
    EXPECT_EQ (effect.GetParameterDefaultNormalizedValue ("0", nullptr), missing);
    EXPECT_EQ (effect.GetParameterType ("0", nullptr), missing);
    EXPECT_EQ (effect.GetParameterOrientation ("0", nullptr), missing);
    EXPECT_EQ (effect.GetParameter ("0", nullptr), missing);
    EXPECT_EQ (effect.GetParameterIndex ("0", nullptr), missing);
    EXPECT_EQ (effect.GetParameterIDFromIndex (0, nullptr), noText);
    // GetParameterValueInfo answers notSupported whatever it is given.
    EXPECT_EQ (effect.GetParameterValueInfo ("0", 0, nullptr), AAXResult::notSupported);
    EXPECT_EQ (effect.GetParameterValueFromString ("0", nullptr, AAX_CString ("0.5")), missing);
    EXPECT_EQ (effect.GetParameterStringFromValue ("0", 0.5, nullptr, 8), noText);
    EXPECT_EQ (effect.GetParameterString ("0", nullptr, 8), noText);
    EXPECT_EQ (effect.GetParameterNormalizedValue ("0", nullptr), missing);
    EXPECT_EQ (effect.GetNumberOfChunks (nullptr), missing);
    EXPECT_EQ (effect.GetChunkIDFromIndex (0, nullptr), missing);
    EXPECT_EQ (effect.GetChunkSize (elck, nullptr), missing);
    EXPECT_EQ (effect.GetChunk (elck, nullptr), missing);
    EXPECT_EQ (effect.SetChunk (elck, nullptr), AAXResult::success);   // nothing to load: nothing changes
    EXPECT_EQ (effect.CompareActiveChunk (nullptr, nullptr), missing);
    EXPECT_EQ (effect.GetNumberOfChanges (nullptr), missing);
    // A null field with a size still answers success.
    EXPECT_EQ (effect.ResetFieldData (4, nullptr, 8), AAXResult::success);
    EXPECT_EQ (effect.NotificationReceived (aaxFourCharCode ('A', 'S', 'P', 'v'), nullptr, 4), AAXResult::success);
    // Op42 with null arguments answers success.
    EXPECT_EQ (effect.Op42 (0, 0, nullptr, nullptr), AAXResult::success);
    // None of the calls above changed parameter "0" from its default.
    EXPECT_EQ (instance.valueOf ("0"), 0.5f);
}

//==============================================================================
TEST (AaxEffectParameters, ASetIsARequestTheHostAnswersWithAnUpdate)
{
    Instance instance;
    // The host will not answer requests, so a set alone can be seen to store nothing.
    instance.answerRequests = false;
    ASSERT_EQ (instance.initialise(), AAXResult::success);
    auto& effect = *instance.effect;
    // Only this test's host traffic and packets are left to check.
    instance.host.log.clear();
    instance.host.controller().packets.clear();

    EXPECT_EQ (effect.SetParameterNormalizedValue ("0", 0.25), AAXResult::success);
    // One set becomes three automation calls for "0", in this order: op7, op5 with the value, op8.
    EXPECT_EQ (instance.host.log.callsTo ("automation"),
               (std::vector<std::string> { "automation.op7(\"0\")", "automation.op5(\"0\",0.25)", "automation.op8(\"0\")" }));

    double value = 0.0;
    EXPECT_EQ (effect.GetParameterNormalizedValue ("0", &value), AAXResult::success);
    // Still the default 0.5: the set was only a request.
    EXPECT_EQ (value, 0.5);

    // The host's answer stores it and counts one change.
    EXPECT_EQ (effect.UpdateParameterNormalizedValue ("0", 0.25, 0), AAXResult::success);
    EXPECT_EQ (effect.GetParameterNormalizedValue ("0", &value), AAXResult::success);
    EXPECT_EQ (value, 0.25);

    // The bypass's packet is marked by its update and goes out once.
    EXPECT_EQ (effect.GenerateCoefficients(), AAXResult::success);   // new packets go out at first
    // The update marks the bypass packet for sending.
    EXPECT_EQ (effect.UpdateParameterNormalizedValue ("MasterBypassID", 1.0, 0), AAXResult::success);
    EXPECT_EQ (effect.GenerateCoefficients(), AAXResult::success);
    // Nothing is marked any more, so this call sends nothing and the total stays at two.
    EXPECT_EQ (effect.GenerateCoefficients(), AAXResult::success);

    const auto& packets = instance.host.controller().packets;
    ASSERT_EQ (packets.size(), 2u);
    EXPECT_EQ (packets[1].field, 3);
    // Bypass on goes out on field 3 as eight bytes, 1 followed by seven zeros.
    EXPECT_EQ (packets[1].bytes, (std::vector<unsigned char> { 1, 0, 0, 0, 0, 0, 0, 0 }));

    acfSInt32 changes = 0;
    effect.GetNumberOfChanges (&changes);
    // Two changes were counted: the update of "0" and the update of the bypass.
    EXPECT_EQ (changes, 2);
}

TEST (AaxEffectParameters, RelativeChangesStayWithinTheRange)
{
    Instance instance;
    ASSERT_EQ (instance.initialise(), AAXResult::success);
    auto& effect = *instance.effect;

    struct Case { double start, delta, expected; bool update; };
    // Relative moves clamp to 0..1: 0.9 + 0.3 gives 1.0, 0.9 - 2.0 gives 0.0, 0.5 + 0.125 gives
    // 0.625 exactly; the last two cases use the host's update path.
    const Case cases[] = { { 0.9, 0.3, 1.0, false }, { 0.9, -2.0, 0.0, false }, { 0.5, 0.125, 0.625, false },
                           { 0.9, 0.3, 1.0, true }, { 0.1, -0.3, 0.0, true } };

    for (const auto& c : cases)
    {
        // Each case first places the value through the host's update.
        effect.UpdateParameterNormalizedValue ("1", c.start, 0);
        EXPECT_EQ (c.update ? effect.UpdateParameterNormalizedRelative ("1", c.delta)
                            : effect.SetParameterNormalizedRelative ("1", c.delta),
                   AAXResult::success);

        double value = -1.0;
        effect.GetParameterNormalizedValue ("1", &value);
        EXPECT_DOUBLE_EQ (value, c.expected) << c.start << " + " << c.delta;
    }

    // A value that is not a number reaches nothing.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();

    for (double bad : { notANumber, std::numeric_limits<double>::infinity() })
    {
        // NaN and infinity answer success but store nothing; the value stays 0.0, where the last
        // case above left it (0.1 - 0.3 clamped).
        EXPECT_EQ (effect.SetParameterNormalizedValue ("1", bad), AAXResult::success);
        EXPECT_EQ (effect.UpdateParameterNormalizedValue ("1", bad, 0), AAXResult::success);
        EXPECT_EQ (instance.valueOf ("1"), 0.0f);
    }

    // A NaN delta leaves the value alone on both relative paths.
    EXPECT_EQ (effect.SetParameterNormalizedRelative ("1", notANumber), AAXResult::success);
    EXPECT_EQ (effect.UpdateParameterNormalizedRelative ("1", notANumber), AAXResult::success);
    EXPECT_EQ (instance.valueOf ("1"), 0.0f);
}

TEST (AaxEffectParameters, NamesOfALengthTakeTheLongestLineThatFits)
{
    Instance instance;
    instance.effect->addMore = [] (AAX_CParameterTable& table)
    {
        // Exactly ten bytes, so a length of 10 keeps the whole name.
        table.AddParameter (makeFloat ("ten", "Ten Bytes!", 0.0f));
        auto* shortened = makeFloat ("short", "Feedback Left", 0.0f);
        // Shortened names give the length lookup shorter choices: 6 and 2 bytes against the full
        // 13.
        shortened->AddShortenedName ("Fdbk L");
        shortened->AddShortenedName ("FL");
        table.AddParameter (shortened);
        table.AddParameter (makeFloat ("phase", "Phase \xc2\xb0", 0.0f));   // the degree sign takes two bytes
    };
    ASSERT_EQ (instance.initialise(), AAXResult::success);

    struct Case { const char* id; acfSInt32 length; const char* expected; };
    // Lengths count bytes: "Ten Bytes!" cut to 4 is "Ten "; zero or a negative length gives empty
    // text.
    const Case cases[] = {
        { "ten", 20, "Ten Bytes!" }, { "ten", 10, "Ten Bytes!" }, { "ten", 4, "Ten " }, { "ten", 0, "" }, { "ten", -3, "" },
        { "1", 20, "Depth L" },      // lines of a name: the longest that fits
        { "1", 5, "Dpth" }, { "1", 2, "D" }, { "1", 0, "" },
        { "short", 13, "Feedback Left" }, { "short", 8, "Fdbk L" }, { "short", 3, "FL" }, { "short", 1, "F" },
        { "phase", 8, "Phase \xc2\xb0" }, { "phase", 7, "Phase " },   // never half a character
    };

    for (const auto& c : cases)
    {
        AAX_CString name ("untouched");
        EXPECT_EQ (instance.effect->GetParameterNameOfLength (c.id, &name, c.length), AAXResult::success);
        EXPECT_EQ (std::string (name.CString()), c.expected) << c.id << " in " << c.length;
    }

    AAX_CString name;
    EXPECT_EQ (instance.effect->GetParameterName ("1", &name), AAXResult::success);
    // The plain name getter returns all lines with their newlines.
    EXPECT_EQ (name, AAX_CString ("Depth L\nDpth\nD"));
}

TEST (AaxEffectParameters, TextsConvertThroughTheParameter)
{
    Instance instance;
    ASSERT_EQ (instance.initialise(), AAXResult::success);
    auto& effect = *instance.effect;

    double value = -1.0;
    // The parameter parses the text; on the linear 0..1 taper 0.75 is also the normalized value.
    EXPECT_EQ (effect.GetParameterValueFromString ("0", &value, AAX_CString ("0.75")), AAXResult::success);
    EXPECT_EQ (value, 0.75);

    // Out of range or no number: refused, the output as it was.
    value = -1.0;
    // "2" lies above the range and "abc" is no number; both are refused and the output keeps its
    // -1.
    EXPECT_EQ (effect.GetParameterValueFromString ("0", &value, AAX_CString ("2")), AAXResult::textNotAccepted);
    EXPECT_EQ (effect.GetParameterValueFromString ("0", &value, AAX_CString ("abc")), AAXResult::textNotAccepted);
    EXPECT_EQ (value, -1.0);

    AAX_CString text;
    // Three decimals: 0.5 shows as "0.500", which fits in 8.
    EXPECT_EQ (effect.GetParameterStringFromValue ("0", 0.5, &text, 8), AAXResult::success);
    EXPECT_EQ (text, AAX_CString ("0.500"));
    // In 3 bytes it is cut to "0.5".
    EXPECT_EQ (effect.GetParameterStringFromValue ("0", 0.5, &text, 3), AAXResult::success);
    EXPECT_EQ (text, AAX_CString ("0.5"));
    // GetParameterString uses the current value: the bypass is off, so "bypass".
    EXPECT_EQ (effect.GetParameterString ("MasterBypassID", &text, 8), AAXResult::success);
    EXPECT_EQ (text, AAX_CString ("bypass"));

    // The on/off texts come whole from their display: the host still gets no more than it asked for.
    EXPECT_EQ (effect.GetParameterString ("MasterBypassID", &text, 2), AAXResult::success);
    EXPECT_EQ (text, AAX_CString ("by"));
    // Value 1.0 shows "on", cut to one byte.
    EXPECT_EQ (effect.GetParameterStringFromValue ("MasterBypassID", 1.0, &text, 1), AAXResult::success);
    EXPECT_EQ (text, AAX_CString ("o"));
    // The current 0.5 shows "0.500", cut to four bytes.
    EXPECT_EQ (effect.GetParameterString ("0", &text, 4), AAXResult::success);
    EXPECT_EQ (text, AAX_CString ("0.50"));

    AAX_CBoolean automatable = 0;
    EXPECT_EQ (effect.GetParameterIsAutomatable ("2", &automatable), AAXResult::success);
    EXPECT_EQ (automatable, 0);
    acfSInt32 steps = 0;
    EXPECT_EQ (effect.GetParameterNumberOfSteps ("0", &steps), AAXResult::success);
    // 128 steps for the float parameter made by makeFloat.
    EXPECT_EQ (steps, 128);
    double normalizedDefault = 0;
    EXPECT_EQ (effect.GetParameterDefaultNormalizedValue ("1", &normalizedDefault), AAXResult::success);
    // The 0.25 default of "1" comes back as its normalized default.
    EXPECT_EQ (normalizedDefault, 0.25);
    acfSInt32 index = 0;
    EXPECT_EQ (effect.GetParameterIndex ("1", &index), AAXResult::success);
    // Index 2: bypass 0, "0" 1, "1" 2.
    EXPECT_EQ (index, 2);
    acfSInt32 info = 7;
    EXPECT_EQ (effect.GetParameterValueInfo ("0", 1, &info), AAXResult::notSupported);
    // Even while answering notSupported, the info output is written as 0.
    EXPECT_EQ (info, 0);
}

TEST (AaxEffectParameters, ANegativeStepCountIsReportedNotPassedOn)
{
    Instance instance;
    instance.effect->addMore = [] (AAX_CParameterTable& table)
    {
        auto* huge = makeFloat ("huge", "Huge", 0.0f);
        // 0x80000000 does not fit in a signed 32-bit count, so the answer is negativeStepCount and
        // the output keeps its 9.
        huge->SetNumberOfSteps (0x80000000u);
        table.AddParameter (huge);
    };
    ASSERT_EQ (instance.initialise(), AAXResult::success);

    acfSInt32 steps = 9;
    EXPECT_EQ (instance.effect->GetParameterNumberOfSteps ("huge", &steps), AAXResult::negativeStepCount);
    EXPECT_EQ (steps, 9);
}

TEST (AaxEffectParameters, ThePreviewNotificationDrivesOnlyAPreviewParameter)
{
    // Once without and once with a parameter named "PreviewID".
    for (bool withPreview : { false, true })
    {
        Instance instance;

        if (withPreview)
            instance.effect->addMore = [] (AAX_CParameterTable& table) { table.AddParameter (makeBool ("PreviewID", "Preview")); };

        ASSERT_EQ (instance.initialise(), AAXResult::success);
        instance.host.log.clear();

        const acfSInt32 on = 1;
        // The flag 1 in four bytes switches the preview on.
        EXPECT_EQ (instance.effect->NotificationReceived (aaxFourCharCode ('A', 'S', 'P', 'v'), &on, sizeof (on)),
                   AAXResult::success);
        EXPECT_EQ (instance.effect->NotificationReceived (aaxFourCharCode ('A', 'S', 'P', 'v'), &on, 2),
                   AAXResult::success);   // too short to hold the flag
        // Any other notification is ignored with success.
        EXPECT_EQ (instance.effect->NotificationReceived (aaxFourCharCode ('x', 'y', 'z', 'w'), &on, sizeof (on)),
                   AAXResult::success);

        if (withPreview)
        {
            bool previewing = false;
            EXPECT_TRUE (instance.effect->parameter ("PreviewID")->GetValueAsBool (&previewing));
            EXPECT_TRUE (previewing);

            const auto calls = instance.host.log.callsTo ("automation");
            // Only the first notification set the parameter: exactly one automation op5 for
            // PreviewID with 1.
            EXPECT_EQ (std::count (calls.begin(), calls.end(), "automation.op5(\"PreviewID\",1)"), 1);
        }
        else
        {
            // Without a preview parameter the notifications make no host call at all.
            EXPECT_TRUE (instance.host.log.entries.empty());
        }
    }
}

TEST (AaxEffectParameters, TheHostsFurtherEntriesAnswerTheirConstants)
{
    Instance instance;
    auto& effect = *instance.effect;
    // Preset so the write of 0 by Op42 shows.
    acfUInt32 out = 77;

    // These entries answer fixed results: Op41 and Op45 notSupported, the rest success.
    EXPECT_EQ (effect.Op40 (nullptr), AAXResult::success);
    EXPECT_EQ (effect.Op41 (nullptr), AAXResult::notSupported);
    EXPECT_EQ (effect.Op42 (1, 2, nullptr, &out), AAXResult::success);
    EXPECT_EQ (out, 0u);
    EXPECT_EQ (effect.Op43 (nullptr), AAXResult::success);
    EXPECT_EQ (effect.Op44 (nullptr), AAXResult::success);
    EXPECT_EQ (effect.Op45 (nullptr), AAXResult::notSupported);
    EXPECT_EQ (effect.Op46 (nullptr), AAXResult::success);
    EXPECT_EQ (effect.Op47 (nullptr), AAXResult::success);
    EXPECT_EQ (effect.UpdateParameterTouch ("0", 1), AAXResult::success);

    unsigned char field[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    // Exactly the given size, 6 bytes, is zeroed; bytes 7 and 8 stay as they were.
    EXPECT_EQ (effect.ResetFieldData (4, field, 6), AAXResult::success);
    EXPECT_EQ (std::vector<unsigned char> (field, field + 8), (std::vector<unsigned char> { 0, 0, 0, 0, 0, 0, 7, 8 }));
}

//==============================================================================
TEST (AaxEffectParameters, TheControlsChunkIsTheOnlyOne)
{
    Instance instance;
    ASSERT_EQ (instance.initialise(), AAXResult::success);
    auto& effect = *instance.effect;

    acfSInt32 count = 0;
    EXPECT_EQ (effect.GetNumberOfChunks (&count), AAXResult::success);
    // The controls chunk is the only one.
    EXPECT_EQ (count, 1);

    AAX_CTypeID id = 1;
    EXPECT_EQ (effect.GetChunkIDFromIndex (0, &id), AAXResult::success);
    EXPECT_EQ (id, elck);
    // Index 1 is past the end: chunkIndexOutOfRange, and the identifier is written 0.
    EXPECT_EQ (effect.GetChunkIDFromIndex (1, &id), AAXResult::chunkIndexOutOfRange);
    EXPECT_EQ (id, 0u);

    acfUInt32 size = 5;
    EXPECT_EQ (effect.GetChunkSize (juce, &size), AAXResult::wrongChunkID);
    // A foreign identifier zeroes the size output as it refuses.
    EXPECT_EQ (size, 0u);

    std::vector<char> record (256);
    EXPECT_EQ (effect.GetChunk (juce, reinterpret_cast<AAX_SPlugInChunk*> (record.data())), AAXResult::wrongChunkID);
    // Getting and setting both refuse a foreign identifier.
    EXPECT_EQ (effect.SetChunk (juce, reinterpret_cast<AAX_SPlugInChunk*> (record.data())), AAXResult::wrongChunkID);
}

TEST (AaxEffectParameters, AChunkNeedsItsSizeAskedFirstAndUnchanged)
{
    Instance instance;
    ASSERT_EQ (instance.initialise(), AAXResult::success);
    auto& effect = *instance.effect;

    std::vector<char> record (1024);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (record.data());
    // Without a size asked first, GetChunk answers chunkSizeChanged and writes no chunk.
    EXPECT_EQ (effect.GetChunk (elck, chunk), AAXResult::chunkSizeChanged);

    acfUInt32 size = 0;
    EXPECT_EQ (effect.GetChunkSize (elck, &size), AAXResult::success);

    // A float value changing keeps the size; the text growing does not.
    effect.UpdateParameterNormalizedValue ("0", 0.125, 0);
    EXPECT_EQ (effect.GetChunk (elck, chunk), AAXResult::success);
    // The header's dataSize equals the size GetChunkSize reported.
    EXPECT_EQ ((acfUInt32) chunk->dataSize, size);

    static_cast<TextParameter*> (instance.effect->parameter ("2"))->text = "a longer text";
    // Text growing from 2 to 13 bytes changes the size, so GetChunk refuses until the size is
    // asked again.
    EXPECT_EQ (effect.GetChunk (elck, chunk), AAXResult::chunkSizeChanged);
}

TEST (AaxEffectParameters, AChunkRestoresEveryValueButTheBypass)
{
    Instance source;
    ASSERT_EQ (source.initialise(), AAXResult::success);
    // Values away from the defaults of 0.5 and 0.25, so a restore can be seen.
    source.effect->UpdateParameterNormalizedValue ("0", 0.125, 0);
    source.effect->UpdateParameterNormalizedValue ("1", 0.875, 0);
    static_cast<TextParameter*> (source.effect->parameter ("2"))->text = "restored";
    auto record = source.takeChunk();

    // A bypass record in the chunk is ignored too.
    AAX_CChunkDataParser withBypass;
    withBypass.LoadChunk (asChunk (record), record.size());
    // The source chunk is read and a bypass record set to 1 is appended.
    withBypass.AddInt32 ("MasterBypassID", 1);
    // Header plus the parser's data size.
    std::vector<char> bypassRecord (AAX_chunkHeaderSize + (std::size_t) withBypass.GetChunkDataSize());
    ASSERT_EQ (withBypass.GetChunkData (reinterpret_cast<AAX_SPlugInChunk*> (bypassRecord.data())), AAXResult::success);
    // The identifier in the header is set to the controls chunk so SetChunk accepts it.
    reinterpret_cast<AAX_SPlugInChunk*> (bypassRecord.data())->chunkID = elck;

    Instance target;
    ASSERT_EQ (target.initialise(), AAXResult::success);
    AAX_CBoolean equal = 1;
    EXPECT_EQ (target.effect->CompareActiveChunk (asChunk (record), &equal), AAXResult::success);
    // A fresh target differs from the source's values.
    EXPECT_EQ (equal, 0);

    // Every value but the bypass is restored; the bypass record is ignored and the bypass stays
    // off.
    EXPECT_EQ (target.effect->SetChunk (elck, asChunk (bypassRecord)), AAXResult::success);
    EXPECT_EQ (target.valueOf ("0"), 0.125f);
    EXPECT_EQ (target.valueOf ("1"), 0.875f);
    EXPECT_EQ (static_cast<TextParameter*> (target.effect->parameter ("2"))->text, AAX_CString ("restored"));
    bool bypassed = true;
    EXPECT_TRUE (target.effect->parameter ("MasterBypassID")->GetValueAsBool (&bypassed));
    EXPECT_FALSE (bypassed);

    EXPECT_EQ (target.effect->CompareActiveChunk (asChunk (record), &equal), AAXResult::success);
    // After the restore the target matches the source chunk.
    EXPECT_EQ (equal, 1);

    // A chunk of another version is read; what goes out again carries -1.
    reinterpret_cast<AAX_SPlugInChunk*> (record.data())->version = 7;
    EXPECT_EQ (target.effect->SetChunk (elck, asChunk (record)), AAXResult::success);
    // Whatever version was read, the chunk written again carries -1.
    EXPECT_EQ (asChunk (target.takeChunk())->version, -1);
}

TEST (AaxEffectParameters, ComparingTellsAChangedValueFromAnUnchangedOne)
{
    Instance instance;
    ASSERT_EQ (instance.initialise(), AAXResult::success);
    auto& effect = *instance.effect;
    const auto record = instance.takeChunk();

    AAX_CBoolean equal = 0;
    // A chunk taken just now matches the current state.
    EXPECT_EQ (effect.CompareActiveChunk (asChunk (record), &equal), AAXResult::success);
    EXPECT_EQ (equal, 1);

    // Moving "1" from 0.25 to 0.5 makes it differ.
    effect.UpdateParameterNormalizedValue ("1", 0.5, 0);
    EXPECT_EQ (effect.CompareActiveChunk (asChunk (record), &equal), AAXResult::success);
    EXPECT_EQ (equal, 0);

    // Another chunk type always compares equal; the bypass never counts.
    auto other = record;
    reinterpret_cast<AAX_SPlugInChunk*> (other.data())->chunkID = juce;
    EXPECT_EQ (effect.CompareActiveChunk (asChunk (other), &equal), AAXResult::success);
    EXPECT_EQ (equal, 1);

    // "1" back at 0.25 and the bypass on: equal again, since the bypass is never compared.
    effect.UpdateParameterNormalizedValue ("1", 0.25, 0);
    effect.UpdateParameterNormalizedValue ("MasterBypassID", 1.0, 0);
    EXPECT_EQ (effect.CompareActiveChunk (asChunk (record), &equal), AAXResult::success);
    EXPECT_EQ (equal, 1);
}

TEST (AaxEffectParameters, ChunksThatDoNotReadWholeChangeNothing)
{
    Instance source;
    ASSERT_EQ (source.initialise(), AAXResult::success);
    source.effect->UpdateParameterNormalizedValue ("0", 0.125, 0);
    source.effect->UpdateParameterNormalizedValue ("1", 0.875, 0);
    const auto whole = source.takeChunk();

    // Captured for the garbage case, which overwrites up to the end of the data.
    const auto dataSize = asChunk (whole)->dataSize;
    struct Case { const char* what; std::function<void (std::vector<char>&)> spoil; };
    // Cutting 2 bytes splits the last record; 0 and -8 give no data; the first data byte changed
    // to 2 gives a foreign marker; garbage replaces every data byte from offset 4 on.
    const Case cases[] = {
        { "cut inside the last record", [] (std::vector<char>& r) { reinterpret_cast<AAX_SPlugInChunk*> (r.data())->dataSize -= 2; } },
        { "no data", [] (std::vector<char>& r) { reinterpret_cast<AAX_SPlugInChunk*> (r.data())->dataSize = 0; } },
        { "negative size", [] (std::vector<char>& r) { reinterpret_cast<AAX_SPlugInChunk*> (r.data())->dataSize = -8; } },
        { "foreign marker", [] (std::vector<char>& r) { r[AAX_chunkHeaderSize] = 2; } },
        { "garbage", [dataSize] (std::vector<char>& r)
          {
              // A fixed byte pattern over the data, leaving its first four bytes as they were.
              for (int i = 4; i < dataSize; ++i)
                  r[AAX_chunkHeaderSize + (std::size_t) i] = (char) (i * 37 + 11);
          } },
    };

    for (const auto& c : cases)
    {
        // Each case spoils its own copy of the good chunk.
        auto record = whole;
        c.spoil (record);

        Instance target;
        ASSERT_EQ (target.initialise(), AAXResult::success);
        // SetChunk still answers success but changes nothing: both values stay at their defaults
        // of 0.5 and 0.25.
        EXPECT_EQ (target.effect->SetChunk (elck, asChunk (record)), AAXResult::success) << c.what;
        EXPECT_EQ (target.valueOf ("0"), 0.5f) << c.what;
        EXPECT_EQ (target.valueOf ("1"), 0.25f) << c.what;

        AAX_CBoolean equal = 1;
        EXPECT_EQ (target.effect->CompareActiveChunk (asChunk (record), &equal), AAXResult::success);
        // A chunk that does not read whole never compares equal.
        EXPECT_EQ (equal, 0) << c.what;
    }
}
