/*
 * Declares the host-side tables that the library calls while an instance runs, each reached by
 * querying the host's unknown with its ACFIdentifiers value. The controller answers the sample
 * rate and stem formats and takes latency and data packets. The automation delegate carries
 * parameter values and touch requests between effect and host. The transport answers tempo, meter
 * and positions, and the view container gives the editor a native window. Each _V2 table extends
 * its first version, so every earlier entry keeps its position.
 */
#pragma once

// The host's services for a running instance, asked of the host's unknown
// with QueryInterface: controller, automation, transport, view container.
// Entry numbers count from 0 over the whole table; entries named OpN are the
// host's to define and are passed through unread.

#include "AAX_LayoutChoices.h"
#include "IACFUnknown.h"

// ACFIdentifiers::controller
class AAX_IACFController : public IACFUnknown
{
public:
    virtual AAX_Result Op3 (void*) = 0;
    virtual AAX_Result GetSampleRate (float* outSampleRate) = 0;                 // 4, hertz
    // A stem format keeps its number in the upper 16 bits and its channel count in the lower 16:
    // stereo, 0x00010002, gives AAXStemFormat::channelsOf 2. A caller presets
    // AAXStemFormat::unknown, so that a call which writes nothing reads as 0 channels.
    virtual AAX_Result GetInputStemFormat (acfSInt32* outStemFormat) = 0;        // 5
    virtual AAX_Result GetOutputStemFormat (acfSInt32* outStemFormat) = 0;       // 6
    virtual AAX_Result Op7 (void*) = 0;
    virtual AAX_Result Op8 (acfUInt32, void*) = 0;
    virtual AAX_Result Op9 (void*) = 0;
    virtual AAX_Result SetSignalLatency (acfSInt32 samples) = 0;                       // 10
    virtual AAX_Result Op11 (void*, void*, acfUInt32) = 0;
    // A packet posted to AAXField::bypassPort reaches the processing procedure as its first 4
    // bytes, a 32-bit 0 or 1, in the render context's bypassPort slot; that slot is null until the
    // first packet.
    virtual AAX_Result PostPacket (AAX_CFieldIndex field, const void* data, acfUInt32 size) = 0;   // 12
    virtual AAX_Result Op13 (acfUInt32, void*) = 0;
    virtual AAX_Result Op14 (acfUInt32, void*) = 0;
    virtual AAX_Result Op15 (acfUInt32) = 0;
    virtual AAX_Result Op16 (acfUInt32, void*) = 0;
    virtual AAX_Result Op17 (acfUInt32) = 0;
    virtual AAX_Result Op18 (void*) = 0;
    virtual AAX_Result Op19 (void*, void*) = 0;

protected:
    // Protected and non-virtual, so that the library cannot delete a host table through this type.
    ~AAX_IACFController() = default;
};

// ACFIdentifiers::controllerV2
class AAX_IACFController_V2 : public AAX_IACFController
{
public:
    virtual AAX_Result Op20 (acfUInt32, void*, acfUInt32) = 0;
    virtual AAX_Result Op21 (void*) = 0;
    virtual AAX_Result Op22 (acfSInt64* outValue) = 0;
    virtual AAX_Result Op23 (void*) = 0;

protected:
    ~AAX_IACFController_V2() = default;
};

//==============================================================================
// ACFIdentifiers::automationDelegate
class AAX_IACFAutomationDelegate : public IACFUnknown
{
public:
    virtual AAX_Result RegisterParameter (AAX_CParamID parameter) = 0;                         // 3
    virtual AAX_Result UnregisterParameter (AAX_CParamID parameter) = 0;                       // 4
    virtual AAX_Result PostSetValueRequest (AAX_CParamID parameter, double normalized) = 0;   // 5
    virtual AAX_Result PostCurrentValue (AAX_CParamID parameter, double normalized) = 0;      // 6
    virtual AAX_Result PostTouchRequest (AAX_CParamID parameter) = 0;                          // 7
    virtual AAX_Result PostReleaseRequest (AAX_CParamID parameter) = 0;                        // 8
    virtual AAX_Result Op9 (AAX_CParamID, void*) = 0;

protected:
    ~AAX_IACFAutomationDelegate() = default;
};

//==============================================================================
// ACFIdentifiers::transport. Tick positions count 960000 per quarter note.
class AAX_IACFTransport : public IACFUnknown
{
public:
    virtual AAX_Result GetCurrentTempo (double* outBeatsPerMinute) = 0;                         // 3
    virtual AAX_Result GetCurrentMeter (acfSInt32* outNumerator, acfSInt32* outDenominator) = 0;   // 4
    virtual AAX_Result IsTransportPlaying (AAX_CBoolean* outPlaying) = 0;                        // 5
    // At 960000 ticks per quarter note, one 4/4 bar spans 3840000 ticks; the loop start and end
    // below use the same unit.
    virtual AAX_Result GetCurrentTickPosition (acfSInt64* outTicks) = 0;                         // 6
    virtual AAX_Result GetCurrentLoopPosition (AAX_CBoolean* outLooping, acfSInt64* outStartTick,
                                               acfSInt64* outEndTick) = 0;                       // 7
    virtual AAX_Result GetCurrentSampleLocation (acfSInt64* outSamples) = 0;                     // 8
    virtual AAX_Result Op9 (void*, void*) = 0;
    virtual AAX_Result Op10 (acfSInt64, acfSInt64, acfSInt64, acfSInt64) = 0;
    virtual AAX_Result Op11 (void*) = 0;
    virtual AAX_Result Op12 (void*) = 0;

protected:
    ~AAX_IACFTransport() = default;
};

// ACFIdentifiers::transportV2
class AAX_IACFTransport_V2 : public AAX_IACFTransport
{
public:
    virtual AAX_Result GetSelectionStartPosition (acfSInt64* outSamples) = 0;                   // 13
    virtual AAX_Result GetTimeCodeInfo (acfSInt32* outFrameRateCode, acfSInt32* outOffset) = 0;   // 14
    virtual AAX_Result Op15 (void*, void*) = 0;
    virtual AAX_Result Op16 (void*) = 0;

protected:
    ~AAX_IACFTransport_V2() = default;
};

//==============================================================================
// ACFIdentifiers::viewContainer
class AAX_IACFViewContainer : public IACFUnknown
{
public:
    // Answers an AAXViewContainerType value; 0 means there is no native view to attach to.
    virtual acfSInt32 GetType() = 0;                                    // 3: 1 is a native view
    // On Linux this is the X11 window id of the host's window, an XID carried as a pointer-sized
    // integer. The editor reparents its own window into it and leaves it on detach.
    virtual void* GetPtr() = 0;                                         // 4: the native view
    virtual AAX_Result GetModifiers (acfUInt32* outModifiers) = 0;      // 5
    // AAX_Point puts height before width, so a 400-wide, 300-high editor passes {300, 400}.
    virtual AAX_Result SetViewSize (AAX_Point& size) = 0;               // 6
    virtual AAX_Result HandleParameterMouseDown (AAX_CParamID parameter, acfUInt32 modifiers) = 0;   // 7
    virtual AAX_Result HandleParameterMouseDrag (AAX_CParamID parameter, acfUInt32 modifiers) = 0;   // 8
    virtual AAX_Result HandleParameterMouseUp (AAX_CParamID parameter, acfUInt32 modifiers) = 0;     // 9

protected:
    ~AAX_IACFViewContainer() = default;
};
