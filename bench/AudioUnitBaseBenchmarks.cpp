/*
 * Measures the AUBase render path around a unit whose own work is a copy, against the same copies
 * done without the base. A host input callback supplies constant stereo samples, and DoRender
 * drives the unit one 512-frame block per iteration with a moving time stamp. The unit is set up
 * in a fixed order: PostConstructor, input callback, optional notifications, then DoInitialize;
 * PreDestructor closes it.
 */
#include "BenchmarkSupport.h"

#include "formats/audiounit/base/AUBase.h"

#include <cstring>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr UInt32 blockSize = 512;

// A unit whose audio work is a copy of its input into its output, so what is
// measured around it is the base's render path: checks, the once-per-time-stamp
// rule, the input pull, the buffer lists and the floating-point mode.
class CopyingUnit : public AUBase
{
public:
    explicit CopyingUnit (AudioComponentInstance instance) : AUBase (instance, 1, 1) {}

    bool CanScheduleParameters() const override                              { return false; }
    bool IsStreamFormatWritable (AudioUnitScope, AudioUnitElement) override  { return true; }

    OSStatus Render (AudioUnitRenderActionFlags& flags, const AudioTimeStamp& stamp, UInt32 frames) override
    {
        // The pull fills the input element's buffers through the host callback; a failing status
        // ends the render with that status.
        if (const auto result = GetInput (0).PullInput (flags, stamp, 0, frames); result != noErr)
            return result;

        const auto& input = GetInput (0).GetBufferList().GetBufferList();
        auto& output = GetOutput (0).GetBufferList().GetBufferList();

        // Each output buffer is copied from the input buffer of the same index, so the input needs
        // at least as many buffers as the output.
        for (UInt32 b = 0; b < output.mNumberBuffers; ++b)
            std::memcpy (getAudioBuffers (output)[b].mData, getAudioBuffers (input)[b].mData, frames * sizeof (float));

        return noErr;
    }
};

struct HostInput
{
    // Constant values; render copies frames floats from these vectors, so frames must not exceed
    // 512.
    std::vector<float> left = std::vector<float> (blockSize, 0.25f);
    std::vector<float> right = std::vector<float> (blockSize, -0.25f);

    static OSStatus render (void* ref, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                            AudioBufferList* data)
    {
        auto& input = *static_cast<HostInput*> (ref);
        std::memcpy (getAudioBuffers (*data)[0].mData, input.left.data(), frames * sizeof (float));
        std::memcpy (getAudioBuffers (*data)[1].mData, input.right.data(), frames * sizeof (float));
        return noErr;
    }
};

// Does nothing, so only the base's own notification calls are measured.
OSStatus notification (void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*)
{
    return noErr;
}

// One 512-frame stereo render through DoRender, as a host's render call
// reaches it, with two render notifications when the argument is 1.
void AudioUnitBaseRender (benchmark::State& state)
{
    // Only this local's address is used, as the instance value.
    int handle = 0;
    CopyingUnit unit (reinterpret_cast<AudioComponentInstance> (&handle));
    unit.PostConstructor();
    HostInput input;
    unit.SetInputCallback (kAudioUnitProperty_SetRenderCallback, 0, HostInput::render, &input);

    if (state.range (0) != 0)
    {
        // The two registrations differ only in their ref pointer.
        unit.AddRenderNotification (notification, nullptr);
        unit.AddRenderNotification (notification, &input);
    }

    unit.DoInitialize();

    std::vector<float> left (blockSize), right (blockSize);
    std::vector<char> listBytes ((size_t) getAudioBufferListSize (2));
    auto& list = *reinterpret_cast<AudioBufferList*> (listBytes.data());
    list.mNumberBuffers = 2;
    AudioTimeStamp stamp {};

    for (auto _ : state)
    {
        // Buffers are set again every iteration: one channel each, 512 × 4 = 2048 bytes, pointing
        // at the output vectors.
        getAudioBuffers (list)[0] = { 1, blockSize * 4, left.data() };
        getAudioBuffers (list)[1] = { 1, blockSize * 4, right.data() };
        AudioUnitRenderActionFlags flags = 0;
        benchmark::DoNotOptimize (unit.DoRender (flags, stamp, 0, blockSize, list));
        // Each render carries a new time stamp, 512 samples on, so none repeats the previous one
        // under the once-per-time-stamp rule.
        stamp.mSampleTime += blockSize;
    }

    reportRealTime (state, blockSize, sampleRate);
    unit.PreDestructor();
}

// The same copies without the base: the floor for the render path.
void AudioUnitBaseCopyAlone (benchmark::State& state)
{
    HostInput input;
    std::vector<float> inLeft (blockSize), inRight (blockSize), left (blockSize), right (blockSize);

    for (auto _ : state)
    {
        // Two copies per channel, as the pull and then Render make them.
        std::memcpy (inLeft.data(), input.left.data(), blockSize * sizeof (float));
        std::memcpy (inRight.data(), input.right.data(), blockSize * sizeof (float));
        std::memcpy (left.data(), inLeft.data(), blockSize * sizeof (float));
        std::memcpy (right.data(), inRight.data(), blockSize * sizeof (float));
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    reportRealTime (state, blockSize, sampleRate);
}

BENCHMARK (AudioUnitBaseRender)->Arg (0)->Arg (1);
BENCHMARK (AudioUnitBaseCopyAlone);
} // namespace
