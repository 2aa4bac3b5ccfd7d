/*
 * Builds the extended base by passing every constructor argument to AudioEffect, and gives
 * defaults that depend only on the record's flags. resume reads the synth flag, so isSynth must be
 * set before the host resumes the plug-in.
 */
#include "AudioEffectX.h"

AudioEffectX::AudioEffectX (audioMasterCallback audioMasterToUse, VstInt32 programCount, VstInt32 parameterCount)
    : AudioEffect (audioMasterToUse, programCount, parameterCount)
{
}

AudioEffectX::~AudioEffectX() = default;

void AudioEffectX::resume()
{
    // A synthesizer always takes MIDI; an effect only when it says so itself.
    if ((cEffect.flags & effFlagsIsSynth) == 0)
    {
        // canDo takes a non-const char*, so the name is copied into a writable array.
        char receiveMidi[] = "receiveVstMidiEvent";

        // Only an answer of exactly 1 counts: 0 and -1 both return without asking for events.
        if (canDo (receiveMidi) != 1)
            return;
    }

    wantEvents (1);
}

bool AudioEffectX::getSpeakerArrangement (VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput)
{
    if (pluginInput != nullptr)
        *pluginInput = nullptr;

    if (pluginOutput != nullptr)
        *pluginOutput = nullptr;

    return false;
}

VstPlugCategory AudioEffectX::getPlugCategory()
{
    return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}
