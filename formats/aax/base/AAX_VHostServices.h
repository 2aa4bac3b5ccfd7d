#pragma once

// The host's services (its trace channel). Made through the host's factory
// at start-up and kept by AAX_CHostServicesHolder until shut-down; it does
// not keep the host's unknown. Any thread.

#include "AAX_IDescription.h"

class IACFUnknown;
class AAX_IACFHostServices;

class AAX_VHostServices final : public AAX_IHostServices
{
public:
    explicit AAX_VHostServices (IACFUnknown* host);
    AAX_VHostServices (const AAX_VHostServices&) = delete;
    AAX_VHostServices& operator= (const AAX_VHostServices&) = delete;
    ~AAX_VHostServices() override;

    AAX_Result Op3 (const char*, acfSInt32, const char*) override;
    AAX_Result Trace (acfUInt32 priority, const char* message) override;

    AAX_IACFHostServices* GetHostObject() const noexcept   { return hostServices; }

private:
    AAX_IACFHostServices* hostServices = nullptr;
};
