/*
 * Tests the wrappers that forward description and host-service calls to host objects, using a fake
 * host that logs each call as text and returns a result each test can set. Description builds a
 * collection, an effect descriptor, a component descriptor and a property map from one host (or
 * from none), sets each fake object's answer to hostAnswer, names three pointers so the log shows
 * them by name, then clears the log. forwardCases pairs each wrapper call with the exact host
 * entry it must produce and its result without a host. Other tests cover property reads, map
 * duplication over a fixed ID range, creation through the factory and the release of references.
 */
#include "FakeAaxHost.h"

#include "formats/aax/base/AAX_VCollection.h"
#include "formats/aax/base/AAX_VHostServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
constexpr AAX_Result hostAnswer = 4321;   // what every host object answers, so that results show they are passed on

// These are used only as recognizable pointer arguments; the functions do nothing.
int someData = 0;
IACFUnknown* createSomething() { return nullptr; }
void processSomething (void* const*, void* const*) {}

// The collection wrapper and the description wrappers it hands out, over one host.
struct Description
{
    // Members are initialized in declaration order, and each one is built from the one before it,
    // so the order of the member list matters. Without a host the collection gets nullptr, yet the
    // descriptors and map are still handed out, so that tests can call them.
    explicit Description (FakeAaxHost* hostToUse)
        : host (hostToUse),
          collection (hostToUse != nullptr ? hostToUse->unknown() : nullptr),
          effect (collection.NewDescriptor()),
          component (effect->NewComponentDescriptor()),
          map (component->NewPropertyMap())
    {
        if (host == nullptr)
            return;

        // at(0) picks the first object of each kind, which the member initializers have just
        // created; it throws if any of them was not created.
        for (auto* object : std::initializer_list<FakeHostObject*> { host->collections.at (0), host->effectDescriptors.at (0),
                                                                     host->componentDescriptors.at (0), host->propertyMaps.at (0) })
            object->answer = hostAnswer;

        host->log.namePointer (&someData, "data");
        host->log.namePointer (reinterpret_cast<const void*> (&createSomething), "create");
        host->log.namePointer (reinterpret_cast<const void*> (&processSomething), "process");
        // Clearing the log drops the creation calls, so each test's expected entries hold only the
        // call under test.
        host->log.clear();
    }

    FakeAaxHost* host;
    AAX_VCollection collection;
    AAX_IEffectDescriptor* effect;
    AAX_IComponentDescriptor* component;
    AAX_IPropertyMap* map;
};

// secondVersion marks calls that exist only in the host object's second interface version;
// whenMissing is compared against the raw result code.
struct ForwardCase
{
    const char* call;
    std::function<AAX_Result (Description&)> make;
    const char* hostCall;       // what the host receives, in full
    AAX_Result whenMissing;     // the answer without the host object (or its second version)
    bool secondVersion;
};

const std::vector<ForwardCase>& forwardCases()
{
    // Log entries give the object's name and creation number, the op number and the arguments,
    // with numbers in decimal (0x20000 shows as 131072) and pointers by their registered names.
    // The op numbers do not follow the order of the wrapper methods; for example, AddAudioIn logs
    // op5.
    static const std::vector<ForwardCase> cases {
        { "AddEffect", [] (Description& d) { return d.collection.AddEffect ("id", d.effect); }, "collection1.op7(\"id\",effect1)", -20004, false },
        { "SetManufacturerName", [] (Description& d) { return d.collection.SetManufacturerName ("maker"); }, "collection1.op8(\"maker\")", -20004, false },
        { "AddPackageName", [] (Description& d) { return d.collection.AddPackageName ("package"); }, "collection1.op9(\"package\")", -20004, false },
        { "SetPackageVersion", [] (Description& d) { return d.collection.SetPackageVersion (0x20000); }, "collection1.op10(131072)", -20004, false },
        { "collection SetProperties", [] (Description& d) { return d.collection.SetProperties (d.map); }, "collection1.op11(map1)", -20004, false },
        { "collection SetProperties null", [] (Description& d) { return d.collection.SetProperties (nullptr); }, "collection1.op11(null)", -20004, false },

        { "AddComponent", [] (Description& d) { return d.effect->AddComponent (d.component); }, "effect1.op3(component1)", -20004, false },
        { "AddName", [] (Description& d) { return d.effect->AddName ("Quorlin 2"); }, "effect1.op4(\"Quorlin 2\")", -20004, false },
        { "AddCategory", [] (Description& d) { return d.effect->AddCategory (0x20); }, "effect1.op5(32)", -20004, false },
        { "effect Op6", [] (Description& d) { return d.effect->Op6 (5, &someData); }, "effect1.op6(5,data)", -20004, false },
        { "AddProcPtr", [] (Description& d) { return d.effect->AddProcPtr (&createSomething, 1); }, "effect1.op7(create,1)", -20004, false },
        { "effect SetProperties", [] (Description& d) { return d.effect->SetProperties (d.map); }, "effect1.op8(map1)", -20004, false },
        { "effect Op9", [] (Description& d) { return d.effect->Op9 (6, &someData); }, "effect1.op9(6,data)", -20004, false },
        { "effect Op10", [] (Description& d) { return d.effect->Op10 (7, &someData, d.map); }, "effect1.op10(7,data,map1)", -20004, false },
        { "effect Op11", [] (Description& d) { return d.effect->Op11 (1, 2, &someData, 3); }, "effect1.op11(1,2,data,3)", -20009, true },

        { "component Op3", [] (Description& d) { return d.component->Op3(); }, "component1.op3()", -20004, false },
        { "AddAudioIn", [] (Description& d) { return d.component->AddAudioIn (0); }, "component1.op5(0)", -20004, false },
        { "AddAudioOut", [] (Description& d) { return d.component->AddAudioOut (1); }, "component1.op6(1)", -20004, false },
        { "AddAudioBufferLength", [] (Description& d) { return d.component->AddAudioBufferLength (2); }, "component1.op7(2)", -20004, false },
        { "component Op8", [] (Description& d) { return d.component->Op8 (8); }, "component1.op8(8)", -20004, false },
        { "component Op9", [] (Description& d) { return d.component->Op9 (9); }, "component1.op9(9)", -20004, false },
        { "AddSideChainIn", [] (Description& d) { return d.component->AddSideChainIn (6); }, "component1.op10(6)", -20004, false },
        { "AddDataInPort", [] (Description& d) { return d.component->AddDataInPort (3, 4, 1); }, "component1.op11(3,4,1)", -20004, false },
        { "AddAuxOutputStem", [] (Description& d) { return d.component->AddAuxOutputStem (0, 0x00010002, "Aux"); }, "component1.op12(0,65538,\"Aux\")", -20004, false },
        { "AddPrivateData", [] (Description& d) { return d.component->AddPrivateData (4, 8, 0); }, "component1.op13(4,8,0)", -20004, false },
        { "component Op19", [] (Description& d) { return d.component->Op19 (1, 2); }, "component1.op19(1,2)", -20009, true },
        { "component Op14", [] (Description& d) { return d.component->Op14 (3, 4); }, "component1.op14(3,4)", -20004, false },
        { "component Op18", [] (Description& d) { return d.component->Op18 (5, &someData, 6); }, "component1.op18(5,data,6)", -20004, false },
        { "component Op15", [] (Description& d) { return d.component->Op15 (7, 8, &someData, 9); }, "component1.op15(7,8,data,9)", -20004, false },
        { "component Op4", [] (Description& d) { return d.component->Op4 (10, 11); }, "component1.op4(10,11)", -20004, false },
        { "AddProcessProc", [] (Description& d) { return d.component->AddProcessProc (&processSomething, d.map, nullptr, nullptr, nullptr); },
          "component1.op16(process,map1,null,null,null)", -20004, false },
        { "AddProcessProc without map", [] (Description& d) { return d.component->AddProcessProc (&processSomething, nullptr, &someData, nullptr, &someData); },
          "component1.op16(process,null,data,null,data)", -20004, false },
        { "component Op17", [] (Description& d) { return d.component->Op17 (&someData, nullptr, d.map, 12, 13); }, "component1.op17(data,null,map1,12,13)", -20004, false },

        { "AddProperty", [] (Description& d) { return d.map->AddProperty (11, 0x54774B78); }, "map1.op4(11,1417104248)", -20004, false },
        { "RemoveProperty", [] (Description& d) { return d.map->RemoveProperty (11); }, "map1.op5(11)", -20004, false },
        { "map Op6", [] (Description& d) { return d.map->Op6 (14, &someData, 2); }, "map1.op6(14,data,2)", -20009, true },
    };

    return cases;
}
} // namespace

TEST (AaxDescriptionWrappers, ForwardToTheirEntryUnchanged)
{
    for (const auto& c : forwardCases())
    {
        // A fresh host for each case keeps its log and reference counts separate from the other
        // cases.
        FakeAaxHost host;
        Description description (&host);

        EXPECT_EQ (c.make (description), hostAnswer) << c.call;
        // Exactly one host entry must appear, and the host's answer must come back unchanged.
        EXPECT_EQ (host.log.entries, std::vector<std::string> { c.hostCall }) << c.call;
    }
}

TEST (AaxDescriptionWrappers, AnswerWithoutTheirHostObjectAndCallNothing)
{
    for (const auto& c : forwardCases())
    {
        Description withoutHost (nullptr);
        EXPECT_EQ (c.make (withoutHost), c.whenMissing) << c.call;

        if (! c.secondVersion)
            continue;

        // With the host object present but lacking its second version, a second-version call
        // returns notSupported and sends nothing to the host.
        FakeAaxHost host;
        host.offers.secondVersions = false;
        Description firstVersionsOnly (&host);
        EXPECT_EQ (c.make (firstVersionsOnly), AAXResult::notSupported) << c.call;
        EXPECT_TRUE (host.log.entries.empty()) << c.call;
    }
}

TEST (AaxDescriptionWrappers, PropertyQueriesTakeTheLowByteAsTheAnswer)
{
    FakeAaxHost host;
    Description description (&host);
    // Property 51 is set in the first property map, so the query for 51 finds it and the query for
    // 52 does not.
    host.propertyMaps[0]->properties[51] = 0x00010002;

    AAX_CPropertyValue value = 0;
    EXPECT_TRUE (description.map->GetProperty (51, &value));
    EXPECT_EQ (value, 0x00010002);
    EXPECT_FALSE (description.map->GetProperty (52, &value));
    // Each query reaches the host as op3 with an out pointer, whether or not the property exists.
    EXPECT_EQ (host.log.entries, (std::vector<std::string> { "map1.op3(51,pointer)", "map1.op3(52,pointer)" }));

    Description withoutHost (nullptr);
    value = 7;
    // Without a host the query fails and leaves the value untouched.
    EXPECT_FALSE (withoutHost.map->GetProperty (51, &value));
    EXPECT_EQ (value, 7);

    const void* values = nullptr;
    acfUInt32 count = 0;
    EXPECT_FALSE (withoutHost.map->Op7 (1, &values, &count));
}

TEST (AaxDescriptionWrappers, AddEffectRefusesANullDescriptor)
{
    FakeAaxHost host;
    Description description (&host);
    // A null descriptor is refused before any call reaches the host.
    EXPECT_EQ (description.collection.AddEffect ("id", nullptr), AAXResult::hostObjectMissing);
    EXPECT_TRUE (host.log.entries.empty());
}

TEST (AaxDescriptionWrappers, DuplicatedMapsCarryPropertiesTenTo351)
{
    FakeAaxHost host;
    Description description (&host);
    auto& source = *host.propertyMaps[0];
    source.properties = { { 9, 1 }, { 10, 2 }, { 200, 3 }, { 351, 4 }, { 352, 5 } };

    // Duplicating creates a second host map and copies into it only IDs 10 to 351, so 9 and 352
    // are left out.
    auto* copy = description.component->DuplicatePropertyMap (description.map);
    ASSERT_NE (copy, nullptr);
    ASSERT_EQ (host.propertyMaps.size(), 2u);
    EXPECT_EQ (host.propertyMaps[1]->properties, (std::map<AAX_CPropertyID, AAX_CPropertyValue> { { 10, 2 }, { 200, 3 }, { 351, 4 } }));

    const auto asked = host.log.callsTo ("map1");
    // Every ID in the range is asked for, whether or not it is set: 351 − 10 + 1 = 342 queries.
    ASSERT_EQ (asked.size(), 342u);
    EXPECT_EQ (asked.front(), "map1.op3(10,pointer)");
    EXPECT_EQ (asked.back(), "map1.op3(351,pointer)");
}

TEST (AaxDescriptionWrappers, CreationGoesThroughTheFactoryAndAsksForSecondVersions)
{
    FakeAaxHost host;
    {
        AAX_VCollection collection (host.unknown());
        // Creating the collection asks the host for its component factory (op0), then asks the
        // factory for the class (op3).
        EXPECT_EQ (host.log.entries, (std::vector<std::string> {
            "host.op0(componentFactory)",
            "factory.op3(collectionClass,null,collection)",
        }));

        host.log.clear();
        collection.NewDescriptor();
        // A new effect descriptor is also asked for its second version, which is the effect1.op0
        // entry.
        EXPECT_EQ (host.log.entries, (std::vector<std::string> {
            "host.op0(componentFactory)",
            "factory.op3(effectDescriptorClass,null,effectDescriptor)",
            "effect1.op0(effectDescriptorV2)",
        }));

        // A refused creation asks nothing of the missing object.
        host.offers.propertyMap = false;
        host.log.clear();
        auto* map = collection.NewPropertyMap();
        EXPECT_EQ (host.log.entries, (std::vector<std::string> {
            "host.op0(componentFactory)",
            "factory.op3(propertyMapClass,null,propertyMap)",
        }));
        // A map whose host object was refused answers hostObjectMissing instead of calling
        // anything.
        EXPECT_EQ (map->AddProperty (1, 2), AAXResult::hostObjectMissing);
    }
}

TEST (AaxDescriptionWrappers, DestroyingTheCollectionReleasesEverything)
{
    FakeAaxHost host;
    {
        Description description (&host);
        description.effect->NewPropertyMap();
        // Property maps are created from both the effect and the collection, and one more by
        // duplication, so the release check below also covers maps the test never stored.
        description.collection.NewPropertyMap();
        description.component->DuplicatePropertyMap (description.map);

        // Collection, effect and component each hold the host's unknown.
        EXPECT_EQ (host.hostUnknownObject().references(), 3);
        EXPECT_EQ (host.effectDescriptors[0]->references(), 2);   // both versions
        EXPECT_GT (host.outstandingReferences(), 0);
    }

    // Once the collection is destroyed at the end of the scope, every host reference is returned,
    // including those taken on the factory.
    EXPECT_EQ (host.outstandingReferences(), 0);
    EXPECT_EQ (host.factory().references(), 0);
}

TEST (AaxDescriptionWrappers, HostServicesTraceAndOp3)
{
    FakeAaxHost host;
    AAX_VHostServices services (host.unknown());
    // Constructing the wrapper creates exactly one host-services object.
    ASSERT_EQ (host.hostServices.size(), 1u);
    host.hostServices[0]->answer = hostAnswer;
    host.log.clear();

    // Trace goes to op4 with its flag logged in decimal (0x08000000 is 134217728), and Op3 goes to
    // op3.
    EXPECT_EQ (services.Trace (0x08000000, "message"), hostAnswer);
    EXPECT_EQ (services.Op3 ("a", 2, "b"), hostAnswer);
    EXPECT_EQ (host.log.entries, (std::vector<std::string> { "services1.op4(134217728,\"message\")", "services1.op3(\"a\",2,\"b\")" }));
    // After construction the services wrapper holds no reference to the host's unknown.
    EXPECT_EQ (host.hostUnknownObject().references(), 0);

    AAX_VHostServices without (nullptr);
    // Without a host both calls return hostObjectMissing.
    EXPECT_EQ (without.Trace (1, "x"), AAXResult::hostObjectMissing);
    EXPECT_EQ (without.Op3 ("a", 2, "b"), AAXResult::hostObjectMissing);
}
