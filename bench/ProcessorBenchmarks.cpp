#include "BenchmarkSupport.h"

#include "processor/QuorlinAudioProcessor.h"

#include <cmath>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A playing transport at 120 bpm that moves on by one block per call.
class RunningPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        ppq += blockSize / 24000.0;
        return info;
    }

private:
    mutable double ppq = 0.0;
};

juce::AudioBuffer<float> makeInput()
{
    juce::Random random (42);
    juce::AudioBuffer<float> input (2, blockSize);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);

    return input;
}

// The whole processor: transport, page engine, dry copy, mix, start state.
// Default settings, 32 stages, stereo.
void ProcessorProcessBlock (benchmark::State& state)
{
    QuorlinAudioProcessor processor;
    RunningPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.getFloatParameter (3).setValue (1.0f);   // Stages L: 32
    processor.prepareToPlay (sampleRate, blockSize);

    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (1));
    }

    reportRealTime (state, blockSize, sampleRate);
}

// The bare engine under the same settings, the floor for the processor.
void ProcessorEngineAlone (benchmark::State& state)
{
    PhaserEngine engine;
    engine.setRate (Side::both, (float) std::exp ((double) (8.517193f * 0.25f + (-4.6051702f))));
    engine.setDepth (Side::both, std::sqrt (0.5f));
    engine.setFeedback (Side::both, 0.5f * 1.98f + (-0.99f));
    engine.setStages (32, Side::both);
    engine.setWaveform (0, Side::both);
    engine.prepare (sampleRate);

    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        engine.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (1));
    }

    reportRealTime (state, blockSize, sampleRate);
}

// A new instance and its end, as a host makes one for every slot it loads
// and a scan for every format: parameters, engines and the preset folder.
void ProcessorNewInstance (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<QuorlinAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }
}

// The host state written and read back, as a host does on every save and
// on every session load.
void ProcessorStateRoundTrip (benchmark::State& state)
{
    QuorlinAudioProcessor processor;
    processor.getFloatParameter (3).setValue (0.8f);
    juce::MemoryBlock saved;

    for (auto _ : state)
    {
        saved.reset();
        processor.getStateInformation (saved);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
        benchmark::DoNotOptimize (saved.getData());
    }
}

BENCHMARK (ProcessorProcessBlock);
BENCHMARK (ProcessorEngineAlone);
BENCHMARK (ProcessorNewInstance)->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorStateRoundTrip)->Unit (benchmark::kMicrosecond);
} // namespace
