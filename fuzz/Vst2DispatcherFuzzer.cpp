// Drives one plug-in instance through its VST2 record with a sequence of
// host calls decoded from the input: every dispatcher opcode (in and out of
// range) with the argument kinds the protocol gives it, parameters, chunks,
// speaker arrangements, blocks of any length and a transport of any values.
//
// Each input is one instance's whole life, from a new instance to effClose.
// An instance kept for the run could not be put back as new between inputs
// (the fade-in after creation, the transport it has seen, its LFO phases),
// so an input would depend on those before it; instances are made ahead in
// batches instead (NewObjects), which keeps the making out of nearly every
// input's coverage.

#include "FuzzSupport.h"

#include "formats/vst2/glue/JuceVSTWrapper.h"
#include "processor/QuorlinAudioProcessor.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
VstTimeInfo timeInfo {};
bool timeInfoAvailable = true;

VstIntPtr fuzzHost (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode)
    {
        case audioMasterVersion: return kVstVersion;
        case audioMasterGetTime: return timeInfoAvailable ? reinterpret_cast<VstIntPtr> (&timeInfo) : 0;
        default:                 return 0;
    }
}

// A speaker arrangement record with room for the channels it claims.
struct Arrangement
{
    std::vector<char> storage;

    explicit Arrangement (VstInt32 numChannels)
        : storage (getSpeakerArrangementSize (std::max (0, numChannels)))
    {
        get()->numChannels = numChannels;
    }

    VstSpeakerArrangement* get() { return reinterpret_cast<VstSpeakerArrangement*> (storage.data()); }
};

void callDispatcher (JuceVSTWrapper& wrapper, FuzzedDataProvider& data)
{
    const auto opcode = data.ConsumeIntegralInRange<VstInt32> (-2, 82);
    const auto index = data.ConsumeBool() ? data.ConsumeIntegralInRange<VstInt32> (-2, 24) : data.ConsumeIntegral<VstInt32>();
    const bool nullPointer = data.ConsumeBool();

    std::array<char, 1024> buffer {};
    void* ptr = nullPointer ? nullptr : buffer.data();
    VstIntPtr value = data.ConsumeIntegralInRange<VstIntPtr> (-4, 4);
    float opt = data.ConsumeFloatingPoint<float>();

    switch (opcode)
    {
        case effClose:
            return;   // only at the end, through the record, which deletes the instance

        case effSetProgramName:
        case effString2Parameter:
        case effCanDo:
        {
            const auto text = data.ConsumeRandomLengthString (64);
            wrapper.dispatcher (opcode, index, value, nullPointer ? nullptr : const_cast<char*> (text.c_str()), opt);
            return;
        }

        case effGetChunk:
        {
            void* chunk = nullptr;
            const auto size = wrapper.dispatcher (opcode, index, value, nullPointer ? nullptr : &chunk, opt);
            if (chunk != nullptr && size > 0)
                wrapper.dispatcher (effSetChunk, 0, size, chunk, 0.0f);
            return;
        }

        case effSetChunk:
        {
            auto bytes = data.ConsumeBytes<char> (data.ConsumeIntegralInRange<size_t> (0, 4096));
            const auto size = bytes.empty() ? data.ConsumeIntegral<VstInt32>() : (VstInt32) bytes.size();
            wrapper.dispatcher (opcode, index, size, bytes.empty() ? nullptr : bytes.data(), opt);
            return;
        }

        case effSetSpeakerArrangement:
        {
            Arrangement in (data.ConsumeIntegralInRange<VstInt32> (-2, 8));
            Arrangement out (data.ConsumeIntegralInRange<VstInt32> (-2, 8));
            wrapper.dispatcher (opcode, index, data.ConsumeBool() ? reinterpret_cast<VstIntPtr> (in.get()) : 0,
                                nullPointer ? nullptr : out.get(), opt);
            return;
        }

        case effGetSpeakerArrangement:
        {
            VstSpeakerArrangement* in = nullptr;
            VstSpeakerArrangement* out = nullptr;
            wrapper.dispatcher (opcode, index, data.ConsumeBool() ? reinterpret_cast<VstIntPtr> (&in) : 0,
                                nullPointer ? nullptr : &out, opt);
            return;
        }

        case effEditGetRect:
        {
            ERect* rect = nullptr;
            wrapper.dispatcher (opcode, index, value, nullPointer ? nullptr : &rect, opt);
            return;
        }

        case effEditOpen:
            wrapper.dispatcher (opcode, index, value, nullptr, opt);   // no parent window here
            return;

        case effSetBlockSize:
        {
            // Any size a host may announce, none too large or small: what is
            // prepared is held to 1,024..65,536 frames whatever it is.
            const auto size = data.ConsumeBool() ? data.ConsumeIntegralInRange<VstIntPtr> (-8, 70000)
                                                 : data.ConsumeIntegral<VstIntPtr>();
            wrapper.dispatcher (opcode, index, size, ptr, opt);
            return;
        }

        case effMainsChanged:
            wrapper.dispatcher (opcode, index, data.ConsumeBool() ? 1 : 0, ptr, opt);
            return;

        default:
            wrapper.dispatcher (opcode, index, value, ptr, opt);
            return;
    }
}

// Audio is where the time goes (every frame runs the whole engine, which is
// checked by the sanitizers but not traced for coverage), and beyond a few
// blocks more of it reaches nothing new. Blocks take any length until an
// input has processed framesPerInput frames in all; after that they are cut
// to at most shortBlock frames, so that audio still runs after every later
// change the input makes.
//
// What a longer input could reach, a shorter one reaches too:
// - the start of a new instance (silent first block, fade-in) and the
//   wrapper's and processor's paths go by blocks, not frames: a block of
//   one frame takes each step;
// - the engine's chain pipeline runs its full middle once a stretch is
//   longer than the chain (32 stages at most), which the budget allows
//   after any changes the input makes first;
// - the LFO phases, smoothing ramps and the mix's gain ramps are reached
//   through rate, sample rate and transport position, not only by playing
//   long; a low sample rate ends every ramp within a few frames.
// No block here is longer than 64 frames, so the engine's cut into pieces of
// 512 and the glue's cut of host blocks longer than the prepared 1,024 frames
// are left to the engine's and the VST2 glue's tests.
constexpr int framesPerInput = 64;
constexpr int shortBlock = 4;

void processBlock (AEffect* effect, FuzzedDataProvider& data, int& framesLeft, std::vector<float>& left, std::vector<float>& right)
{
    const int frames = std::min (data.ConsumeIntegralInRange<int> (-2, 3000), std::max (framesLeft, shortBlock));
    const size_t length = (size_t) std::max (frames, 0);
    framesLeft -= (int) length;

    left.assign (length, data.ConsumeFloatingPoint<float>());
    right.assign (length, data.ConsumeFloatingPointInRange<float> (-1.0f, 1.0f));

    float* channels[] = { left.data(), right.data() };

    if (data.ConsumeBool())
    {
        effect->processReplacing (effect, channels, channels, frames);   // in place
    }
    else
    {
        std::vector<float> outLeft (length), outRight (length);
        float* outs[] = { outLeft.data(), outRight.data() };
        effect->processReplacing (effect, channels, outs, frames);
    }
}

void changeTransport (FuzzedDataProvider& data)
{
    timeInfoAvailable = data.ConsumeBool();
    timeInfo.samplePos = data.ConsumeFloatingPoint<double>();
    timeInfo.sampleRate = data.ConsumeFloatingPoint<double>();
    timeInfo.ppqPos = data.ConsumeFloatingPoint<double>();
    timeInfo.tempo = data.ConsumeFloatingPoint<double>();
    timeInfo.barStartPos = data.ConsumeFloatingPoint<double>();
    timeInfo.cycleStartPos = data.ConsumeFloatingPoint<double>();
    timeInfo.cycleEndPos = data.ConsumeFloatingPoint<double>();
    timeInfo.nanoSeconds = data.ConsumeFloatingPoint<double>();
    timeInfo.timeSigNumerator = data.ConsumeIntegral<VstInt32>();
    timeInfo.timeSigDenominator = data.ConsumeIntegral<VstInt32>();
    timeInfo.flags = data.ConsumeIntegral<VstInt32>();
}
// A new instance for every input, made ahead in batches.
std::unique_ptr<JuceVSTWrapper> takeNewInstance()
{
    static NewObjects<JuceVSTWrapper> instances ([]
    {
        return std::make_unique<JuceVSTWrapper> (fuzzHost, std::make_unique<QuorlinAudioProcessor>());
    });

    return instances.take();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* bytes, size_t size)
{
    getFuzzHome();

    FuzzedDataProvider data (bytes, size);
    timeInfo = {};
    timeInfo.tempo = 120.0;
    timeInfo.flags = kVstTempoValid | kVstPpqPosValid;
    timeInfoAvailable = true;

    auto* wrapper = takeNewInstance().release();   // effClose deletes it
    AEffect* effect = wrapper->getAeffect();

    std::vector<float> left, right;
    int framesLeft = framesPerInput;

    for (int step = 0; step < 48 && data.remaining_bytes() > 0; ++step)
    {
        switch (data.ConsumeIntegralInRange<int> (0, 4))
        {
            case 0: callDispatcher (*wrapper, data); break;
            case 1: effect->setParameter (effect, data.ConsumeIntegralInRange<VstInt32> (-2, 21), data.ConsumeFloatingPoint<float>()); break;
            case 2: effect->getParameter (effect, data.ConsumeIntegral<VstInt32>()); break;
            case 3: processBlock (effect, data, framesLeft, left, right); break;
            case 4: changeTransport (data); break;
        }
    }

    effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
    forgetPooledStrings();
    return 0;
}
