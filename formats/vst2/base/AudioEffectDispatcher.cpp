// The two dispatchers: each opcode becomes one call of a named virtual
// operation, whose answer is converted to the protocol's pointer-size result.
// No text is copied here: the host's buffers go to the operations as they came.

#include "AudioEffectX.h"

namespace
{
// This maps an operation's bool onto the 1 or 0 the host reads as yes or no.
VstIntPtr fromBool (bool answer) noexcept             { return answer ? 1 : 0; }
// A negative answer keeps its sign, so -1 reaches the host as -1.
VstIntPtr fromInt (VstInt32 answer) noexcept          { return answer; }   // sign-extended
// The value is zero-extended instead of sign-extended. On a 64-bit build an answer of -1 reaches
// the host as 4294967295, not -1.
VstIntPtr fromCategory (VstInt32 answer) noexcept     { return static_cast<VstIntPtr> (static_cast<std::uint32_t> (answer)); }

// The low 32 bits of a pointer-size argument.
VstInt32 lowBits (VstIntPtr value) noexcept
{
    // Going through uint32 keeps only the low 32 bits without depending on a signed narrowing. On
    // a 64-bit build, 0x100000005 gives 5.
    return static_cast<VstInt32> (static_cast<std::uint32_t> (value));
}

char* asText (void* ptr) noexcept
{
    // The buffer is passed through as-is; its size and termination are the operation's concern.
    return static_cast<char*> (ptr);
}

template <typename Record>
Record* asRecord (void* ptr) noexcept
{
    // The host's pointer is reinterpreted as the record the opcode carries. Pointer-to-pointer
    // cases use Record = T*.
    return static_cast<Record*> (ptr);
}

// The host's float argument truncated toward zero; a value no integer can hold
// (NaN, infinities, huge numbers) gives 0 rather than undefined behaviour.
VstInt32 truncateToInt (float value) noexcept
{
    // 2^31 is exactly representable as a float, so the bounds test is exact. The range is open at
    // both ends, so -2^31 itself also gives 0.
    constexpr float limit = 2147483648.0f;   // 2^31
    // NaN fails both comparisons and gives 0. For example, 3.9 gives 3, -2.5 gives -2 and 3e9
    // gives 0.
    return (value > -limit && value < limit) ? static_cast<VstInt32> (value) : 0;
}

// The key opcodes carry the character in index, the virtual key in value and
// the modifier bits in opt.
VstKeyCode makeKeyCode (VstInt32 index, VstIntPtr value, float opt) noexcept
{
    // Zero-initialised so that any field of VstKeyCode not set below is 0.
    VstKeyCode key {};
    key.character = index;
    // Only the low byte is kept; a value of 0x141 gives a virtual key of 0x41.
    key.virt = static_cast<unsigned char> (value & 0xff);
    // The modifier bits arrive as a float. For example, 6.0 becomes 6 and then keeps only its low
    // byte.
    key.modifier = static_cast<unsigned char> (truncateToInt (opt) & 0xff);
    return key;
}
} // namespace

//==============================================================================
VstIntPtr AudioEffect::dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Each case calls one virtual operation, so a derived class changes behaviour by overriding,
    // not by editing this switch.
    switch (opcode)
    {
        case effOpen:               open(); return 0;
        // close() runs here; deleting the instance is left to dispatchEffect once this returns.
        case effClose:              close(); return 0;

        // Example with numPrograms 16: value 3 selects program 3 and value 16 is ignored. On
        // 64-bit, 0x100000003 is also ignored instead of being truncated to 3.
        case effSetProgram:
            // Values at or above the program count are ignored; the whole value is compared.
            if (value < numPrograms)
                setProgram (lowBits (value));

            return 0;

        case effGetProgram:         return fromInt (getProgram());
        case effSetProgramName:     setProgramName (asText (ptr)); return 0;
        case effGetProgramName:     getProgramName (asText (ptr)); return 0;
        case effGetParamLabel:      getParameterLabel (index, asText (ptr)); return 0;
        case effGetParamDisplay:    getParameterDisplay (index, asText (ptr)); return 0;
        case effGetParamName:       getParameterName (index, asText (ptr)); return 0;
        // The sample rate travels in opt, not in value.
        case effSetSampleRate:      setSampleRate (opt); return 0;
        case effSetBlockSize:       setBlockSize (lowBits (value)); return 0;

        // Any non-zero value means processing is switched on.
        case effMainsChanged:
            if (value != 0)
                resume();
            else
                suspend();

            return 0;

        // ERect* as Record makes ptr an ERect**, where the editor stores the address of its
        // rectangle. Without an editor, the host gets 0.
        case effEditGetRect:        return editor != nullptr ? fromBool (editor->getRect (asRecord<ERect*> (ptr))) : 0;
        case effEditOpen:           return editor != nullptr ? fromBool (editor->open (ptr)) : 0;
        case effEditClose:          if (editor != nullptr) editor->close(); return 0;
        case effEditIdle:           if (editor != nullptr) editor->idle(); return 0;
        // This is answered directly, with no virtual operation behind it.
        case effIdentify:           return kEffectIdentifyAnswer;
        // ptr is where the address of the state goes. The returned byte count passes through
        // fromInt.
        case effGetChunk:           return fromInt (getChunk (asRecord<void*> (ptr), index != 0));
        // value carries the byte count, of which only the low 32 bits are used.
        case effSetChunk:           return fromInt (setChunk (ptr, lowBits (value), index != 0));

        // Outdated: nothing answers them.
        case effGetVu: case effEditDraw: case effEditMouse: case effEditKey: case effEditTop: case effEditSleep:
            return 0;

        // Negative opcodes and those beyond the table.
        default:
            return 0;
    }
}

//==============================================================================
VstIntPtr AudioEffectX::dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Opcodes 0 to 24 are not listed, so they reach the base switch through the default branch.
    switch (opcode)
    {
        // ptr is the host's event list, handed over unchanged.
        case effProcessEvents:              return fromInt (processEvents (asRecord<VstEvents> (ptr)));
        case effCanBeAutomated:             return fromBool (canParameterBeAutomated (index));
        case effString2Parameter:           return fromBool (string2parameter (index, asText (ptr)));
        // The program number travels in value and the category in index.
        case effGetProgramNameIndexed:      return fromBool (getProgramNameIndexed (lowBits (value), index, asText (ptr)));
        case effGetInputProperties:         return fromBool (getInputProperties (index, asRecord<VstPinProperties> (ptr)));
        case effGetOutputProperties:        return fromBool (getOutputProperties (index, asRecord<VstPinProperties> (ptr)));
        // This is the one answer widened through fromCategory rather than fromInt.
        case effGetPlugCategory:            return fromCategory (getPlugCategory());
        case effOfflineNotify:              return fromBool (offlineNotify (asRecord<VstAudioFile> (ptr), lowBits (value), index != 0));
        case effOfflinePrepare:             return fromBool (offlinePrepare (asRecord<VstOfflineTask> (ptr), lowBits (value)));
        case effOfflineRun:                 return fromBool (offlineRun (asRecord<VstOfflineTask> (ptr), lowBits (value)));
        case effProcessVarIo:               return fromBool (processVariableIo (asRecord<VstVariableIo> (ptr)));

        // value is pointer-size, so it can carry an address, which is cast back here.
        case effSetSpeakerArrangement:
            // The input arrangement travels in value, the output one in ptr.
            return fromBool (setSpeakerArrangement (reinterpret_cast<VstSpeakerArrangement*> (value),
                                                    asRecord<VstSpeakerArrangement> (ptr)));

        case effSetBypass:                  return fromBool (setBypass (value != 0));
        case effGetEffectName:              return fromBool (getEffectName (asText (ptr)));
        case effGetVendorString:            return fromBool (getVendorString (asText (ptr)));
        case effGetProductString:           return fromBool (getProductString (asText (ptr)));
        case effGetVendorVersion:           return fromInt (getVendorVersion());
        // All five arguments pass through, and the answer is returned unconverted.
        case effVendorSpecific:             return vendorSpecific (index, value, ptr, opt);
        // The answer is a signed integer, not a bool, so it keeps its sign through fromInt.
        case effCanDo:                      return fromInt (canDo (asText (ptr)));
        case effGetTailSize:                return fromInt (getGetTailSize());
        case effGetParameterProperties:     return fromBool (getParameterProperties (index, asRecord<VstParameterProperties> (ptr)));
        case effGetVstVersion:              return fromInt (getVstVersion());

        // The key is decoded even when there is no editor; without one, the host gets 0.
        case effEditKeyDown:
        {
            auto key = makeKeyCode (index, value, opt);
            return editor != nullptr ? fromBool (editor->onKeyDown (key)) : 0;
        }

        case effEditKeyUp:
        {
            auto key = makeKeyCode (index, value, opt);
            return editor != nullptr ? fromBool (editor->onKeyUp (key)) : 0;
        }

        // Without an editor, the knob mode is dropped and the host gets 0.
        case effSetEditKnobMode:            return editor != nullptr ? fromBool (editor->setKnobMode (lowBits (value))) : 0;
        case effGetMidiProgramName:         return fromInt (getMidiProgramName (index, asRecord<MidiProgramName> (ptr)));
        case effGetCurrentMidiProgram:      return fromInt (getCurrentMidiProgram (index, asRecord<MidiProgramName> (ptr)));
        case effGetMidiProgramCategory:     return fromInt (getMidiProgramCategory (index, asRecord<MidiProgramCategory> (ptr)));
        case effHasMidiProgramsChanged:     return fromBool (hasMidiProgramsChanged (index));
        case effGetMidiKeyName:             return fromBool (getMidiKeyName (index, asRecord<MidiKeyName> (ptr)));
        case effBeginSetProgram:            return fromBool (beginSetProgram());
        case effEndSetProgram:              return fromBool (endSetProgram());

        // value carries the address of a pointer, which getSpeakerArrangement fills for the input
        // side.
        case effGetSpeakerArrangement:
            // Where to store the input arrangement travels in value, the output one in ptr.
            return fromBool (getSpeakerArrangement (reinterpret_cast<VstSpeakerArrangement**> (value),
                                                    asRecord<VstSpeakerArrangement*> (ptr)));

        // ptr is a text buffer for the next shell plug-in's name, and the answer is its id.
        case effShellGetNextPlugin:         return fromInt (getNextShellPlugin (asText (ptr)));
        case effStartProcess:               return fromInt (startProcess());
        case effStopProcess:                return fromInt (stopProcess());
        case effSetTotalSampleToProcess:    return fromInt (setTotalSampleToProcess (lowBits (value)));
        // The pan law type travels in value and the gain in opt.
        case effSetPanLaw:                  return fromBool (setPanLaw (lowBits (value), opt));
        case effBeginLoadBank:              return fromInt (beginLoadBank (asRecord<VstPatchChunkInfo> (ptr)));
        case effBeginLoadProgram:           return fromInt (beginLoadProgram (asRecord<VstPatchChunkInfo> (ptr)));
        case effSetProcessPrecision:        return fromBool (setProcessPrecision (lowBits (value)));
        case effGetNumMidiInputChannels:    return fromInt (getNumMidiInputChannels());
        case effGetNumMidiOutputChannels:   return fromInt (getNumMidiOutputChannels());

        // The outdated opcodes of the extended range, and every opcode outside
        // it, are the base's to answer (not through the virtual table).
        case effGetNumProgramCategories: case effCopyProgram: case effConnectInput: case effConnectOutput:
        case effGetCurrentPosition: case effGetDestinationBuffer: case effSetBlockSizeAndSampleRate:
        case effGetErrorText: case effIdle: case effGetIcon: case effSetViewPosition: case effKeysRequired:
        // The qualified call bypasses the virtual table, so this cannot loop back into the
        // override. The base then answers 0 for the outdated extended opcodes and unknown numbers,
        // and handles opcodes 0 to 24 itself.
        default:
            return AudioEffect::dispatcher (opcode, index, value, ptr, opt);
    }
}
