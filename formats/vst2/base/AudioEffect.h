#pragma once

#include "AEffEditor.h"
#include "AEffect.h"
#include "VstTypes.h"

#include <memory>

// The base of a VST2 plug-in instance. It embeds the record that the host
// holds, points the record's six plain callbacks at itself, and turns every
// dispatcher opcode into a named virtual operation whose default declines.
// A deriving class overrides the operations it supports.
//
// The virtual operations keep the protocol's order. Defaults that read or
// write through a pointer accept null and then do nothing.
class AudioEffect
{
public:
    // Message thread, from the plug-in's entry function.
    AudioEffect (audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    // Message thread: effClose deletes the instance after its close(); deletes the editor object.
    virtual ~AudioEffect();

    AudioEffect (const AudioEffect&) = delete;
    AudioEffect& operator= (const AudioEffect&) = delete;

    // Any thread the host calls from: decodes one opcode into one virtual operation.
    virtual VstIntPtr dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    // Message thread.
    virtual void open()                                                     {}
    // Message thread, just before the instance is deleted.
    virtual void close()                                                    {}
    // Message thread: processing stops.
    virtual void suspend()                                                  {}
    // Message thread: processing (re)starts.
    virtual void resume()                                                   {}

    // Message thread, while suspended.
    virtual void setSampleRate (float newSampleRate)                        { sampleRate = newSampleRate; }
    // Message thread, while suspended.
    virtual void setBlockSize (VstInt32 newBlockSize)                       { blockSize = newBlockSize; }

    // Audio thread: the deriving class must supply it.
    virtual void processReplacing (float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    // Audio thread.
    virtual void processDoubleReplacing (double** inputs, double** outputs, VstInt32 sampleFrames);

    // Any thread: host automation arrives on the audio thread, edits on the message thread.
    virtual void setParameter (VstInt32 index, float value);
    // Any thread.
    virtual float getParameter (VstInt32 index);
    // Message thread: sets the parameter, then tells the host.
    virtual void setParameterAutomated (VstInt32 index, float value);

    // Message thread.
    virtual VstInt32 getProgram()                                           { return curProgram; }
    // Message thread.
    virtual void setProgram (VstInt32 program)                              { curProgram = program; }
    // Message thread.
    virtual void setProgramName (char* name);
    // Message thread: writes a zero-terminated name into the host's buffer.
    virtual void getProgramName (char* name);
    // Message thread: writes the parameter's unit.
    virtual void getParameterLabel (VstInt32 index, char* label);
    // Message thread: writes the parameter's value as text.
    virtual void getParameterDisplay (VstInt32 index, char* text);
    // Message thread: writes the parameter's name.
    virtual void getParameterName (VstInt32 index, char* text);

    // Message thread: points *data at the state and returns its byte count.
    virtual VstInt32 getChunk (void** data, bool isPreset);
    // Message thread: takes the state from data.
    virtual VstInt32 setChunk (void* data, VstInt32 byteSize, bool isPreset);

    // The record setters: message thread, at construction or before announcing a change.
    virtual void setUniqueID (VstInt32 iD)                                  { cEffect.uniqueID = iD; }
    virtual void setNumInputs (VstInt32 inputs)                             { cEffect.numInputs = inputs; }
    virtual void setNumOutputs (VstInt32 outputs)                           { cEffect.numOutputs = outputs; }
    virtual void canProcessReplacing (bool state = true)                    { setFlag (effFlagsCanReplacing, state); }
    virtual void canDoubleReplacing (bool state = true)                     { setFlag (effFlagsCanDoubleReplacing, state); }
    virtual void programsAreChunks (bool state = true)                      { setFlag (effFlagsProgramChunks, state); }
    virtual void setInitialDelay (VstInt32 delay)                           { cEffect.initialDelay = delay; }

    // Any thread.
    virtual AEffEditor* getEditor()                                         { return editor.get(); }
    // Any thread: the record the entry function returns to the host.
    virtual AEffect* getAeffect()                                           { return &cEffect; }
    // Any thread.
    virtual float getSampleRate()                                           { return sampleRate; }
    // Any thread.
    virtual VstInt32 getBlockSize()                                         { return blockSize; }

    // Message thread: the host's protocol version, 1 when it does not say.
    virtual VstInt32 getMasterVersion();
    // Message thread: the unique id of the plug-in the host is loading (shell plug-ins).
    virtual VstInt32 getCurrentUniqueId();
    // Message thread: lets the host run its idle work.
    virtual void masterIdle();

    // Number texts. Any thread: they touch only the caller's buffer, which must
    // hold maxLen + 1 bytes; at most maxLen characters are written, then a zero byte.
    virtual void dB2string (float value, char* text, VstInt32 maxLen);
    virtual void Hz2string (float samples, char* text, VstInt32 maxLen);
    virtual void ms2string (float samples, char* text, VstInt32 maxLen);
    virtual void float2string (float value, char* text, VstInt32 maxLen);
    virtual void int2string (VstInt32 value, char* text, VstInt32 maxLen);

    // Audio thread: the outdated accumulating process.
    virtual void process (float** inputs, float** outputs, VstInt32 sampleFrames);
    // Message thread.
    virtual float getVu()                                                   { return 0.0f; }

    // Record setters for outdated flags and qualities: message thread, at construction.
    virtual void hasVu (bool state = true)                                  { setFlag (effFlagsHasVu, state); }
    virtual void hasClip (bool state = true)                                { setFlag (effFlagsHasClip, state); }
    virtual void canMono (bool state = true)                                { setFlag (effFlagsCanMono, state); }
    virtual void setRealtimeQualities (VstInt32 qualities)                  { cEffect.realQualities = qualities; }
    virtual void setOfflineQualities (VstInt32 qualities)                   { cEffect.offQualities = qualities; }

    // Message thread: true when the host has connected the input (or does not say).
    virtual bool isInputConnected (VstInt32 input);
    // Message thread: true when the host has connected the output (or does not say).
    virtual bool isOutputConnected (VstInt32 output);

protected:
    // Sends one host opcode with the record's address; 0 without a host callback.
    VstIntPtr callHost (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                        void* ptr = nullptr, float opt = 0.0f);

    // Sets or clears one bit of the record's flags, leaving the others.
    void setFlag (VstInt32 bit, bool state) noexcept;

    audioMasterCallback audioMaster;
    std::unique_ptr<AEffEditor> editor;     // owned; the editor opcodes forward to it
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffect cEffect;                        // the record the host holds
};
