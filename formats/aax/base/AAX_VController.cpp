/*
 * Gives one instance access to the host's controller: sample rate, stem formats, latency, packet
 * posting and further calls, each forwarded unchanged. The constructor queries the host's unknown
 * for the first and second versions of the controller interface and keeps only those, not the
 * unknown itself. Calls on the first version report a missing host object when it is absent. Calls
 * on the second version report not supported instead.
 */
#include "AAX_VController.h"

#include "AAX_HostObjects.h"

#include "formats/aax/platform/AAX_IACFInstance.h"

AAX_VController::AAX_VController (IACFUnknown* host)
{
    // Without a host both pointers stay null, and every call falls back to its default result.
    if (host == nullptr)
        return;

    // Both versions are queried separately from the same unknown, so either may be null on its
    // own.
    controller = AAXHost::query<AAX_IACFController> (host, ACFIdentifiers::controller);
    controllerV2 = AAXHost::query<AAX_IACFController_V2> (host, ACFIdentifiers::controllerV2);
}

AAX_VController::~AAX_VController()
{
    // Released in the reverse of the order in which they were queried.
    AAXHost::release (controllerV2);
    AAXHost::release (controller);
}

AAX_Result AAX_VController::Op3 (void* data)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op3, data);
}

AAX_Result AAX_VController::GetSampleRate (float* outSampleRate)
{
    // Unlike Op22, this wrapper writes nothing to the out pointer itself; the value is whatever
    // the host stores there.
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::GetSampleRate, outSampleRate);
}

AAX_Result AAX_VController::GetInputStemFormat (acfSInt32* outStemFormat)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::GetInputStemFormat,
                          outStemFormat);
}

AAX_Result AAX_VController::GetOutputStemFormat (acfSInt32* outStemFormat)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::GetOutputStemFormat,
                          outStemFormat);
}

AAX_Result AAX_VController::Op7 (void* data)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op7, data);
}

AAX_Result AAX_VController::Op8 (acfUInt32 value, void* data)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op8, value, data);
}

AAX_Result AAX_VController::Op9 (void* data)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op9, data);
}

AAX_Result AAX_VController::SetSignalLatency (acfSInt32 samples)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::SetSignalLatency, samples);
}

AAX_Result AAX_VController::Op11 (void* first, void* second, acfUInt32 value)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op11, first, second, value);
}

AAX_Result AAX_VController::PostPacket (AAX_CFieldIndex field, const void* data, acfUInt32 size)
{
    // The pointer and size are passed on as given; the wrapper neither copies nor checks the
    // packet.
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::PostPacket, field, data, size);
}

AAX_Result AAX_VController::Op20 (acfUInt32 value, void* data, acfUInt32 size)
{
    // This is a second-version call, so an absent second interface yields not supported.
    return AAXHost::call (controllerV2, AAXResult::notSupported, &AAX_IACFController_V2::Op20, value, data, size);
}

AAX_Result AAX_VController::Op13 (acfUInt32 value, void* data)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op13, value, data);
}

AAX_Result AAX_VController::Op14 (acfUInt32 value, void* data)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op14, value, data);
}

AAX_Result AAX_VController::Op15 (acfUInt32 value)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op15, value);
}

AAX_Result AAX_VController::Op18 (void* data)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op18, data);
}

AAX_Result AAX_VController::Op16 (acfUInt32 value, void* data)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op16, value, data);
}

AAX_Result AAX_VController::Op17 (acfUInt32 value)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op17, value);
}

AAX_Result AAX_VController::Op19 (void* first, void* second)
{
    return AAXHost::call (controller, AAXResult::hostObjectMissing, &AAX_IACFController::Op19, first, second);
}

AAX_Result AAX_VController::Op21 (void* data)
{
    return AAXHost::call (controllerV2, AAXResult::notSupported, &AAX_IACFController_V2::Op21, data);
}

AAX_Result AAX_VController::Op22 (acfSInt64* outValue)
{
    // Without the second version the out value still reads as something.
    if (controllerV2 == nullptr && outValue != nullptr)
        *outValue = 0;

    return AAXHost::call (controllerV2, AAXResult::notSupported, &AAX_IACFController_V2::Op22, outValue);
}

AAX_Result AAX_VController::Op23 (void* data)
{
    return AAXHost::call (controllerV2, AAXResult::notSupported, &AAX_IACFController_V2::Op23, data);
}
