#include "AudioEffect.h"

#include "formats/common/EntryBarrier.h"

#include <cstring>

namespace
{
// The record is the host's only handle on the instance. A record without an
// object (a host calling with null) gets the protocol's neutral answer.
AudioEffect* getInstance (AEffect* effect) noexcept
{
    return effect != nullptr ? static_cast<AudioEffect*> (effect->object) : nullptr;
}

// The six plain callbacks of the record: recover the object, forward, return.
// Nothing thrown below them reaches the host, which it would end: the host
// gets the neutral answer instead.

// Any thread the host calls from; effClose also deletes the instance.
VstIntPtr dispatchEffect (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    auto* instance = getInstance (effect);

    if (instance == nullptr)
        return 0;

    const auto result = callAnsweringOnFailure<VstIntPtr> (0, [&] { return instance->dispatcher (opcode, index, value, ptr, opt); });

    // The record lives inside the instance: after this the host must not touch it.
    if (opcode == effClose)
    {
        delete instance;
        return 1;
    }

    return result;
}

// Audio thread.
void processAccumulating (AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (auto* instance = getInstance (effect))
        callIgnoringFailure ([&] { instance->process (inputs, outputs, sampleFrames); });
}

// Any thread.
void setParameterOfEffect (AEffect* effect, VstInt32 index, float value)
{
    if (auto* instance = getInstance (effect))
        callIgnoringFailure ([&] { instance->setParameter (index, value); });
}

// Any thread.
float getParameterOfEffect (AEffect* effect, VstInt32 index)
{
    auto* instance = getInstance (effect);
    return instance != nullptr ? callAnsweringOnFailure (0.0f, [&] { return instance->getParameter (index); }) : 0.0f;
}

// Audio thread.
void processReplacingOfEffect (AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (auto* instance = getInstance (effect))
        callIgnoringFailure ([&] { instance->processReplacing (inputs, outputs, sampleFrames); });
}

// Audio thread.
void processDoubleReplacingOfEffect (AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames)
{
    if (auto* instance = getInstance (effect))
        callIgnoringFailure ([&] { instance->processDoubleReplacing (inputs, outputs, sampleFrames); });
}

void writeEmptyText (char* text) noexcept
{
    if (text != nullptr)
        *text = 0;
}
} // namespace

//==============================================================================
AudioEffect::AudioEffect (audioMasterCallback audioMasterToUse, VstInt32 programCount, VstInt32 parameterCount)
    : audioMaster (audioMasterToUse),
      numPrograms (programCount),
      numParams (parameterCount)
{
    // The host may read any byte of the record, reserved ones included.
    std::memset (&cEffect, 0, sizeof (cEffect));

    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = processAccumulating;
    cEffect.setParameter = setParameterOfEffect;
    cEffect.getParameter = getParameterOfEffect;
    cEffect.numPrograms = programCount;
    cEffect.numParams = parameterCount;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = kEffectDefaultUniqueID;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingOfEffect;
    cEffect.processDoubleReplacing = processDoubleReplacingOfEffect;
}

AudioEffect::~AudioEffect() = default;

void AudioEffect::processDoubleReplacing (double**, double**, VstInt32) {}
void AudioEffect::process (float**, float**, VstInt32) {}

void AudioEffect::setParameter (VstInt32, float) {}
float AudioEffect::getParameter (VstInt32) { return 0.0f; }

void AudioEffect::setProgramName (char*) {}
void AudioEffect::getProgramName (char* name)                       { writeEmptyText (name); }
void AudioEffect::getParameterLabel (VstInt32, char* label)         { writeEmptyText (label); }
void AudioEffect::getParameterDisplay (VstInt32, char* text)        { writeEmptyText (text); }
void AudioEffect::getParameterName (VstInt32, char* text)           { writeEmptyText (text); }

VstInt32 AudioEffect::getChunk (void**, bool)                       { return 0; }
VstInt32 AudioEffect::setChunk (void*, VstInt32, bool)              { return 0; }

void AudioEffect::setFlag (VstInt32 bit, bool state) noexcept
{
    if (state)
        cEffect.flags |= bit;
    else
        cEffect.flags &= ~bit;
}
