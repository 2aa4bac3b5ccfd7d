// The calls from the plug-in to its host: one host opcode each, with the
// arguments in their protocol positions and the answer converted. Without a
// host callback nothing is sent and callHost answers 0, which every operation
// below turns into its neutral result.

#include "AudioEffectX.h"

namespace
{
// The host answers with a pointer-size integer; many operations use only its low 32 bits.
VstInt32 lowBits (VstIntPtr answer) noexcept
{
    // Casting through std::uint32_t first keeps only the low 32 bits of the answer, so on a 64-bit
    // host an answer of 0x100000005 reads as 5.
    return static_cast<VstInt32> (static_cast<std::uint32_t> (answer));
}

VstIntPtr zeroExtended (VstInt32 value) noexcept
{
    // Going through std::uint32_t stops sign extension: an option of -1 reaches the host as
    // 0xFFFFFFFF, not as a pointer-size value with every bit set.
    return static_cast<VstIntPtr> (static_cast<std::uint32_t> (value));
}

template <typename Pointer>
Pointer* toPointer (VstIntPtr answer) noexcept
{
    // There is no check here: an answer of 0, which is also what callHost gives without a host,
    // becomes a null pointer.
    return reinterpret_cast<Pointer*> (answer);
}
} // namespace

// Every host call in this file funnels through here, so the test for a missing host lives in one
// place.
VstIntPtr AudioEffect::callHost (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (audioMaster == nullptr)
        return 0;

    // The plug-in's own record &cEffect goes first, so the host can tell which instance is asking.
    return audioMaster (&cEffect, opcode, index, value, ptr, opt);
}

//==============================================================================
void AudioEffect::setParameterAutomated (VstInt32 index, float value)
{
    // The plug-in's own state changes first, so the host records what the plug-in holds.
    setParameter (index, value);
    // The new value travels in the float slot, not in value; index names the parameter.
    callHost (audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion()
{
    // Hosts too old to answer are version 1.
    const auto version = lowBits (callHost (audioMasterVersion));
    // An answer of 0 becomes 1, while an answer of 2400 passes through unchanged.
    return version != 0 ? version : 1;
}

VstInt32 AudioEffect::getCurrentUniqueId()   { return lowBits (callHost (audioMasterCurrentId)); }
void AudioEffect::masterIdle()               { callHost (audioMasterIdle); }

// The host answers 0 for a connected pin; a host that does not answer counts as connected.
bool AudioEffect::isInputConnected (VstInt32 input)    { return lowBits (callHost (audioMasterPinConnected, input, 0)) == 0; }
// The value slot picks the direction: 0 asks about an input pin, 1 about an output pin, and the
// pin number travels in index.
bool AudioEffect::isOutputConnected (VstInt32 output)  { return lowBits (callHost (audioMasterPinConnected, output, 1)) == 0; }

//==============================================================================
void AudioEffectX::wantEvents (VstInt32 filter)                 { callHost (audioMasterWantMidi, 0, filter); }
// The filter goes in the value slot, and the host's answer is taken as the address of its time
// info.
VstTimeInfo* AudioEffectX::getTimeInfo (VstInt32 filter)        { return toPointer<VstTimeInfo> (callHost (audioMasterGetTime, 0, filter)); }
VstInt32 AudioEffectX::tempoAt (VstInt32 position)              { return lowBits (callHost (audioMasterTempoAt, 0, position)); }
VstInt32 AudioEffectX::getNumAutomatableParameters()            { return lowBits (callHost (audioMasterGetNumAutomatableParameters)); }
VstInt32 AudioEffectX::getParameterQuantization()               { return lowBits (callHost (audioMasterGetParameterQuantization)); }
bool AudioEffectX::ioChanged()                                  { return callHost (audioMasterIOChanged) != 0; }
bool AudioEffectX::needIdle()                                   { return callHost (audioMasterNeedIdle) != 0; }
// The width travels in index and the height in value.
bool AudioEffectX::sizeWindow (VstInt32 width, VstInt32 height) { return callHost (audioMasterSizeWindow, width, height) != 0; }

double AudioEffectX::updateSampleRate()
{
    // Only a positive answer is a sample rate; anything else keeps the one we have.
    const auto answer = callHost (audioMasterGetSampleRate);

    // The answer is a pointer-size integer, so the rate arrives whole: 44100 becomes 44100.0f.
    if (answer > 0)
        sampleRate = static_cast<float> (answer);

    return sampleRate;
}

VstInt32 AudioEffectX::updateBlockSize()
{
    const auto answer = lowBits (callHost (audioMasterGetBlockSize));

    // The answer is cut to its low 32 bits before the sign test, so a value whose low bits read as
    // negative is also ignored.
    if (answer > 0)
        blockSize = answer;

    return blockSize;
}

VstInt32 AudioEffectX::getInputLatency()                        { return lowBits (callHost (audioMasterGetInputLatency)); }
VstInt32 AudioEffectX::getOutputLatency()                       { return lowBits (callHost (audioMasterGetOutputLatency)); }

// The pin number is not part of the request: the host answers for its own chain.
AEffect* AudioEffectX::getPreviousPlug (VstInt32)               { return toPointer<AEffect> (callHost (audioMasterGetPreviousPlug)); }
AEffect* AudioEffectX::getNextPlug (VstInt32)                   { return toPointer<AEffect> (callHost (audioMasterGetNextPlug)); }

VstInt32 AudioEffectX::willProcessReplacing()                   { return lowBits (callHost (audioMasterWillReplaceOrAccumulate)); }
VstInt32 AudioEffectX::getCurrentProcessLevel()                 { return lowBits (callHost (audioMasterGetCurrentProcessLevel)); }
VstInt32 AudioEffectX::getAutomationState()                     { return lowBits (callHost (audioMasterGetAutomationState)); }

//==============================================================================
bool AudioEffectX::offlineStart (VstAudioFile* files, VstInt32 numAudioFiles, VstInt32 numNewAudioFiles)
{
    // numNewAudioFiles goes in the index slot and numAudioFiles in value, the reverse of the
    // parameter order; swapping them changes what the host reads.
    return callHost (audioMasterOfflineStart, numNewAudioFiles, numAudioFiles, files) != 0;
}

bool AudioEffectX::offlineRead (VstOfflineTask* task, VstInt32 option, bool readSource)
{
    // readSource becomes index 1 or 0, and the option goes in value without sign extension.
    return callHost (audioMasterOfflineRead, readSource ? 1 : 0, zeroExtended (option), task) != 0;
}

bool AudioEffectX::offlineWrite (VstOfflineTask* task, VstInt32 option)
{
    return callHost (audioMasterOfflineWrite, 0, zeroExtended (option), task) != 0;
}

// The host's number is not passed through: any nonzero answer becomes 1 and only 0 stays 0.
VstInt32 AudioEffectX::offlineGetCurrentPass()                  { return callHost (audioMasterOfflineGetCurrentPass) != 0 ? 1 : 0; }
VstInt32 AudioEffectX::offlineGetCurrentMetaPass()              { return callHost (audioMasterOfflineGetCurrentMetaPass) != 0 ? 1 : 0; }

//==============================================================================
VstIntPtr AudioEffectX::setOutputSamplerate (float sampleRateToUse)
{
    // The rate travels in the float slot, and the host's answer comes back unconverted.
    return callHost (audioMasterSetOutputSampleRate, 0, 0, nullptr, sampleRateToUse);
}

VstSpeakerArrangement* AudioEffectX::getOutputSpeakerArrangement()
{
    return toPointer<VstSpeakerArrangement> (callHost (audioMasterGetOutputSpeakerArrangement));
}

VstSpeakerArrangement* AudioEffectX::getInputSpeakerArrangement()
{
    return toPointer<VstSpeakerArrangement> (callHost (audioMasterGetInputSpeakerArrangement));
}

// The host writes into the caller's buffer; without a host nothing is written and the result is
// false.
bool AudioEffectX::getHostVendorString (char* text)             { return callHost (audioMasterGetVendorString, 0, 0, text) != 0; }
bool AudioEffectX::getHostProductString (char* text)            { return callHost (audioMasterGetProductString, 0, 0, text) != 0; }
VstInt32 AudioEffectX::getHostVendorVersion()                   { return lowBits (callHost (audioMasterGetVendorVersion)); }

// All four arguments pass straight through in their protocol positions and the answer returns as
// it came, so their meaning is agreed between plug-in and host alone.
VstIntPtr AudioEffectX::hostVendorSpecific (VstInt32 arg1, VstIntPtr arg2, void* ptrArg, float floatArg)
{
    return callHost (audioMasterVendorSpecific, arg1, arg2, ptrArg, floatArg);
}

// Only zero means no here, so a host answering -1 also gives 1.
VstInt32 AudioEffectX::canHostDo (char* text)                   { return callHost (audioMasterCanDo, 0, 0, text) != 0 ? 1 : 0; }
VstInt32 AudioEffectX::getHostLanguage()                        { return lowBits (callHost (audioMasterGetLanguage)); }
// The window description goes in the pointer slot, and the answer is reinterpreted as a pointer,
// null when there is no host.
void* AudioEffectX::openWindow (VstWindow* window)              { return toPointer<void> (callHost (audioMasterOpenWindow, 0, 0, window)); }
bool AudioEffectX::closeWindow (VstWindow* window)              { return callHost (audioMasterCloseWindow, 0, 0, window) != 0; }
void* AudioEffectX::getDirectory()                              { return toPointer<void> (callHost (audioMasterGetDirectory)); }
bool AudioEffectX::updateDisplay()                              { return callHost (audioMasterUpdateDisplay) != 0; }
// The parameter index alone is sent; endEdit below sends the same opcode shape for the end of the
// gesture.
bool AudioEffectX::beginEdit (VstInt32 index)                   { return callHost (audioMasterBeginEdit, index) != 0; }
bool AudioEffectX::endEdit (VstInt32 index)                     { return callHost (audioMasterEndEdit, index) != 0; }

// The host writes through these pointers, so a null one is refused before asking.
bool AudioEffectX::openFileSelector (VstFileSelect* select)
{
    // The && short-circuits, so a null select never reaches the host; a host answer of 0 also
    // gives false.
    return select != nullptr && callHost (audioMasterOpenFileSelector, 0, 0, select) != 0;
}

bool AudioEffectX::closeFileSelector (VstFileSelect* select)
{
    return select != nullptr && callHost (audioMasterCloseFileSelector, 0, 0, select) != 0;
}

bool AudioEffectX::getChunkFile (void* path)
{
    return path != nullptr && callHost (audioMasterGetChunkFile, 0, 0, path) != 0;
}
