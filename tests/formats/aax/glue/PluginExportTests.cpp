// The built plug-in, loaded as an AAX host loads it: the seven exports are
// found by name beside the VST2 entries and answer through their contract.

#include "FakeAaxHost.h"

#include "formats/aax/platform/ACFExports.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
// Owns a dlopen handle to the built plug-in for one test. RTLD_NOW resolves every symbol at load,
// so a broken dependency shows up as a null handle rather than as a failure during a later call.
// RTLD_LOCAL keeps the library's symbols out of the global lookup scope of other libraries.
class LoadedPlugin
{
public:
    LoadedPlugin() : handle (dlopen (QUORLIN_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedPlugin()
    {
        // A failed dlopen leaves the handle null. The tests then stop at their ASSERT, and the
        // destructor must not hand null to dlclose.
        if (handle != nullptr)
            dlclose (handle);
    }

    // Returns null both when the library did not open and when the name is not exported, so one
    // check of the result covers both. The cast to Proc is unchecked, so Proc must match the
    // export's real signature.
    template <typename Proc>
    Proc find (const char* name) const
    {
        return handle != nullptr ? reinterpret_cast<Proc> (dlsym (handle, name)) : nullptr;
    }

    void* handle;
};
} // namespace

TEST (AaxPluginExports, AllSevenAreExportedBesideTheVst2Entries)
{
    LoadedPlugin plugin;
    // dlerror supplies the loader's reason, streamed into the failure message.
    ASSERT_NE (plugin.handle, nullptr) << dlerror();

    // The ACF entry points and the VST2 entries must all resolve from the one binary.
    for (const char* name : { "ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
                              "ACFStartup", "ACFShutdown", "ACFGetSDKVersion", "VSTPluginMain", "main_macho" })
        EXPECT_NE (dlsym (plugin.handle, name), nullptr) << name;

    // Nothing else of the library leaks out.
    EXPECT_EQ (dlsym (plugin.handle, "GetEffectDescriptions"), nullptr);
}

TEST (AaxPluginExports, AHostRegistersThePlugin)
{
    LoadedPlugin plugin;
    ASSERT_NE (plugin.handle, nullptr) << dlerror();

    const auto getVersion = plugin.find<ACFGetSDKVersionProc> ("ACFGetSDKVersion");
    const auto canUnload = plugin.find<ACFCanUnloadNowProc> ("ACFCanUnloadNow");
    const auto startup = plugin.find<ACFStartupProc> ("ACFStartup");
    const auto shutdown = plugin.find<ACFShutdownProc> ("ACFShutdown");
    const auto registerPlugin = plugin.find<ACFRegisterPluginProc> ("ACFRegisterPlugin");
    const auto getClassFactory = plugin.find<ACFGetClassFactoryProc> ("ACFGetClassFactory");
    // Stop before any call if a lookup failed, because calling a null function pointer would crash
    // the whole test binary.
    ASSERT_TRUE (getVersion && canUnload && startup && shutdown && registerPlugin && getClassFactory);

    // Starting from 0 shows that the version call really wrote through its out-pointer.
    acfUInt64 version = 0;
    EXPECT_EQ (getVersion (&version), AAXResult::success);
    EXPECT_EQ (version, ACFSDKVersion);
    // Expected to be 0 here and again after shutdown.
    EXPECT_EQ (canUnload(), 0);

    FakeAaxHost host;
    EXPECT_EQ (startup (host.unknown()), AAXResult::success);
    EXPECT_EQ (host.hostServices.size(), 1u);

    IACFPluginDefinition* definition = nullptr;
    EXPECT_EQ (registerPlugin (host.unknown(), &definition), AAXResult::success);
    EXPECT_EQ (definition, static_cast<IACFPluginDefinition*> (&host.pluginDefinition()));
    ASSERT_EQ (host.collections.size(), 1u);
    ASSERT_EQ (host.collections[0]->effects.size(), 1u);
    EXPECT_EQ (host.collections[0]->manufacturerName, "Tarnwick");

    // factory starts out non-null, so finding it null afterwards proves that the refused call
    // cleared it.
    void* factory = &version;
    EXPECT_EQ (getClassFactory (host.unknown(), ACFIdentifiers::collectionClass, ACFIdentifiers::unknown, &factory),
               AAXResult::notSupported);
    EXPECT_EQ (factory, nullptr);

    // registerPlugin handed out a reference that the test must release before shutdown, otherwise
    // outstandingReferences would not reach 0.
    definition->Release();
    EXPECT_EQ (shutdown(), AAXResult::success);
    EXPECT_EQ (host.outstandingReferences(), 0);
    EXPECT_EQ (canUnload(), 0);
}
