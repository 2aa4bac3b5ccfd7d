#pragma once

// One AAX instance as the fuzz targets drive it: made through the effect's
// own creation entry and initialised with the stand-in host, which hands the
// instance's automation requests back to it as a host does, and keeps no
// call log (it would grow with every input).

#include "FuzzSupport.h"

#include "FakeAaxHost.h"
#include "formats/aax/glue/JuceAAX_Processor.h"
#include "formats/aax/platform/AAX_ResultCodes.h"
#include "processor/SettingsDocument.h"

#include <cstdlib>
#include <string>

struct AaxFuzzEffect
{
    AaxFuzzEffect()
    {
        getFuzzHome();
        host.log.recording = false;
        effect = static_cast<AAXClasses::JuceAAX_Processor*> (
            static_cast<AAX_IACFEffectParameters_V2*> (AAXClasses::JuceAAX_Processor::Create()));
        effect->AddRef();
        host.automation().onSetValueRequest = [this] (const std::string& id, double value)
        {
            effect->UpdateParameterNormalizedValue (id.c_str(), value, 0);
        };

        if (effect->Initialize (host.unknown()) != AAXResult::success)
            std::abort();
    }

    ~AaxFuzzEffect()
    {
        effect->Uninitialize();
        effect->Release();
    }

    AaxFuzzEffect (const AaxFuzzEffect&) = delete;
    AaxFuzzEffect& operator= (const AaxFuzzEffect&) = delete;

    // Every parameter reads as a number within 0..1, or the run stops.
    void checkParameters() const
    {
        for (int index = 0; index < numParameters; ++index)
        {
            double value = -1.0;

            if (effect->GetParameterNormalizedValue (std::to_string (index).c_str(), &value) != AAXResult::success
                || ! (value >= 0.0 && value <= 1.0))
                std::abort();
        }
    }

    // What SetChunk must answer: a controls chunk is taken record by record,
    // a state only when the processor takes it whole.
    static AAX_Result expectedSetChunkAnswer (AAX_CTypeID type, const AAX_SPlugInChunk& chunk)
    {
        if (type != AAXClasses::JuceAAX_Processor::stateChunkID)
            return AAXResult::success;

        const auto xml = chunk.dataSize > 0 ? SettingsDocument::fromBinary (chunk.data, chunk.dataSize) : nullptr;
        return xml != nullptr && xml->hasTagName ("Quorlin2_SETTINGS") ? AAXResult::success : AAXResult::textNotAccepted;
    }

    static constexpr int numParameters = 19;

    FakeAaxHost host;
    AAXClasses::JuceAAX_Processor* effect = nullptr;
};
