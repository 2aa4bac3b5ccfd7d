/*
 * Creates the host's services object through the host's factory and forwards tracing and the other
 * call to it. The unknown itself is not kept, and the services object is released when the wrapper
 * is destroyed.
 */
#include "AAX_VHostServices.h"

#include "AAX_HostObjects.h"

AAX_VHostServices::AAX_VHostServices (IACFUnknown* host)
{
    hostServices = AAXHost::create<AAX_IACFHostServices> (host, ACFIdentifiers::hostServicesClass,
                                                          ACFIdentifiers::hostServices);
}

AAX_VHostServices::~AAX_VHostServices()
{
    AAXHost::release (hostServices);
}

AAX_Result AAX_VHostServices::Op3 (const char* first, acfSInt32 value, const char* second)
{
    return AAXHost::call (hostServices, AAXResult::hostObjectMissing, &AAX_IACFHostServices::Op3, first, value, second);
}

AAX_Result AAX_VHostServices::Trace (acfUInt32 priority, const char* message)
{
    return AAXHost::call (hostServices, AAXResult::hostObjectMissing, &AAX_IACFHostServices::Trace, priority, message);
}
