#pragma once

// The host's transport for one instance: tempo, meter, play state and
// positions, read on the audio thread while processing. Holds the first and,
// when the host offers it, the second version of the host's interface.

#include "AAX_IInstanceServices.h"

class IACFUnknown;
class AAX_IACFTransport;
class AAX_IACFTransport_V2;

class AAX_VTransport final : public AAX_ITransport
{
public:
    explicit AAX_VTransport (IACFUnknown* host);
    AAX_VTransport (const AAX_VTransport&) = delete;
    AAX_VTransport& operator= (const AAX_VTransport&) = delete;
    ~AAX_VTransport() override;

    AAX_Result GetCurrentTempo (double* outBeatsPerMinute) override;
    AAX_Result GetCurrentMeter (acfSInt32* outNumerator, acfSInt32* outDenominator) override;
    AAX_Result IsTransportPlaying (AAX_CBoolean* outPlaying) override;
    AAX_Result GetCurrentTickPosition (acfSInt64* outTicks) override;
    AAX_Result GetCurrentLoopPosition (AAX_CBoolean* outLooping, acfSInt64* outStartTick,
                                       acfSInt64* outEndTick) override;
    AAX_Result GetCurrentSampleLocation (acfSInt64* outSamples) override;
    AAX_Result Op9 (void*, void*) override;
    AAX_Result Op10 (acfSInt64, acfSInt64, acfSInt64, acfSInt64) override;
    AAX_Result Op11 (void*) override;
    AAX_Result Op12 (void*) override;
    AAX_Result GetSelectionStartPosition (acfSInt64* outSamples) override;
    AAX_Result GetTimeCodeInfo (acfSInt32* outFrameRateCode, acfSInt32* outOffset) override;
    AAX_Result Op15 (void*, void*) override;
    AAX_Result Op16 (void*) override;

private:
    AAX_IACFTransport* transport = nullptr;
    AAX_IACFTransport_V2* transportV2 = nullptr;
};
