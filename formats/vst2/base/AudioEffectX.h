#pragma once

#include "AudioEffect.h"

// The extended VST2 base: the opcodes from effProcessEvents on, the host calls
// that go with them, and the speaker-arrangement tools. Adds no data; a
// plug-in derives from this class and overrides what it supports.
//
// The virtual operations keep the protocol's order, after AudioEffect's.
class AudioEffectX : public AudioEffect
{
public:
    // Message thread, from the plug-in's entry function.
    AudioEffectX (audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    // Message thread.
    ~AudioEffectX() override;

    // Any thread the host calls from: the extended opcodes; the rest go to AudioEffect::dispatcher.
    VstIntPtr dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    // Message thread: asks the host for events when the plug-in takes MIDI.
    void resume() override;

    // Message thread.
    virtual bool canParameterBeAutomated (VstInt32 /*index*/)                      { return true; }
    // Message thread: sets the parameter from text; true when it understood the text.
    virtual bool string2parameter (VstInt32 /*index*/, char* /*text*/)             { return false; }
    // Message thread.
    virtual bool getParameterProperties (VstInt32 /*index*/, VstParameterProperties*) { return false; }
    // Message thread: a change gesture on the parameter starts.
    virtual bool beginEdit (VstInt32 index);
    // Message thread: the gesture ends.
    virtual bool endEdit (VstInt32 index);
    // Message thread: writes the name of a program by index; true when it did.
    virtual bool getProgramNameIndexed (VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
    // Message thread.
    virtual bool beginSetProgram()                                                 { return false; }
    // Message thread.
    virtual bool endSetProgram()                                                   { return false; }
    // Message thread.
    virtual VstInt32 beginLoadBank (VstPatchChunkInfo*)                            { return 0; }
    // Message thread.
    virtual VstInt32 beginLoadProgram (VstPatchChunkInfo*)                         { return 0; }

    // Message thread: announces changed counts or latency to the host.
    virtual bool ioChanged();
    // Message thread: asks the host's sample rate and stores it when valid.
    virtual double updateSampleRate();
    // Message thread: asks the host's block size and stores it when valid.
    virtual VstInt32 updateBlockSize();
    // Message thread.
    virtual VstInt32 getInputLatency();
    // Message thread.
    virtual VstInt32 getOutputLatency();

    // Message thread.
    virtual bool getInputProperties (VstInt32 /*index*/, VstPinProperties*)        { return false; }
    // Message thread.
    virtual bool getOutputProperties (VstInt32 /*index*/, VstPinProperties*)       { return false; }
    // Message thread: the host proposes arrangements; true when the plug-in accepts them.
    virtual bool setSpeakerArrangement (VstSpeakerArrangement* /*pluginInput*/,
                                        VstSpeakerArrangement* /*pluginOutput*/)   { return false; }
    // Message thread: stores the plug-in's arrangements (null by default) through the host's pointers.
    virtual bool getSpeakerArrangement (VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput);
    // Any thread: the host's bypass switch.
    virtual bool setBypass (bool /*onOff*/)                                        { return false; }
    // Message thread.
    virtual bool setPanLaw (VstInt32 /*type*/, float /*value*/)                    { return false; }
    // Message thread, while suspended: 32-bit or 64-bit processing.
    virtual bool setProcessPrecision (VstInt32 /*precision*/)                      { return false; }
    // Message thread.
    virtual VstInt32 getNumMidiInputChannels()                                     { return 0; }
    // Message thread.
    virtual VstInt32 getNumMidiOutputChannels()                                    { return 0; }

    // Audio thread (the play head of each block): the host's transport, or null.
    virtual VstTimeInfo* getTimeInfo (VstInt32 filter);
    // Any thread: real time, offline and so on (VstProcessLevels).
    virtual VstInt32 getCurrentProcessLevel();
    // Message thread.
    virtual VstInt32 getAutomationState();

    // Audio thread: the block's events.
    virtual VstInt32 processEvents (VstEvents*)                                    { return 0; }
    // Message thread: processing is about to start.
    virtual VstInt32 startProcess()                                                { return 0; }
    // Message thread: processing has stopped.
    virtual VstInt32 stopProcess()                                                 { return 0; }
    // Audio thread.
    virtual bool processVariableIo (VstVariableIo*)                                { return false; }
    // Message thread: the length of an offline render.
    virtual VstInt32 setTotalSampleToProcess (VstInt32 value)                      { return value; }

    // Message thread: the host writes its vendor name into text.
    virtual bool getHostVendorString (char* text);
    // Message thread: the host writes its product name into text.
    virtual bool getHostProductString (char* text);
    // Message thread.
    virtual VstInt32 getHostVendorVersion();
    // Message thread.
    virtual VstIntPtr hostVendorSpecific (VstInt32 arg1, VstIntPtr arg2, void* ptrArg, float floatArg);
    // Message thread: 1 when the host can do what text names, else 0.
    virtual VstInt32 canHostDo (char* text);
    // Message thread.
    virtual VstInt32 getHostLanguage();

    // Message thread, at construction (record flag).
    virtual void isSynth (bool state = true)                                       { setFlag (effFlagsIsSynth, state); }
    // Message thread, at construction (record flag).
    virtual void noTail (bool state = true)                                        { setFlag (effFlagsNoSoundInStop, state); }

    // Message thread: samples of sound after the input stops.
    virtual VstInt32 getGetTailSize()                                              { return 0; }
    // Message thread: the host's description of the plug-in's folder.
    virtual void* getDirectory();

    // Message thread: writes into the host's buffer; true when it did.
    virtual bool getEffectName (char* /*name*/)                                    { return false; }
    // Message thread: writes into the host's buffer; true when it did.
    virtual bool getVendorString (char* /*text*/)                                  { return false; }
    // Message thread: writes into the host's buffer; true when it did.
    virtual bool getProductString (char* /*text*/)                                 { return false; }
    // Message thread.
    virtual VstInt32 getVendorVersion()                                            { return 0; }
    // Message thread.
    virtual VstIntPtr vendorSpecific (VstInt32 /*arg1*/, VstIntPtr /*arg2*/, void* /*ptrArg*/, float /*floatArg*/) { return 0; }
    // Message thread: 1 yes, -1 no, 0 does not know.
    virtual VstInt32 canDo (char* /*text*/)                                        { return 0; }
    // Message thread.
    virtual VstInt32 getVstVersion()                                               { return kVstVersion; }
    // Message thread.
    virtual VstPlugCategory getPlugCategory();

    // Message thread.
    virtual VstInt32 getMidiProgramName (VstInt32 /*channel*/, MidiProgramName*)   { return 0; }
    // Message thread.
    virtual VstInt32 getCurrentMidiProgram (VstInt32 /*channel*/, MidiProgramName*) { return -1; }
    // Message thread.
    virtual VstInt32 getMidiProgramCategory (VstInt32 /*channel*/, MidiProgramCategory*) { return 0; }
    // Message thread.
    virtual bool hasMidiProgramsChanged (VstInt32 /*channel*/)                     { return false; }
    // Message thread.
    virtual bool getMidiKeyName (VstInt32 /*channel*/, MidiKeyName*)               { return false; }

    // Message thread: asks the host to redraw its view of the plug-in (names, latency).
    virtual bool updateDisplay();
    // Message thread: asks the host to resize the editor window.
    virtual bool sizeWindow (VstInt32 width, VstInt32 height);
    // Message thread: false without asking when select is null.
    virtual bool openFileSelector (VstFileSelect* select);
    // Message thread: false without asking when select is null.
    virtual bool closeFileSelector (VstFileSelect* select);
    // Message thread: shell plug-ins name their next sub-plug-in.
    virtual VstInt32 getNextShellPlugin (char* /*name*/)                           { return 0; }

    // The speaker-arrangement tools take the address of the caller's arrangement
    // pointer where they change it. Message thread (they allocate).
    virtual bool allocateArrangement (VstSpeakerArrangement** arrangement, VstInt32 numChannels);
    // Message thread.
    virtual bool deallocateArrangement (VstSpeakerArrangement** arrangement);
    // Any thread.
    virtual bool copySpeaker (VstSpeakerProperties* to, VstSpeakerProperties* from);
    // Message thread (allocates).
    virtual bool matchArrangement (VstSpeakerArrangement** to, VstSpeakerArrangement* from);

    // Message thread.
    virtual bool offlineRead (VstOfflineTask* task, VstInt32 option, bool readSource = true);
    // Message thread.
    virtual bool offlineWrite (VstOfflineTask* task, VstInt32 option);
    // Message thread.
    virtual bool offlineStart (VstAudioFile* files, VstInt32 numAudioFiles, VstInt32 numNewAudioFiles);
    // Message thread.
    virtual VstInt32 offlineGetCurrentPass();
    // Message thread.
    virtual VstInt32 offlineGetCurrentMetaPass();
    // Message thread.
    virtual bool offlineNotify (VstAudioFile*, VstInt32 /*numAudioFiles*/, bool /*start*/) { return false; }
    // Message thread.
    virtual bool offlinePrepare (VstOfflineTask*, VstInt32 /*count*/)              { return false; }
    // Message thread.
    virtual bool offlineRun (VstOfflineTask*, VstInt32 /*count*/)                  { return false; }

    // Reserved slots: nothing calls them any more; they keep their places and answers.
    virtual VstIntPtr reservedSlot1()                                              { return 0; }
    virtual VstIntPtr reservedSlot2()                                              { return 0; }

    // Message thread: asks the host for events (filter 1: MIDI).
    virtual void wantEvents (VstInt32 filter = 1);
    // Message thread.
    virtual VstInt32 tempoAt (VstInt32 position);
    // Message thread.
    virtual VstInt32 getNumAutomatableParameters();
    // Message thread.
    virtual VstInt32 getParameterQuantization();

    // Reserved slots: no caller.
    virtual VstIntPtr reservedSlot3()                                              { return 1; }
    virtual VstIntPtr reservedSlot4()                                              { return 0; }

    // Message thread.
    virtual bool needIdle();
    // Message thread: the record of the plug-in before this one in the host's chain.
    virtual AEffect* getPreviousPlug (VstInt32 input);
    // Message thread: the record of the plug-in after this one.
    virtual AEffect* getNextPlug (VstInt32 output);

    // Reserved slots: no caller.
    virtual void reservedSlot5()                                                   {}
    virtual void reservedSlot6()                                                   {}

    // Message thread.
    virtual VstInt32 willProcessReplacing();
    // Message thread, at construction (record flag).
    virtual void wantAsyncOperation (bool state = true)                            { setFlag (effFlagsExtIsAsync, state); }
    // Message thread, at construction (record flag).
    virtual void hasExternalBuffer (bool state = true)                             { setFlag (effFlagsExtHasBuffer, state); }

    // Reserved slots: no caller.
    virtual VstIntPtr reservedSlot7()                                              { return 0; }
    virtual VstIntPtr reservedSlot8()                                              { return 0; }

    // Message thread: returns the host's answer as it came.
    virtual VstIntPtr setOutputSamplerate (float sampleRateToUse);
    // Message thread.
    virtual VstSpeakerArrangement* getInputSpeakerArrangement();
    // Message thread.
    virtual VstSpeakerArrangement* getOutputSpeakerArrangement();
    // Message thread.
    virtual void* openWindow (VstWindow* window);
    // Message thread.
    virtual bool closeWindow (VstWindow* window);
    // Message thread, while suspended.
    virtual void setBlockSizeAndSampleRate (VstInt32 newBlockSize, float newSampleRate)
    {
        blockSize = newBlockSize;
        sampleRate = newSampleRate;
    }

    // Reserved slots: no caller.
    virtual VstIntPtr reservedSlot9()                                              { return 0; }
    virtual VstIntPtr reservedSlot10()                                             { return 0; }
    virtual VstIntPtr reservedSlot11()                                             { return 0; }
    virtual VstIntPtr reservedSlot12()                                             { return 0; }
    virtual VstIntPtr reservedSlot13()                                             { return 0; }

    // Message thread: the host writes the chunk file's path into path; false without asking when it is null.
    virtual bool getChunkFile (void* path);
};

static_assert (sizeof (AudioEffectX) == sizeof (AudioEffect), "AudioEffectX adds operations, not data");
