/*
 * Times a full AudioUnit render as a host reaches it through the factory record's selectors. The
 * unit is opened and given a stereo float format, a maximum slice of 512, an input callback and
 * host transport callbacks. Its stage parameters are then set and it is initialized before the
 * render selector is called once per 512-frame block. A Host instance supplies the same seeded
 * noise on each call and reports a stopped transport; the record is closed after reporting.
 */
#include "BenchmarkSupport.h"

#include "formats/audiounit/base/ComponentEntry.h"
#include "formats/audiounit/glue/AUEntries.h"
#include "formats/audiounit/platform/AudioUnitConstants.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr UInt32 blockSize = 512;

// What a host supplies while rendering: its input and a stopped transport
// at 120 bpm, as the processor benchmarks' play head reports.
struct Host
{
    std::vector<float> left, right;

    // Seed 42 gives the same noise on every run, in the range [-0.25, 0.25).
    Host() : left (blockSize), right (blockSize)
    {
        juce::Random random (42);
        for (UInt32 i = 0; i < blockSize; ++i)
        {
            left[i] = random.nextFloat() * 0.5f - 0.25f;
            right[i] = random.nextFloat() * 0.5f - 0.25f;
        }
    }

    // Copies frames floats into buffers 0 and 1, so the list must hold two buffers and frames must
    // not exceed 512.
    static OSStatus input (void* ref, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                           AudioBufferList* data)
    {
        auto& host = *static_cast<Host*> (ref);
        std::memcpy (getAudioBuffers (*data)[0].mData, host.left.data(), frames * sizeof (float));
        std::memcpy (getAudioBuffers (*data)[1].mData, host.right.data(), frames * sizeof (float));
        return noErr;
    }

    static OSStatus beatAndTempo (void*, Float64* beat, Float64* tempo)
    {
        *beat = 0.0;
        *tempo = 120.0;
        return noErr;
    }

    // Not playing, not changed and not cycling, at sample 0.
    static OSStatus transportState (void*, Boolean* playing, Boolean* changed, Float64* sample, Boolean* cycling,
                                    Float64* cycleStart, Float64* cycleEnd)
    {
        *playing = *changed = *cycling = 0;
        *sample = *cycleStart = *cycleEnd = 0.0;
        return noErr;
    }
};

// Lookup gives an untyped method for a selector; Method must match that selector's real signature,
// or the call through it is undefined.
template <typename Method>
Method methodOf (AudioComponentPlugInInterface* record, SInt16 selector)
{
    return reinterpret_cast<Method> (record->Lookup (selector));
}

// The processor behind the AudioUnit factory's record, as a host renders
// it: the render method entry, DoRender, JuceAU's render, processBlock.
void AudioUnitRender (benchmark::State& state)
{
    using SetProperty = OSStatus (*) (void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, UInt32);
    using SetParameter = OSStatus (*) (void*, AudioUnitParameterID, AudioUnitScope, AudioUnitElement, Float32, UInt32);
    using Initialize = OSStatus (*) (void*);
    using Render = OSStatus (*) (void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*);

    // Only its address matters, as the instance value passed to Open.
    static int handle = 0;
    auto* record = Quorlin2AUFactory (nullptr);

    // Without a record or a successful Open there is nothing to render, and the benchmark is
    // skipped.
    if (record == nullptr || record->Open (record, reinterpret_cast<AudioComponentInstance> (&handle)) != noErr)
    {
        state.SkipWithError ("the unit did not open");
        return;
    }

    Host host;
    const auto setProperty = methodOf<SetProperty> (record, kAudioUnitSetPropertySelect);
    const auto setParameter = methodOf<SetParameter> (record, kAudioUnitSetParameterSelect);

    AudioStreamBasicDescription format {};
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    // Non-interleaved, so each buffer holds one channel, and a frame and a packet are each one
    // 4-byte float.
    format.mBytesPerPacket = format.mBytesPerFrame = sizeof (float);
    format.mFramesPerPacket = 1;
    format.mChannelsPerFrame = 2;
    format.mBitsPerChannel = 32;

    const AURenderCallbackStruct input { &Host::input, &host };
    HostCallbackInfo callbacks {};
    callbacks.beatAndTempoProc = &Host::beatAndTempo;
    callbacks.transportStateProc = &Host::transportState;

    // All properties go in before Initialize; their returned statuses are not checked.
    setProperty (record, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &format, sizeof (format));
    setProperty (record, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, sizeof (format));
    // The 512-frame renders below stay within this maximum.
    setProperty (record, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &blockSize, sizeof (blockSize));
    setProperty (record, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &input, sizeof (input));
    setProperty (record, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks, sizeof (callbacks));

    // Stages of both sides, as the processor benchmarks set them.
    for (AudioUnitParameterID stages : { 3u, 11u })
        setParameter (record, stages, kAudioUnitScope_Global, 0, (float) state.range (0) / 100.0f, 0);

    methodOf<Initialize> (record, kAudioUnitInitializeSelect) (record);
    const auto render = methodOf<Render> (record, kAudioUnitRenderSelect);

    std::vector<float> left (blockSize), right (blockSize);
    // Stack storage sized for a two-buffer list and aligned for its reinterpretation as
    // AudioBufferList.
    alignas (16) unsigned char listBytes[getAudioBufferListSize (2)] {};
    auto& list = *reinterpret_cast<AudioBufferList*> (listBytes);
    list.mNumberBuffers = 2;

    AudioTimeStamp timeStamp {};
    timeStamp.mFlags = 1;

    for (auto _ : state)
    {
        // Set again every iteration: one channel each, 512 × 4 bytes, over the output vectors.
        getAudioBuffers (list)[0] = { 1, blockSize * (UInt32) sizeof (float), left.data() };
        getAudioBuffers (list)[1] = { 1, blockSize * (UInt32) sizeof (float), right.data() };
        AudioUnitRenderActionFlags flags = 0;

        // A failed render skips the benchmark and leaves the loop; Close still runs afterwards.
        if (render (record, &flags, &timeStamp, 0, blockSize, &list) != noErr)
        {
            state.SkipWithError ("render failed");
            break;
        }

        // The next render gets a time stamp one block later.
        timeStamp.mSampleTime += blockSize;
        benchmark::DoNotOptimize (right.data());
    }

    reportRealTime (state, blockSize, sampleRate);
    record->Close (record);
}

// Stages 0.5 is the default (16 stages), 1.0 the most (32); compare with
// ProcessorDirect of the same argument.
BENCHMARK (AudioUnitRender)->ArgName ("stagesPercent")->Arg (50)->Arg (100);
} // namespace
