/*
 * Tests the four per-instance wrappers (controller, automation delegate, transport and view
 * container) that are built from a host's unknown object. Services builds all four over one fake
 * host, or over none. The forwardCases table then drives each wrapper method through three
 * situations: a working host, where the call must reach exactly one host entry with its arguments
 * unchanged and return the host's result; a missing or refusing host, where a fixed result must
 * come back with no host call; and a host with first versions only, where second-version entries
 * answer notSupported. Further tests check out values written by the host, neutral values when
 * objects are missing, reference counts taken at construction and released at destruction, and
 * allocation-free transport reads.
 */
#include "FakeAaxHost.h"

#include "tests/support/AllocationCounter.h"

#include "formats/aax/base/AAX_VAutomationDelegate.h"
#include "formats/aax/base/AAX_VController.h"
#include "formats/aax/base/AAX_VTransport.h"
#include "formats/aax/base/AAX_VViewContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Every fake host object is set to return this value, so getting it back shows the wrapper passed
// the host's result through rather than making its own.
constexpr AAX_Result hostAnswer = 2468;

// Named "data" in the host log, so expected log lines can name this buffer instead of an address.
unsigned char someData[16] = {};   // room for the largest packet posted

// The four wrappers of a running instance, over one host (or none).
struct Services
{
    // Given null, each wrapper is built from a null unknown, which models an instance without any
    // host objects.
    explicit Services (FakeAaxHost* hostToUse)
        : controller (hostToUse != nullptr ? hostToUse->unknown() : nullptr),
          automation (hostToUse != nullptr ? hostToUse->unknown() : nullptr),
          transport (hostToUse != nullptr ? hostToUse->unknown() : nullptr),
          viewContainer (hostToUse != nullptr ? hostToUse->unknown() : nullptr)
    {
        if (hostToUse == nullptr)
            return;

        // The static_casts give the initializer list one element type; without them the four
        // different object types could not form a single list.
        for (FakeHostObject* object : { static_cast<FakeHostObject*> (&hostToUse->controller()),
                                        static_cast<FakeHostObject*> (&hostToUse->automation()),
                                        static_cast<FakeHostObject*> (&hostToUse->transport()),
                                        static_cast<FakeHostObject*> (&hostToUse->viewContainer()) })
            object->answer = hostAnswer;

        // Clearing after construction drops the interface queries the wrappers made, so a test's
        // log holds only the call under test.
        hostToUse->log.namePointer (&someData, "data");
        hostToUse->log.clear();
    }

    AAX_VController controller;
    AAX_VAutomationDelegate automation;
    AAX_VTransport transport;
    AAX_VViewContainer viewContainer;

    // Out values handed to the host, named in its log.
    float sampleRate = 0;
    acfSInt32 first = 0, second = 0;
    acfSInt64 large = 0, larger = 0;
    AAX_CBoolean flag = 0;
    acfUInt32 modifiers = 0;
    // SetViewSize passes this value, which the log renders as {300,400}.
    AAX_Point size { 300.0f, 400.0f };
};

// One wrapper method. make calls it, hostCall is the exact log line expected from a working host,
// and whenMissing is the result expected without the host object.
struct ForwardCase
{
    const char* call;
    std::function<AAX_Result (Services&)> make;
    const char* hostCall;
    // The values differ by entry: most expect -20004, the view-container and second-version
    // entries -20009, and SetViewSize 0.
    AAX_Result whenMissing;
    // Marks entries served through the second-version controller or transport interface, which a
    // host may withhold on its own.
    bool secondVersion;
};

// Built once and shared by both forwarding tests; the lambdas capture nothing and reach state only
// through the Services passed in, so each case can run against a fresh host.
const std::vector<ForwardCase>& forwardCases()
{
    static const std::vector<ForwardCase> cases {
        { "controller Op3", [] (Services& s) { return s.controller.Op3 (&someData); }, "controller.op3(data)", -20004, false },
        { "GetSampleRate", [] (Services& s) { return s.controller.GetSampleRate (&s.sampleRate); }, "controller.op4(pointer)", -20004, false },
        { "GetInputStemFormat", [] (Services& s) { return s.controller.GetInputStemFormat (&s.first); }, "controller.op5(pointer)", -20004, false },
        { "GetOutputStemFormat", [] (Services& s) { return s.controller.GetOutputStemFormat (&s.first); }, "controller.op6(pointer)", -20004, false },
        { "controller Op7", [] (Services& s) { return s.controller.Op7 (&someData); }, "controller.op7(data)", -20004, false },
        { "controller Op8", [] (Services& s) { return s.controller.Op8 (8, &someData); }, "controller.op8(8,data)", -20004, false },
        { "controller Op9", [] (Services& s) { return s.controller.Op9 (&someData); }, "controller.op9(data)", -20004, false },
        { "SetSignalLatency", [] (Services& s) { return s.controller.SetSignalLatency (64); }, "controller.op10(64)", -20004, false },
        { "controller Op11", [] (Services& s) { return s.controller.Op11 (&someData, nullptr, 11); }, "controller.op11(data,null,11)", -20004, false },
        { "PostPacket", [] (Services& s) { return s.controller.PostPacket (3, &someData, 8); }, "controller.op12(3,data,8)", -20004, false },
        { "controller Op20", [] (Services& s) { return s.controller.Op20 (20, &someData, 2); }, "controller.op20(20,data,2)", -20009, true },
        { "controller Op13", [] (Services& s) { return s.controller.Op13 (13, &someData); }, "controller.op13(13,data)", -20004, false },
        { "controller Op14", [] (Services& s) { return s.controller.Op14 (14, &someData); }, "controller.op14(14,data)", -20004, false },
        { "controller Op15", [] (Services& s) { return s.controller.Op15 (15); }, "controller.op15(15)", -20004, false },
        { "controller Op18", [] (Services& s) { return s.controller.Op18 (&someData); }, "controller.op18(data)", -20004, false },
        { "controller Op16", [] (Services& s) { return s.controller.Op16 (16, &someData); }, "controller.op16(16,data)", -20004, false },
        { "controller Op17", [] (Services& s) { return s.controller.Op17 (17); }, "controller.op17(17)", -20004, false },
        { "controller Op19", [] (Services& s) { return s.controller.Op19 (&someData, nullptr); }, "controller.op19(data,null)", -20004, false },
        { "controller Op21", [] (Services& s) { return s.controller.Op21 (&someData); }, "controller.op21(data)", -20009, true },
        { "controller Op22", [] (Services& s) { return s.controller.Op22 (&s.large); }, "controller.op22(pointer)", -20009, true },
        { "controller Op23", [] (Services& s) { return s.controller.Op23 (&someData); }, "controller.op23(data)", -20009, true },

        { "RegisterParameter", [] (Services& s) { return s.automation.RegisterParameter ("7"); }, "automation.op3(\"7\")", -20004, false },
        { "UnregisterParameter", [] (Services& s) { return s.automation.UnregisterParameter ("7"); }, "automation.op4(\"7\")", -20004, false },
        { "PostSetValueRequest", [] (Services& s) { return s.automation.PostSetValueRequest ("7", 0.25); }, "automation.op5(\"7\",0.25)", -20004, false },
        { "PostCurrentValue", [] (Services& s) { return s.automation.PostCurrentValue ("7", 0.75); }, "automation.op6(\"7\",0.75)", -20004, false },
        { "PostTouchRequest", [] (Services& s) { return s.automation.PostTouchRequest ("7"); }, "automation.op7(\"7\")", -20004, false },
        { "PostReleaseRequest", [] (Services& s) { return s.automation.PostReleaseRequest ("7"); }, "automation.op8(\"7\")", -20004, false },
        { "automation Op9", [] (Services& s) { return s.automation.Op9 ("7", &someData); }, "automation.op9(\"7\",data)", -20004, false },

        { "GetCurrentTempo", [] (Services& s) { double tempo = 0; return s.transport.GetCurrentTempo (&tempo); }, "transport.op3(pointer)", -20004, false },
        { "GetCurrentMeter", [] (Services& s) { return s.transport.GetCurrentMeter (&s.first, &s.second); }, "transport.op4(pointer,pointer)", -20004, false },
        { "IsTransportPlaying", [] (Services& s) { return s.transport.IsTransportPlaying (&s.flag); }, "transport.op5(pointer)", -20004, false },
        { "GetCurrentTickPosition", [] (Services& s) { return s.transport.GetCurrentTickPosition (&s.large); }, "transport.op6(pointer)", -20004, false },
        { "GetCurrentLoopPosition", [] (Services& s) { return s.transport.GetCurrentLoopPosition (&s.flag, &s.large, &s.larger); }, "transport.op7(pointer,pointer,pointer)", -20004, false },
        { "GetCurrentSampleLocation", [] (Services& s) { return s.transport.GetCurrentSampleLocation (&s.large); }, "transport.op8(pointer)", -20004, false },
        { "transport Op9", [] (Services& s) { return s.transport.Op9 (&someData, nullptr); }, "transport.op9(data,null)", -20004, false },
        { "transport Op10", [] (Services& s) { return s.transport.Op10 (1, -2, 3, -4); }, "transport.op10(1,-2,3,-4)", -20004, false },
        { "transport Op11", [] (Services& s) { return s.transport.Op11 (&someData); }, "transport.op11(data)", -20004, false },
        { "transport Op12", [] (Services& s) { return s.transport.Op12 (&someData); }, "transport.op12(data)", -20004, false },
        { "GetSelectionStartPosition", [] (Services& s) { return s.transport.GetSelectionStartPosition (&s.large); }, "transport.op13(pointer)", -20009, true },
        { "GetTimeCodeInfo", [] (Services& s) { return s.transport.GetTimeCodeInfo (&s.first, &s.second); }, "transport.op14(pointer,pointer)", -20009, true },
        { "transport Op15", [] (Services& s) { return s.transport.Op15 (&someData, nullptr); }, "transport.op15(data,null)", -20009, true },
        { "transport Op16", [] (Services& s) { return s.transport.Op16 (&someData); }, "transport.op16(data)", -20009, true },

        { "GetModifiers", [] (Services& s) { return s.viewContainer.GetModifiers (&s.modifiers); }, "viewContainer.op5(pointer)", -20009, false },
        { "SetViewSize", [] (Services& s) { return s.viewContainer.SetViewSize (s.size); }, "viewContainer.op6({300,400})", 0, false },
        { "HandleParameterMouseDown", [] (Services& s) { return s.viewContainer.HandleParameterMouseDown ("3", 4); }, "viewContainer.op7(\"3\",4)", -20009, false },
        { "HandleParameterMouseDrag", [] (Services& s) { return s.viewContainer.HandleParameterMouseDrag ("3", 5); }, "viewContainer.op8(\"3\",5)", -20009, false },
        { "HandleParameterMouseUp", [] (Services& s) { return s.viewContainer.HandleParameterMouseUp ("3", 6); }, "viewContainer.op9(\"3\",6)", -20009, false },
    };

    return cases;
}
} // namespace

TEST (AaxInstanceWrappers, ForwardToTheirEntryUnchanged)
{
    for (const auto& c : forwardCases())
    {
        // A fresh host per case keeps each log to the one call being checked.
        FakeAaxHost host;
        Services services (&host);

        EXPECT_EQ (c.make (services), hostAnswer) << c.call;
        // Comparing the whole log with a one-element list proves the wrapper made exactly one host
        // call, with its arguments rendered as expected.
        EXPECT_EQ (host.log.entries, std::vector<std::string> { c.hostCall }) << c.call;
    }
}

TEST (AaxInstanceWrappers, AnswerWithoutTheirHostObjectAndCallNothing)
{
    for (const auto& c : forwardCases())
    {
        // Built over no host at all.
        Services withoutHost (nullptr);
        EXPECT_EQ (c.make (withoutHost), c.whenMissing) << c.call;

        // A host that offers nothing: the same answers, and the wrappers ask only at construction.
        FakeAaxHost refusing;
        // All twelve offers are withdrawn, so every interface query made at construction fails.
        refusing.offers = { false, false, false, false, false, false, false, false, false, false, false, false };
        Services refused (&refusing);
        EXPECT_EQ (c.make (refused), c.whenMissing) << c.call;
        // The log was cleared after construction, so an empty log proves the call under test
        // reached nothing.
        EXPECT_TRUE (refusing.log.entries.empty()) << c.call;

        // Only second-version entries get the first-versions-only check.
        if (! c.secondVersion)
            continue;

        FakeAaxHost host;
        host.offers.secondVersions = false;
        Services firstVersionsOnly (&host);
        // With the first version present but the second withheld, the answer is notSupported
        // rather than whenMissing, and still no host call is made.
        EXPECT_EQ (c.make (firstVersionsOnly), AAXResult::notSupported) << c.call;
        EXPECT_TRUE (host.log.entries.empty()) << c.call;
    }
}

TEST (AaxInstanceWrappers, OutValuesComeFromTheHost)
{
    FakeAaxHost host;
    // Values the fake host writes into the out pointers it receives.
    host.controller().sampleRate = 44100.0f;
    host.transport().tempo = 93.5;
    host.transport().playing = true;
    host.transport().selectionStart = 480;
    host.viewContainer().nativeView = &someData;
    Services services (&host);

    float sampleRate = 0;
    EXPECT_EQ (services.controller.GetSampleRate (&sampleRate), hostAnswer);
    EXPECT_EQ (sampleRate, 44100.0f);

    double tempo = 0;
    services.transport.GetCurrentTempo (&tempo);
    EXPECT_EQ (tempo, 93.5);

    AAX_CBoolean playing = 0;
    services.transport.IsTransportPlaying (&playing);
    // A host value of true arrives as 1.
    EXPECT_EQ (playing, 1);

    acfSInt64 start = 0;
    services.transport.GetSelectionStartPosition (&start);
    EXPECT_EQ (start, 480);

    // With a host view container present, GetType reports 1 and GetPtr returns the host's native
    // view unchanged.
    EXPECT_EQ (services.viewContainer.GetType(), 1);
    EXPECT_EQ (services.viewContainer.GetPtr(), &someData);
}

TEST (AaxInstanceWrappers, MissingObjectsAnswerNeutralValues)
{
    Services services (nullptr);

    // The second-version entry with an out value clears it.
    acfSInt64 value = 99;
    // A missing second-version entry clears the out value to 0 as well as answering notSupported;
    // with a null pointer it answers the same and writes nothing.
    EXPECT_EQ (services.controller.Op22 (&value), AAXResult::notSupported);
    EXPECT_EQ (value, 0);
    EXPECT_EQ (services.controller.Op22 (nullptr), AAXResult::notSupported);

    // A container without its host object is no native view, so nothing attaches to it.
    EXPECT_EQ (services.viewContainer.GetType(), 0);
    EXPECT_EQ (services.viewContainer.GetPtr(), nullptr);

    // Out values the caller preset stay as they were.
    acfSInt32 stemFormat = -6553600;
    // A first-version getter, by contrast, leaves the caller's preset value alone.
    EXPECT_EQ (services.controller.GetInputStemFormat (&stemFormat), AAXResult::hostObjectMissing);
    EXPECT_EQ (stemFormat, -6553600);
}

TEST (AaxInstanceWrappers, AskTheHostsUnknownAndReleaseWhatTheyHold)
{
    FakeAaxHost host;
    {
        AAX_VController controller (host.unknown());
        AAX_VAutomationDelegate automation (host.unknown());
        AAX_VTransport transport (host.unknown());
        AAX_VViewContainer viewContainer (host.unknown());
        // Controller and transport each hold two references, one for each interface version;
        // automation and view container hold one each.
        EXPECT_EQ (host.controller().references(), 2);   // both versions
        EXPECT_EQ (host.transport().references(), 2);
        EXPECT_EQ (host.automation().references(), 1);
        EXPECT_EQ (host.viewContainer().references(), 1);
        EXPECT_EQ (host.hostUnknownObject().references(), 0);   // none keeps the unknown itself
    }

    // Leaving the scope destroyed the wrappers, and every reference they held is back.
    EXPECT_EQ (host.outstandingReferences(), 0);
    // The queries appear in the order the wrappers were constructed, each version queried in turn.
    EXPECT_EQ (host.log.callsTo ("host"), (std::vector<std::string> {
        "host.op0(controller)", "host.op0(controllerV2)", "host.op0(automationDelegate)",
        "host.op0(transport)", "host.op0(transportV2)", "host.op0(viewContainer)" }));
}

TEST (AaxInstanceWrappers, TransportReadsOnTheAudioThreadAllocateNothing)
{
    FakeAaxHost host;
    AAX_VTransport transport (host.unknown());
    // Recording is switched off so the fake host's log does not add allocations of its own to the
    // counted calls.
    host.log.recording = false;

    double tempo = 0;
    // The meter values are preset to 4, as callers may do, so the read writes into initialized
    // memory.
    acfSInt32 numerator = 4, denominator = 4, frameRate = 0, offset = 0;
    AAX_CBoolean playing = 0, looping = 0;
    acfSInt64 samples = 0, ticks = 0, loopStart = 0, loopEnd = 0;

    // Counts allocations from here on, covering every transport read below, including the
    // second-version ones.
    ScopedAllocationCounter counter;
    transport.GetCurrentTempo (&tempo);
    transport.GetCurrentMeter (&numerator, &denominator);
    transport.IsTransportPlaying (&playing);
    transport.GetSelectionStartPosition (&samples);
    transport.GetCurrentSampleLocation (&samples);
    transport.GetCurrentTickPosition (&ticks);
    transport.GetCurrentLoopPosition (&looping, &loopStart, &loopEnd);
    transport.GetTimeCodeInfo (&frameRate, &offset);
    EXPECT_EQ (counter.getAllocations(), 0u);
}
