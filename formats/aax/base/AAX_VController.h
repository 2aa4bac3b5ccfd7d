#pragma once

// The host's controller for one instance: sample rate, stem formats, latency
// and the coefficient packets. Holds the first and, when the host offers it,
// the second version of the host's interface; not the host's unknown.

#include "AAX_IInstanceServices.h"

class IACFUnknown;
class AAX_IACFController;
class AAX_IACFController_V2;

class AAX_VController final : public AAX_IController
{
public:
    explicit AAX_VController (IACFUnknown* host);
    AAX_VController (const AAX_VController&) = delete;
    AAX_VController& operator= (const AAX_VController&) = delete;
    ~AAX_VController() override;

    AAX_Result Op3 (void*) override;
    AAX_Result GetSampleRate (float* outSampleRate) override;
    AAX_Result GetInputStemFormat (acfSInt32* outStemFormat) override;
    AAX_Result GetOutputStemFormat (acfSInt32* outStemFormat) override;
    AAX_Result Op7 (void*) override;
    AAX_Result Op8 (acfUInt32, void*) override;
    AAX_Result Op9 (void*) override;
    AAX_Result SetSignalLatency (acfSInt32 samples) override;
    AAX_Result Op11 (void*, void*, acfUInt32) override;
    AAX_Result PostPacket (AAX_CFieldIndex field, const void* data, acfUInt32 size) override;
    AAX_Result Op20 (acfUInt32, void*, acfUInt32) override;
    AAX_Result Op13 (acfUInt32, void*) override;
    AAX_Result Op14 (acfUInt32, void*) override;
    AAX_Result Op15 (acfUInt32) override;
    AAX_Result Op18 (void*) override;
    AAX_Result Op16 (acfUInt32, void*) override;
    AAX_Result Op17 (acfUInt32) override;
    AAX_Result Op19 (void*, void*) override;
    AAX_Result Op21 (void*) override;
    AAX_Result Op22 (acfSInt64* outValue) override;
    AAX_Result Op23 (void*) override;

private:
    AAX_IACFController* controller = nullptr;
    AAX_IACFController_V2* controllerV2 = nullptr;
};
