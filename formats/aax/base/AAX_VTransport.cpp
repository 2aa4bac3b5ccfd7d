/*
 * Gives one instance read access to the host's transport: tempo, meter, play state, tick and
 * sample positions, loop, selection, time code and further calls, each forwarded unchanged. Both
 * versions of the transport interface are queried from the host's unknown, which is not kept.
 * First-version calls report a missing host object when that interface is absent; second-version
 * calls, from the selection start on, report not supported.
 */
#include "AAX_VTransport.h"

#include "AAX_HostObjects.h"

#include "formats/aax/platform/AAX_IACFInstance.h"

AAX_VTransport::AAX_VTransport (IACFUnknown* host)
{
    // With no host, neither interface is queried and every call falls back to its default result.
    if (host == nullptr)
        return;

    transport = AAXHost::query<AAX_IACFTransport> (host, ACFIdentifiers::transport);
    // Queried independently of the first version, so either may be missing on its own.
    transportV2 = AAXHost::query<AAX_IACFTransport_V2> (host, ACFIdentifiers::transportV2);
}

AAX_VTransport::~AAX_VTransport()
{
    // Released in the reverse of the order in which they were queried.
    AAXHost::release (transportV2);
    AAXHost::release (transport);
}

AAX_Result AAX_VTransport::GetCurrentTempo (double* outBeatsPerMinute)
{
    return AAXHost::call (transport, AAXResult::hostObjectMissing, &AAX_IACFTransport::GetCurrentTempo,
                          outBeatsPerMinute);
}

AAX_Result AAX_VTransport::GetCurrentMeter (acfSInt32* outNumerator, acfSInt32* outDenominator)
{
    return AAXHost::call (transport, AAXResult::hostObjectMissing, &AAX_IACFTransport::GetCurrentMeter,
                          outNumerator, outDenominator);
}

AAX_Result AAX_VTransport::IsTransportPlaying (AAX_CBoolean* outPlaying)
{
    return AAXHost::call (transport, AAXResult::hostObjectMissing, &AAX_IACFTransport::IsTransportPlaying, outPlaying);
}

AAX_Result AAX_VTransport::GetCurrentTickPosition (acfSInt64* outTicks)
{
    return AAXHost::call (transport, AAXResult::hostObjectMissing, &AAX_IACFTransport::GetCurrentTickPosition,
                          outTicks);
}

AAX_Result AAX_VTransport::GetCurrentLoopPosition (AAX_CBoolean* outLooping, acfSInt64* outStartTick,
                                                   acfSInt64* outEndTick)
{
    // All three out pointers go to the host together; this wrapper fills none of them itself.
    return AAXHost::call (transport, AAXResult::hostObjectMissing, &AAX_IACFTransport::GetCurrentLoopPosition,
                          outLooping, outStartTick, outEndTick);
}

AAX_Result AAX_VTransport::GetCurrentSampleLocation (acfSInt64* outSamples)
{
    return AAXHost::call (transport, AAXResult::hostObjectMissing, &AAX_IACFTransport::GetCurrentSampleLocation,
                          outSamples);
}

AAX_Result AAX_VTransport::Op9 (void* first, void* second)
{
    return AAXHost::call (transport, AAXResult::hostObjectMissing, &AAX_IACFTransport::Op9, first, second);
}

AAX_Result AAX_VTransport::Op10 (acfSInt64 first, acfSInt64 second, acfSInt64 third, acfSInt64 fourth)
{
    // The four positions pass straight through; the wrapper neither checks nor orders them.
    return AAXHost::call (transport, AAXResult::hostObjectMissing, &AAX_IACFTransport::Op10,
                          first, second, third, fourth);
}

AAX_Result AAX_VTransport::Op11 (void* data)
{
    return AAXHost::call (transport, AAXResult::hostObjectMissing, &AAX_IACFTransport::Op11, data);
}

AAX_Result AAX_VTransport::Op12 (void* data)
{
    return AAXHost::call (transport, AAXResult::hostObjectMissing, &AAX_IACFTransport::Op12, data);
}

AAX_Result AAX_VTransport::GetSelectionStartPosition (acfSInt64* outSamples)
{
    // From here on, calls go to the second version. On a host without it they report not
    // supported, and this wrapper writes nothing to the out values.
    return AAXHost::call (transportV2, AAXResult::notSupported, &AAX_IACFTransport_V2::GetSelectionStartPosition,
                          outSamples);
}

AAX_Result AAX_VTransport::GetTimeCodeInfo (acfSInt32* outFrameRateCode, acfSInt32* outOffset)
{
    return AAXHost::call (transportV2, AAXResult::notSupported, &AAX_IACFTransport_V2::GetTimeCodeInfo,
                          outFrameRateCode, outOffset);
}

AAX_Result AAX_VTransport::Op15 (void* first, void* second)
{
    return AAXHost::call (transportV2, AAXResult::notSupported, &AAX_IACFTransport_V2::Op15, first, second);
}

AAX_Result AAX_VTransport::Op16 (void* data)
{
    return AAXHost::call (transportV2, AAXResult::notSupported, &AAX_IACFTransport_V2::Op16, data);
}
