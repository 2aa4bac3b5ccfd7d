/*
 * Tests the library's exported ACF entry points against a fake host: the SDK version query, the
 * class-factory and component-registration answers, the unload check tied to live library objects,
 * start-up and shut-down holding the host services that tracing goes through, and plugin
 * registration that runs the installed effect-description procedure. Each test checks result codes
 * and the fake host's reference counts, so an export that keeps or leaks a host reference fails.
 * The description procedure and the started services are process-wide state shared by every test.
 * DescriptionFor resets the procedure after each case, and the start-up test shuts down before it
 * finishes.
 */
#include "FakeAaxHost.h"
#include "LibraryObject.h"

#include "formats/aax/base/AAX_CHostServicesHolder.h"
#include "formats/aax/base/AAX_EffectDescriptions.h"
#include "formats/aax/platform/ACFExports.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
// Installs a description for one test and puts the placeholder back after it.
class DescriptionFor
{
public:
    // The procedure is global, so installing it for one case would otherwise leak into later
    // tests; a null procedure selects the placeholder.
    explicit DescriptionFor (AAX_EffectDescriptionsProc proc)   { AAX_SetEffectDescriptionsProc (proc); }
    // Running in the destructor restores the placeholder even when an expectation fails partway
    // through a loop iteration.
    ~DescriptionFor()                                           { AAX_SetEffectDescriptionsProc (nullptr); }
};

// A sentinel the exports must overwrite (or leave, where they must not write).
IACFPluginDefinition* const untouched = reinterpret_cast<IACFPluginDefinition*> (std::uintptr_t (0x10));
} // namespace

TEST (AaxExports, VersionFactoryAndComponentAnswers)
{
    acfUInt64 version = 0;
    EXPECT_EQ (ACFGetSDKVersion (&version), AAXResult::success);
    EXPECT_EQ (version, 0x00000201007756BFull);
    // A null out pointer is reported instead of written through.
    EXPECT_EQ (ACFGetSDKVersion (nullptr), AAXResult::hostObjectMissing);

    FakeAaxHost host;
    // Preset to a non-null address so the next expectation shows the export clears it to null even
    // while answering notSupported.
    void* factory = &version;
    EXPECT_EQ (ACFGetClassFactory (host.unknown(), ACFIdentifiers::collectionClass, ACFIdentifiers::unknown, &factory),
               AAXResult::notSupported);
    EXPECT_EQ (factory, nullptr);
    // With neither a host nor an out pointer the answer is still notSupported.
    EXPECT_EQ (ACFGetClassFactory (nullptr, ACFIdentifiers::collectionClass, ACFIdentifiers::unknown, nullptr),
               AAXResult::notSupported);

    IACFUnknown* component = host.unknown();
    EXPECT_EQ (ACFRegisterComponent (host.unknown(), 0, &component), AAXResult::success);
    EXPECT_EQ (component, nullptr);
    EXPECT_EQ (ACFRegisterComponent (nullptr, 7, nullptr), AAXResult::success);

    // None of them talked to the host.
    EXPECT_TRUE (host.log.entries.empty());
    // Zero outstanding references means none of these exports kept anything it took from the host.
    EXPECT_EQ (host.outstandingReferences(), 0);
}

TEST (AaxExports, CanUnloadOnlyWhenNoObjectLives)
{
    // No LibraryObject is alive here, and the export answers 0; it answers 1 while one is alive.
    EXPECT_EQ (ACFCanUnloadNow(), 0);

    auto* object = new LibraryObject;
    object->AddRef();
    EXPECT_EQ (ACFCanUnloadNow(), 1);

    // After the last Release the object no longer counts as live.
    object->Release();
    EXPECT_EQ (ACFCanUnloadNow(), 0);
}

TEST (AaxExports, StartupKeepsTheFirstHostsServicesUntilShutdown)
{
    EXPECT_EQ (ACFShutdown(), AAXResult::success);   // without a start-up: nothing to do
    // Before any start-up a trace has no host to reach and still reports success.
    EXPECT_EQ (AAX_CHostServicesHolder::Trace (AAXTracePriority::error, "unheard"), AAXResult::success);

    FakeAaxHost first, second;
    ASSERT_EQ (ACFStartup (first.unknown()), AAXResult::success);
    // Start-up asks the host for exactly one services object and keeps one reference to it.
    ASSERT_EQ (first.hostServices.size(), 1u);
    EXPECT_EQ (first.hostServices[0]->references(), 1);
    EXPECT_EQ (first.hostUnknownObject().references(), 0);   // the services wrapper keeps no unknown

    // A second start-up while services are held succeeds but asks the second host nothing, so the
    // first host's services stay in use.
    EXPECT_EQ (ACFStartup (second.unknown()), AAXResult::success);
    EXPECT_TRUE (second.log.entries.empty());

    first.hostServices[0]->answer = 77;
    // Trace formats its arguments printf-style before sending and returns the host's answer
    // unchanged, here 77; the priority shows in the log as decimal 134217728.
    EXPECT_EQ (AAX_CHostServicesHolder::Trace (0x08000000, "value %d of %s", 3, "four"), 77);
    ASSERT_EQ (first.hostServices[0]->traces.size(), 1u);
    EXPECT_EQ (first.hostServices[0]->traces[0].priority, 0x08000000u);
    EXPECT_EQ (first.hostServices[0]->traces[0].text, "value 3 of four");
    EXPECT_EQ (first.log.callsTo ("services1").back(), "services1.op4(134217728,\"value 3 of four\")");

    // A long message arrives cut to 511 bytes.
    const std::string longText (600, 'x');
    // The return value is not checked here; only the text the host received is.
    AAX_CHostServicesHolder::Trace (1, "%s", longText.c_str());
    EXPECT_EQ (first.hostServices[0]->traces.back().text, std::string (511, 'x'));

    // Shut-down releases the services. A later trace again reports success without reaching the
    // host, so the count stays at the two traces sent before.
    EXPECT_EQ (ACFShutdown(), AAXResult::success);
    EXPECT_EQ (first.outstandingReferences(), 0);
    EXPECT_EQ (AAX_CHostServicesHolder::Trace (1, "after"), AAXResult::success);
    EXPECT_EQ (first.hostServices[0]->traces.size(), 2u);
}

TEST (AaxExports, StartupWithAHostWithoutServicesTracesNothing)
{
    FakeAaxHost host;
    host.offers.hostServices = false;
    // Start-up still succeeds when the host has no services object. Tracing then reports
    // hostObjectMissing, unlike the success given when there was no start-up at all.
    ASSERT_EQ (ACFStartup (host.unknown()), AAXResult::success);
    EXPECT_EQ (AAX_CHostServicesHolder::Trace (1, "nobody listens"), AAXResult::hostObjectMissing);
    EXPECT_EQ (ACFShutdown(), AAXResult::success);
    EXPECT_EQ (host.outstandingReferences(), 0);
}

TEST (AaxExports, RegisterPluginDescribesAndHandsOutTheDefinition)
{
    FakeAaxHost host;
    // The sentinel makes it visible whether the export wrote the out pointer.
    IACFPluginDefinition* definition = untouched;

    ASSERT_EQ (ACFRegisterPlugin (host.unknown(), &definition), AAXResult::success);
    // The definition handed out is the host's own plugin-definition object, not one the library
    // creates.
    EXPECT_EQ (definition, static_cast<IACFPluginDefinition*> (&host.pluginDefinition()));

    // Registration obtains one collection from the host, and the placeholder description fills it
    // with one effect, its single name, a manufacturer name and package version 0x20000.
    ASSERT_EQ (host.collections.size(), 1u);
    const auto& collection = *host.collections[0];
    ASSERT_EQ (collection.effects.size(), 1u);
    EXPECT_EQ (collection.effects[0].identifier, "com.Tarnwick.Quorlin2");
    ASSERT_NE (collection.effects[0].descriptor, nullptr);
    EXPECT_EQ (collection.effects[0].descriptor->names, std::vector<std::string> { "Quorlin 2" });
    EXPECT_EQ (collection.manufacturerName, "Tarnwick");
    EXPECT_EQ (collection.packageVersion, 0x20000u);

    // Only the handed-out definition is still counted; the host's unknown is back where it was.
    EXPECT_EQ (host.hostUnknownObject().references(), 0);
    // The caller owns the one reference on the handed-out definition and must release it, as the
    // next lines do.
    EXPECT_EQ (host.pluginDefinition().references(), 1);
    EXPECT_EQ (host.outstandingReferences(), 1);
    definition->Release();
}

TEST (AaxExports, RegisterPluginFailures)
{
    const struct
    {
        const char* name;
        AAX_EffectDescriptionsProc description;   // null: the placeholder
        void (*prepare) (FakeAaxHost&);
        bool withHost;
        AAX_Result expected;
        // False: the export leaves the caller's pointer untouched; true: it writes null there
        // before failing.
        bool outWritten;
    } cases[] = {
        { "description refuses", [] (AAX_ICollection*) { return AAX_Result (-20002); }, nullptr, true, -20002, false },
        { "description throws", [] (AAX_ICollection*) -> AAX_Result { throw std::runtime_error ("no"); },
          nullptr, true, AAXResult::unexpected, false },
        { "missing host object thrown", [] (AAX_ICollection*) -> AAX_Result { throw AAXResult::missingHostInterface; },
          nullptr, true, AAXResult::unexpected, false },
        { "no host", nullptr, nullptr, false, AAXResult::hostObjectMissing, true },
        { "no factory", nullptr, [] (FakeAaxHost& h) { h.offers.componentFactory = false; }, true,
          AAXResult::hostObjectMissing, true },
        { "no collection", nullptr, [] (FakeAaxHost& h) { h.offers.collection = false; }, true,
          AAXResult::hostObjectMissing, true },
        { "no definition", nullptr, [] (FakeAaxHost& h) { h.offers.pluginDefinition = false; }, true,
          AAXResult::hostObjectMissing, true },
    };

    // The table shows two failure paths. A description that refuses returns its own code, and one
    // that throws anything, even a result code, becomes unexpected; both leave the out pointer
    // untouched. A missing host, factory, collection or definition gives hostObjectMissing and
    // writes null.
    for (const auto& c : cases)
    {
        // Scoped to one iteration, so each case runs with its own description and the placeholder
        // is back before the next.
        DescriptionFor description (c.description);
        FakeAaxHost host;

        if (c.prepare != nullptr)
            c.prepare (host);

        IACFPluginDefinition* definition = untouched;
        // withHost false passes a null host unknown instead of the fake host's one.
        EXPECT_EQ (ACFRegisterPlugin (c.withHost ? host.unknown() : nullptr, &definition), c.expected) << c.name;
        EXPECT_EQ (definition, c.outWritten ? nullptr : untouched) << c.name;
        // Every failure path must release whatever it had already acquired from the host.
        EXPECT_EQ (host.outstandingReferences(), 0) << c.name;
    }
}

TEST (AaxExports, RegisterPluginWithoutAnOutPointerDescribesNothing)
{
    FakeAaxHost host;
    // Without an out pointer the export fails before asking the host anything, so nothing is
    // described and the log stays empty.
    EXPECT_EQ (ACFRegisterPlugin (host.unknown(), nullptr), AAXResult::hostObjectMissing);
    EXPECT_TRUE (host.log.entries.empty());
}
