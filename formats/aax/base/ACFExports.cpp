// The library's seven exports. Each body runs behind the entry barrier, so
// that no exception reaches the host; each is called on the host's main thread.

#include "AAX_CHostServicesHolder.h"
#include "AAX_EffectDescriptions.h"
#include "AAX_EntryResult.h"
#include "AAX_VCollection.h"
#include "CACFUnknown.h"

#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/aax/platform/ACFExports.h"
#include "formats/aax/platform/ACFIdentifiers.h"

// Makes each export visible from outside the library, whatever the default symbol visibility is.
#define ACF_EXPORT __attribute__ ((visibility ("default")))

// C linkage keeps the export names unmangled, so the host can look them up by their plain names.
extern "C"
{
ACF_EXPORT AAX_Result ACFRegisterPlugin (IACFUnknown* host, IACFPluginDefinition** outDefinition)
{
    return AAX_CallReturningResult ([&]
    {
        // Nowhere to hand the definition to: nothing is described either.
        if (outDefinition == nullptr)
            return AAXResult::hostObjectMissing;

        // The descriptions are written into this wrapper around the host's collection object.
        AAX_VCollection collection (host);

        // A failing description answers its own code, before the out pointer is touched.
        if (const auto described = GetEffectDescriptions (&collection); described != AAXResult::success)
            return described;

        *outDefinition = nullptr;
        auto* hostCollection = collection.GetHostObject();

        if (hostCollection == nullptr)
            return AAXResult::hostObjectMissing;

        // The filled host collection, queried for the plug-in definition interface, is what the
        // host gets back; any query failure is reported as hostObjectMissing.
        const auto queried = hostCollection->QueryInterface (ACFIdentifiers::pluginDefinition,
                                                             reinterpret_cast<void**> (outDefinition));
        return queried == AAXResult::success ? AAXResult::success : AAXResult::hostObjectMissing;
    });
}

ACF_EXPORT AAX_Result ACFRegisterComponent (IACFUnknown*, acfUInt32, IACFUnknown** outComponent)
{
    return AAX_CallReturningResult ([&]
    {
        // No components are registered here: the out pointer is cleared, and the call answers
        // success.
        if (outComponent != nullptr)
            *outComponent = nullptr;

        return AAXResult::success;
    });
}

ACF_EXPORT AAX_Result ACFGetClassFactory (IACFUnknown*, const acfCLSID&, const acfIID&, void** outFactory)
{
    return AAX_CallReturningResult ([&]
    {
        if (outFactory != nullptr)
            *outFactory = nullptr;

        return AAXResult::notSupported;
    });
}

ACF_EXPORT AAX_Result ACFCanUnloadNow()
{
    // The live-object count doubles as the result: it is 0, the success code, once no library
    // object remains.
    return AAX_CallReturningResult ([] { return CACFUnknown::GetActiveObjectCount(); });
}

ACF_EXPORT AAX_Result ACFStartup (IACFUnknown* host)
{
    return AAX_CallReturningResult ([&]
    {
        // The host stays stored in the holder until ACFShutdown replaces it with null.
        AAX_CHostServicesHolder::Set (host);
        return AAXResult::success;
    });
}

ACF_EXPORT AAX_Result ACFShutdown()
{
    return AAX_CallReturningResult ([]
    {
        AAX_CHostServicesHolder::Set (nullptr);
        return AAXResult::success;
    });
}

ACF_EXPORT AAX_Result ACFGetSDKVersion (acfUInt64* outVersion)
{
    return AAX_CallReturningResult ([&]
    {
        // A null out pointer is answered with hostObjectMissing.
        if (outVersion == nullptr)
            return AAXResult::hostObjectMissing;

        *outVersion = ACFSDKVersion;
        return AAXResult::success;
    });
}
}
