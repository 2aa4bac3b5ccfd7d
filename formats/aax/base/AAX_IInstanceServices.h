#pragma once

// The library's side of a running instance's host services: controller,
// automation, transport and view container. Each is implemented by an AAX_V
// wrapper over the host's object and forwards every operation to the host
// entry of the same name (OpN: entry N) with its arguments unchanged.

#include "formats/aax/platform/AAX_LayoutChoices.h"

// Effect initialisation, preparation and the coefficient thread (PostPacket).
class AAX_IController
{
public:
    virtual ~AAX_IController() = default;

    virtual AAX_Result Op3 (void*) = 0;
    virtual AAX_Result GetSampleRate (float* outSampleRate) = 0;
    virtual AAX_Result GetInputStemFormat (acfSInt32* outStemFormat) = 0;
    virtual AAX_Result GetOutputStemFormat (acfSInt32* outStemFormat) = 0;
    virtual AAX_Result Op7 (void*) = 0;
    virtual AAX_Result Op8 (acfUInt32, void*) = 0;
    virtual AAX_Result Op9 (void*) = 0;
    virtual AAX_Result SetSignalLatency (acfSInt32 samples) = 0;
    virtual AAX_Result Op11 (void*, void*, acfUInt32) = 0;
    virtual AAX_Result PostPacket (AAX_CFieldIndex field, const void* data, acfUInt32 size) = 0;
    virtual AAX_Result Op20 (acfUInt32, void*, acfUInt32) = 0;
    virtual AAX_Result Op13 (acfUInt32, void*) = 0;
    virtual AAX_Result Op14 (acfUInt32, void*) = 0;
    virtual AAX_Result Op15 (acfUInt32) = 0;
    virtual AAX_Result Op18 (void*) = 0;
    virtual AAX_Result Op16 (acfUInt32, void*) = 0;
    virtual AAX_Result Op17 (acfUInt32) = 0;
    virtual AAX_Result Op19 (void*, void*) = 0;
    virtual AAX_Result Op21 (void*) = 0;
    virtual AAX_Result Op22 (acfSInt64* outValue) = 0;   // writes 0 when the host lacks the entry
    virtual AAX_Result Op23 (void*) = 0;
};

// Whichever thread changes a parameter.
class AAX_IAutomationDelegate
{
public:
    virtual ~AAX_IAutomationDelegate() = default;

    virtual AAX_Result RegisterParameter (AAX_CParamID parameter) = 0;
    virtual AAX_Result UnregisterParameter (AAX_CParamID parameter) = 0;
    virtual AAX_Result PostSetValueRequest (AAX_CParamID parameter, double normalized) = 0;   // answered by a host update
    virtual AAX_Result PostCurrentValue (AAX_CParamID parameter, double normalized) = 0;
    virtual AAX_Result PostTouchRequest (AAX_CParamID parameter) = 0;                         // begins a gesture
    virtual AAX_Result PostReleaseRequest (AAX_CParamID parameter) = 0;                       // ends it
    virtual AAX_Result Op9 (AAX_CParamID, void*) = 0;
};

// The audio thread, while processing. Tick positions count 960000 per quarter note.
class AAX_ITransport
{
public:
    virtual ~AAX_ITransport() = default;

    virtual AAX_Result GetCurrentTempo (double* outBeatsPerMinute) = 0;
    virtual AAX_Result GetCurrentMeter (acfSInt32* outNumerator, acfSInt32* outDenominator) = 0;
    virtual AAX_Result IsTransportPlaying (AAX_CBoolean* outPlaying) = 0;
    virtual AAX_Result GetCurrentTickPosition (acfSInt64* outTicks) = 0;
    virtual AAX_Result GetCurrentLoopPosition (AAX_CBoolean* outLooping, acfSInt64* outStartTick,
                                               acfSInt64* outEndTick) = 0;
    virtual AAX_Result GetCurrentSampleLocation (acfSInt64* outSamples) = 0;
    virtual AAX_Result Op9 (void*, void*) = 0;
    virtual AAX_Result Op10 (acfSInt64, acfSInt64, acfSInt64, acfSInt64) = 0;
    virtual AAX_Result Op11 (void*) = 0;
    virtual AAX_Result Op12 (void*) = 0;
    virtual AAX_Result GetSelectionStartPosition (acfSInt64* outSamples) = 0;
    virtual AAX_Result GetTimeCodeInfo (acfSInt32* outFrameRateCode, acfSInt32* outOffset) = 0;
    virtual AAX_Result Op15 (void*, void*) = 0;
    virtual AAX_Result Op16 (void*) = 0;
};

// The host's user-interface thread.
class AAX_IViewContainer
{
public:
    virtual ~AAX_IViewContainer() = default;

    virtual acfSInt32 GetType() = 0;   // 1: a native view of the operating system
    virtual void* GetPtr() = 0;        // that view
    virtual AAX_Result GetModifiers (acfUInt32* outModifiers) = 0;
    virtual AAX_Result SetViewSize (AAX_Point& size) = 0;
    virtual AAX_Result HandleParameterMouseDown (AAX_CParamID parameter, acfUInt32 modifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag (AAX_CParamID parameter, acfUInt32 modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp (AAX_CParamID parameter, acfUInt32 modifiers) = 0;
};
