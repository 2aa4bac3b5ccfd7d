/*
 * Times one processing block of the Quorlin processor in two ways: by calling processBlock
 * directly, and through the VST2 wrapper's processReplacing as a host calls it. Both benchmarks
 * run the four cases from vst2Cases, which are stage values of 50% and 100%, each with the
 * automatic chain paths and with the per-sample path. Each benchmark builds the processor, sets
 * its parameters, and prepares it at 48 kHz with 512-sample blocks. It then processes a fixed
 * pseudo-random stereo block on every iteration. The VST2 benchmark answers the plug-in's calls to
 * the host through benchmarkHost and the static hostTime record.
 */
#include "BenchmarkSupport.h"

#include "formats/vst2/glue/JuceVSTWrapper.h"
#include "processor/QuorlinAudioProcessor.h"
#include "tests/support/ScriptedPlayHead.h"

#include <array>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A host that answers what the plug-in asks while processing: the protocol
// version and a stopped transport at 120 bpm.
VstTimeInfo hostTime = [] {
    // Zero-initialised, so ppqPos and every other field not set here are 0, and
    // kVstTransportPlaying is absent from flags: the transport reads as stopped at position 0.
    VstTimeInfo t {};
    t.sampleRate = sampleRate;
    t.tempo = 120.0;
    t.timeSigNumerator = 4;
    t.timeSigDenominator = 4;
    t.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    return t;
}();

VstIntPtr benchmarkHost (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode)
    {
        case audioMasterVersion: return kVstVersion;
        // Returns the address of the static record, which outlives the call, so the plug-in can
        // read it after the call returns.
        case audioMasterGetTime: return reinterpret_cast<VstIntPtr> (&hostTime);
        default:                 return 0;
    }
}

struct Signal
{
    juce::AudioBuffer<float> input { 2, blockSize }, output { 2, blockSize };

    Signal()
    {
        // A fixed seed gives every run and both benchmarks the same input, and each sample lies in
        // [-0.25, 0.25).
        juce::Random random (42);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
    }
};

void setStages (juce::AudioProcessor& processor, float value)
{
    processor.getParameters()[3]->setValue (value);
    processor.getParameters()[11]->setValue (value);
}

// Argument 1: 1 for the engines' automatic chain paths, 0 for the sample
// loop without the pipeline, measured in the same run for comparison.
void setChainPaths (juce::AudioProcessor& processor, benchmark::State& state)
{
    // Throws std::bad_cast if the processor is not a QuorlinAudioProcessor; both engines then get
    // the same path.
    auto& quorlin = dynamic_cast<QuorlinAudioProcessor&> (processor);
    const auto path = state.range (1) != 0 ? PhaserEngine::ChainPath::automatic : PhaserEngine::ChainPath::perSample;
    quorlin.linkedEngine.setChainPath (path);
    quorlin.separateEngine.setChainPath (path);
}

// The processor's own block path, as in the processor benchmarks.
void ProcessorDirect (benchmark::State& state)
{
    QuorlinAudioProcessor processor;
    ScriptedPlayHead playHead;   // the same stopped transport
    playHead.set (false, 0.0, 120.0);
    processor.setPlayHead (&playHead);
    // range(0) is stagesPercent, so 50 gives 0.5 and 100 gives 1.0; the parameters are set before
    // prepareToPlay.
    setStages (processor, (float) state.range (0) / 100.0f);
    setChainPaths (processor, state);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    Signal signal;
    juce::MidiBuffer midi;
    const juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        // processBlock works in place, so the clean input is copied in each time; otherwise every
        // iteration would process the previous output.
        signal.output.makeCopyOf (signal.input, true);
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (signal.output, midi);
        benchmark::DoNotOptimize (signal.output.getReadPointer (1));
    }

    reportRealTime (state, blockSize, sampleRate);
}

// The same processor behind the VST2 record, as a host calls it.
void Vst2ProcessReplacing (benchmark::State& state)
{
    auto* wrapper = new JuceVSTWrapper (benchmarkHost, std::make_unique<QuorlinAudioProcessor>());
    AEffect* effect = wrapper->getAeffect();
    setStages (wrapper->getProcessor(), (float) state.range (0) / 100.0f);
    setChainPaths (wrapper->getProcessor(), state);
    // The sample rate and block size go in before effMainsChanged with 1 switches the effect on,
    // so the effect is prepared with these values.
    effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    effect->dispatcher (effect, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    effect->dispatcher (effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    Signal signal;
    // Input and output are separate buffers, so the input stays unchanged across iterations and
    // the loop needs no copy.
    float* ins[] = { signal.input.getWritePointer (0), signal.input.getWritePointer (1) };
    float* outs[] = { signal.output.getWritePointer (0), signal.output.getWritePointer (1) };

    for (auto _ : state)
    {
        effect->processReplacing (effect, ins, outs, blockSize);
        benchmark::DoNotOptimize (outs[1]);
    }

    reportRealTime (state, blockSize, sampleRate);
    effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
}

// Stages 0.5 is the default (16 stages), 1.0 the most (32).
void vst2Cases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "stagesPercent", "pipeline" });

    for (int stages : { 50, 100 })
        for (int pipeline : { 1, 0 })
            b->Args ({ stages, pipeline });
}

BENCHMARK (ProcessorDirect)->Apply (vst2Cases);
BENCHMARK (Vst2ProcessReplacing)->Apply (vst2Cases);
} // namespace
