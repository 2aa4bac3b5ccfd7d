#include "BenchmarkSupport.h"

#include "engine/PhaserEngine.h"

#include <array>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
}

using Path = PhaserEngine::ChainPath;

// Stereo engine at 48 kHz on 512-sample blocks, at default-like settings,
// on the chain path given. Feedback in percent; at 0 the default's exact 0,
// where the stages run as a pipeline (perSample measures the loop without
// one in the same run).
void PhaserEngineProcess (benchmark::State& state, Path path)
{
    const int stages = (int) state.range (0);

    PhaserEngine engine;

    if (! engine.setChainPath (path))
    {
        state.SkipWithError ("this processor lacks the path");
        return;
    }

    engine.prepare (sampleRate);
    engine.setStages (stages, Side::both);
    engine.setDepth (Side::both, 0.70710677f);
    engine.setFeedback (Side::both, (float) state.range (2) / 100.0f);
    engine.setRate (Side::both, 0.5f);
    engine.setInvert ((bool) state.range (1), Side::left);

    juce::Random random (42);
    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    fillNoise (input, random);

    // Past the feedback ramp's first glide.
    for (int i = 0; i < 4; ++i)
    {
        buffer.makeCopyOf (input, true);
        engine.process (buffer);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        engine.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (1));
    }

    reportRealTime (state, blockSize, sampleRate);
    // Seconds per stage per channel sample (shown with its SI prefix: 338p is 0.338 ns).
    state.counters["per_stage_sample"] = benchmark::Counter (2.0 * blockSize * stages * (double) state.iterations(),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void engineCases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "stages", "invert", "feedback" });

    for (int stages : { 1, 16, 32 })
        for (int feedback : { 0, 40 })
            b->Args ({ stages, 0, feedback });

    b->Args ({ 32, 1, 0 })->Args ({ 32, 1, 40 });
}

BENCHMARK_CAPTURE (PhaserEngineProcess, automatic, Path::automatic)->Apply (engineCases);
BENCHMARK_CAPTURE (PhaserEngineProcess, perSample, Path::perSample)->Apply (engineCases);
BENCHMARK_CAPTURE (PhaserEngineProcess, avx512, Path::avx512)->Apply (engineCases);
BENCHMARK_CAPTURE (PhaserEngineProcess, avx2, Path::avx2)->Apply (engineCases);
BENCHMARK_CAPTURE (PhaserEngineProcess, sse2, Path::sse2)->Apply (engineCases);
BENCHMARK_CAPTURE (PhaserEngineProcess, scalar, Path::scalar)->Apply (engineCases);

// The bare dependent chain the engine cannot avoid: per channel, 32 allpass
// stages with the denormal guard, feedback and clipper, fixed coefficients,
// no LFO or smoothing. The floor against which the engine is judged.
template <bool interleaved>
void BareChain (benchmark::State& state)
{
    constexpr int stages = 32;
    std::array<std::array<PhaserEngine::AllpassStage, stages>, 2> memory {};
    std::array<float, 2> lastOut {};
    const float g = 0.6f, fb = 0.3f;

    juce::Random random (42);
    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    fillNoise (input, random);

    auto allpass = [g] (PhaserEngine::AllpassStage& s, float x)
    {
        float y = (s.y1 + x) * g - s.x1;
        s.x1 = x;
        y = (y + 0.1f) + (-0.1f);
        s.y1 = y;
        return y;
    };

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        float* data[2] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };

        if constexpr (interleaved)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                float xl = lastOut[0] * fb + data[0][i];
                float xr = lastOut[1] * fb + data[1][i];

                for (int k = 0; k < stages; ++k)
                {
                    xl = allpass (memory[0][(size_t) k], xl);
                    xr = allpass (memory[1][(size_t) k], xr);
                }

                data[0][i] = lastOut[0] = PhaserEngine::softClip (xl);
                data[1][i] = lastOut[1] = PhaserEngine::softClip (xr);
            }
        }
        else
        {
            for (int c = 0; c < 2; ++c)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    float x = lastOut[(size_t) c] * fb + data[c][i];

                    for (int k = 0; k < stages; ++k)
                        x = allpass (memory[(size_t) c][(size_t) k], x);

                    data[c][i] = lastOut[(size_t) c] = PhaserEngine::softClip (x);
                }
            }
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (1));
    }

    reportRealTime (state, blockSize, sampleRate);
}

BENCHMARK (BareChain<false>)->Name ("BareChain32/sequential");
BENCHMARK (BareChain<true>)->Name ("BareChain32/interleaved");
} // namespace
