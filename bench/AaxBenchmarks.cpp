/*
 * Times one AAX render call into the processor. A fake host is set up, and the effect is created,
 * initialized against that host and given its stage values. A single render context over fixed
 * noise buffers is then passed to the static process procedure once per iteration. The effect is
 * uninitialized and released only after throughput is reported.
 */
#include "BenchmarkSupport.h"

#include "FakeAaxHost.h"
#include "formats/aax/glue/JuceAAX_Processor.h"

#include <cstdint>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The processor behind the AAX processing procedure, as a host calls it: a
// stopped transport at 120 bpm (compare ProcessorDirect, the processor's own
// block path under the same transport).
void AaxProcessingProcedure (benchmark::State& state)
{
    FakeAaxHost host;
    host.log.recording = false;
    host.controller().sampleRate = (float) sampleRate;

    // The result of Create is cast to the V2 parameters interface before the concrete class;
    // AddRef holds the reference that the final Release drops.
    auto* effect = static_cast<AAXClasses::JuceAAX_Processor*> (
        static_cast<AAX_IACFEffectParameters_V2*> (AAXClasses::JuceAAX_Processor::Create()));
    effect->AddRef();
    // Any set-value request the effect makes of the host's automation is applied straight back to
    // the effect.
    host.automation().onSetValueRequest = [effect] (const std::string& id, double value)
    {
        effect->UpdateParameterNormalizedValue (id.c_str(), value, 0);
    };
    effect->Initialize (host.unknown());

    // Argument 50 gives 0.5 and 100 gives 1.0, set on both stage parameters.
    const double stages = (double) state.range (0) / 100.0;
    effect->SetParameterNormalizedValue ("3", stages);
    effect->SetParameterNormalizedValue ("11", stages);
    effect->GenerateCoefficients();

    std::uint64_t instanceData = 0;
    // The zeroed slot is filled here, and the render context points at it.
    effect->ResetFieldData (AAXField::instanceData, &instanceData, sizeof (instanceData));

    juce::AudioBuffer<float> input (2, blockSize), output (2, blockSize);
    juce::Random random (42);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);

    const float* ins[] = { input.getReadPointer (0), input.getReadPointer (1) };
    float* outs[] = { output.getWritePointer (0), output.getWritePointer (1) };
    acfSInt32 length = blockSize;
    acfSInt32 bypass = 0;
    AAX_RenderContext context { ins, outs, &length, &bypass, &instanceData, nullptr, nullptr };
    // The procedure takes a range of context pointers; contexts + 1 ends the range after the one
    // context.
    void* contexts[] = { &context };

    for (auto _ : state)
    {
        AAXClasses::JuceAAX_Processor::algorithmProcessProc (contexts, contexts + 1);
        benchmark::DoNotOptimize (outs[1]);
    }

    reportRealTime (state, blockSize, sampleRate);

    effect->Uninitialize();
    effect->Release();
}

// Stages 0.5 is the default (16 stages), 1.0 the most (32).
BENCHMARK (AaxProcessingProcedure)->ArgName ("stagesPercent")->Arg (50)->Arg (100);
} // namespace
