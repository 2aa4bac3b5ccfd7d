/*
 * Test doubles for the VST2 base classes: a minimal plug-in, a plug-in that records every virtual
 * operation, and an editor that records its calls. PlainEffect fills in processReplacing with
 * nothing and gives tests direct access to the editor and curProgram fields. RecordingEffect
 * derives from it and shares the FakeHost::callback host and the defaults of 5 programs and 19
 * parameters. TestEditor and RecordingEffect write into a CallLog that the test owns and lends by
 * reference, so the log must outlive them; both log their own destruction, so a test can see when
 * and in what order they go. Each recording override logs first and then returns a scripted answer
 * field, which the test sets before driving the base.
 */
#pragma once

#include "CallLog.h"
#include "FakeHost.h"

#include "formats/vst2/base/AudioEffectX.h"

#include <memory>
#include <type_traits>

// The smallest complete plug-in: every operation keeps the base's default.
class PlainEffect : public AudioEffectX
{
public:
    explicit PlainEffect (audioMasterCallback host = FakeHost::callback, VstInt32 programs = 5, VstInt32 params = 19)
        : AudioEffectX (host, programs, params) {}

    // Does nothing: the output buffers keep whatever they held.
    void processReplacing (float**, float**, VstInt32) override {}

    // Moves the editor into the base's editor field, handing it ownership; the assignment replaces
    // whatever editor that field held.
    void giveEditor (std::unique_ptr<AEffEditor> newEditor)   { editor = std::move (newEditor); }
    // Reads the field itself rather than calling getProgram, which RecordingEffect overrides with
    // a scripted answer.
    VstInt32 getCurrentProgramField() const                    { return curProgram; }
};

// An editor that notes every call and its own destruction, and answers each
// call with a scripted value.
class TestEditor : public AEffEditor
{
public:
    explicit TestEditor (CallLog& logToUse) : log (logToUse) {}
    // Logged so a test can see whether, and after which other calls, the editor is destroyed.
    ~TestEditor() override                         { log.add ("~TestEditor"); }

    // Every bool operation logs its name and arguments, then returns answer; close and idle only
    // log.
    bool getRect (ERect** rect) override           { log.add ("getRect", rect); return answer; }
    bool open (void* parentWindow) override        { log.add ("editorOpen", parentWindow); return answer; }
    void close() override                          { log.add ("editorClose"); }
    void idle() override                           { log.add ("idle"); }
    // virt and modifier are cast to int so the log records them as numbers, whatever their
    // declared type.
    bool onKeyDown (VstKeyCode& key) override      { log.add ("onKeyDown", key.character, (int) key.virt, (int) key.modifier); return answer; }
    bool onKeyUp (VstKeyCode& key) override        { log.add ("onKeyUp", key.character, (int) key.virt, (int) key.modifier); return answer; }
    bool setKnobMode (VstInt32 mode) override      { log.add ("setKnobMode", mode); return answer; }

    // One answer serves every bool operation; set it to false to script refusals.
    bool answer = true;

private:
    // A reference member, so the log must outlive the editor; it also makes TestEditor
    // non-assignable.
    CallLog& log;
};

// A plug-in that notes which virtual operation the base reached, with which
// arguments, and answers with one scripted value converted to the operation's
// result type. It overrides every operation a dispatcher or a record callback
// can reach.
class RecordingEffect : public PlainEffect
{
public:
    // Always talks to FakeHost::callback; only the program and parameter counts can be chosen.
    explicit RecordingEffect (CallLog& logToUse, VstInt32 programs = 5, VstInt32 params = 19)
        : PlainEffect (FakeHost::callback, programs, params), log (logToUse) {}

    // This body runs before the base-class destructor, so anything logged during the base's own
    // teardown comes after this entry.
    ~RecordingEffect() override { log.add ("~RecordingEffect"); }

    // Wide enough for vendorSpecific, which returns it unchanged. Every other result is derived
    // from it, by reply or, for getParameter, by a float cast.
    VstIntPtr answer = 0;

    // Operations without a result only log their arguments.
    void open() override                                                { log.add ("open"); }
    void close() override                                               { log.add ("close"); }
    void suspend() override                                             { log.add ("suspend"); }
    void resume() override                                              { log.add ("resume"); }
    void setSampleRate (float rate) override                            { log.add ("setSampleRate", rate); }
    void setBlockSize (VstInt32 size) override                          { log.add ("setBlockSize", size); }
    void processReplacing (float** in, float** out, VstInt32 n) override { log.add ("processReplacing", in, out, n); }
    void processDoubleReplacing (double** in, double** out, VstInt32 n) override { log.add ("processDoubleReplacing", in, out, n); }
    void process (float** in, float** out, VstInt32 n) override         { log.add ("process", in, out, n); }
    void setParameter (VstInt32 index, float value) override            { log.add ("setParameter", index, value); }
    // Not converted by reply: answer 3 returns 3.0f.
    float getParameter (VstInt32 index) override                        { log.add ("getParameter", index); return (float) answer; }
    VstInt32 getProgram() override                                      { log.add ("getProgram"); return reply<VstInt32>(); }
    void setProgram (VstInt32 program) override                         { log.add ("setProgram", program); }
    void setProgramName (char* name) override                           { log.add ("setProgramName", name); }
    void getProgramName (char* name) override                           { log.add ("getProgramName", name); }
    void getParameterLabel (VstInt32 index, char* text) override        { log.add ("getParameterLabel", index, text); }
    void getParameterDisplay (VstInt32 index, char* text) override      { log.add ("getParameterDisplay", index, text); }
    void getParameterName (VstInt32 index, char* text) override         { log.add ("getParameterName", index, text); }
    // Only logs data; *data is left as the caller set it.
    VstInt32 getChunk (void** data, bool isPreset) override             { log.add ("getChunk", data, isPreset); return reply<VstInt32>(); }
    VstInt32 setChunk (void* data, VstInt32 size, bool isPreset) override { log.add ("setChunk", data, size, isPreset); return reply<VstInt32>(); }

    VstInt32 processEvents (VstEvents* events) override                 { log.add ("processEvents", events); return reply<VstInt32>(); }
    bool canParameterBeAutomated (VstInt32 index) override              { log.add ("canParameterBeAutomated", index); return reply<bool>(); }
    bool string2parameter (VstInt32 index, char* text) override         { log.add ("string2parameter", index, text); return reply<bool>(); }
    bool getProgramNameIndexed (VstInt32 category, VstInt32 index, char* text) override
    {
        log.add ("getProgramNameIndexed", category, index, text);
        return reply<bool>();
    }
    bool getInputProperties (VstInt32 index, VstPinProperties* p) override  { log.add ("getInputProperties", index, p); return reply<bool>(); }
    bool getOutputProperties (VstInt32 index, VstPinProperties* p) override { log.add ("getOutputProperties", index, p); return reply<bool>(); }
    // The enum comes from the answer's low 32 bits through reply, so answer 2 yields the category
    // whose value is 2.
    VstPlugCategory getPlugCategory() override                          { log.add ("getPlugCategory"); return reply<VstPlugCategory>(); }
    bool offlineNotify (VstAudioFile* files, VstInt32 count, bool start) override { log.add ("offlineNotify", files, count, start); return reply<bool>(); }
    bool offlinePrepare (VstOfflineTask* tasks, VstInt32 count) override { log.add ("offlinePrepare", tasks, count); return reply<bool>(); }
    bool offlineRun (VstOfflineTask* tasks, VstInt32 count) override    { log.add ("offlineRun", tasks, count); return reply<bool>(); }
    bool processVariableIo (VstVariableIo* io) override                 { log.add ("processVariableIo", io); return reply<bool>(); }
    // Logs the arrangement pointers without reading them, so a test can check the exact pointers
    // the base passed.
    bool setSpeakerArrangement (VstSpeakerArrangement* in, VstSpeakerArrangement* out) override
    {
        log.add ("setSpeakerArrangement", in, out);
        return reply<bool>();
    }
    bool setBypass (bool onOff) override                                { log.add ("setBypass", onOff); return reply<bool>(); }
    bool getEffectName (char* text) override                            { log.add ("getEffectName", text); return reply<bool>(); }
    bool getVendorString (char* text) override                          { log.add ("getVendorString", text); return reply<bool>(); }
    bool getProductString (char* text) override                         { log.add ("getProductString", text); return reply<bool>(); }
    VstInt32 getVendorVersion() override                                { log.add ("getVendorVersion"); return reply<VstInt32>(); }
    // Returned whole, so bits above the low 32 survive here, while reply drops them everywhere
    // else.
    VstIntPtr vendorSpecific (VstInt32 a, VstIntPtr b, void* p, float f) override { log.add ("vendorSpecific", a, b, p, f); return answer; }
    VstInt32 canDo (char* text) override                                { log.add ("canDo", text); return reply<VstInt32>(); }
    VstInt32 getGetTailSize() override                                  { log.add ("getGetTailSize"); return reply<VstInt32>(); }
    bool getParameterProperties (VstInt32 index, VstParameterProperties* p) override { log.add ("getParameterProperties", index, p); return reply<bool>(); }
    VstInt32 getVstVersion() override                                   { log.add ("getVstVersion"); return reply<VstInt32>(); }
    VstInt32 getMidiProgramName (VstInt32 channel, MidiProgramName* n) override { log.add ("getMidiProgramName", channel, n); return reply<VstInt32>(); }
    VstInt32 getCurrentMidiProgram (VstInt32 channel, MidiProgramName* n) override { log.add ("getCurrentMidiProgram", channel, n); return reply<VstInt32>(); }
    VstInt32 getMidiProgramCategory (VstInt32 channel, MidiProgramCategory* c) override { log.add ("getMidiProgramCategory", channel, c); return reply<VstInt32>(); }
    bool hasMidiProgramsChanged (VstInt32 channel) override             { log.add ("hasMidiProgramsChanged", channel); return reply<bool>(); }
    bool getMidiKeyName (VstInt32 channel, MidiKeyName* k) override     { log.add ("getMidiKeyName", channel, k); return reply<bool>(); }
    bool beginSetProgram() override                                     { log.add ("beginSetProgram"); return reply<bool>(); }
    bool endSetProgram() override                                       { log.add ("endSetProgram"); return reply<bool>(); }
    // Receives the addresses of the caller's pointers; neither is written, so both stay as the
    // caller set them.
    bool getSpeakerArrangement (VstSpeakerArrangement** in, VstSpeakerArrangement** out) override
    {
        log.add ("getSpeakerArrangement", in, out);
        return reply<bool>();
    }
    VstInt32 getNextShellPlugin (char* name) override                   { log.add ("getNextShellPlugin", name); return reply<VstInt32>(); }
    VstInt32 startProcess() override                                    { log.add ("startProcess"); return reply<VstInt32>(); }
    VstInt32 stopProcess() override                                     { log.add ("stopProcess"); return reply<VstInt32>(); }
    VstInt32 setTotalSampleToProcess (VstInt32 value) override          { log.add ("setTotalSampleToProcess", value); return reply<VstInt32>(); }
    bool setPanLaw (VstInt32 type, float value) override                { log.add ("setPanLaw", type, value); return reply<bool>(); }
    VstInt32 beginLoadBank (VstPatchChunkInfo* info) override           { log.add ("beginLoadBank", info); return reply<VstInt32>(); }
    VstInt32 beginLoadProgram (VstPatchChunkInfo* info) override        { log.add ("beginLoadProgram", info); return reply<VstInt32>(); }
    bool setProcessPrecision (VstInt32 precision) override              { log.add ("setProcessPrecision", precision); return reply<bool>(); }
    // Like the rest, these return the low 32 bits of answer as a VstInt32.
    VstInt32 getNumMidiInputChannels() override                         { log.add ("getNumMidiInputChannels"); return reply<VstInt32>(); }
    VstInt32 getNumMidiOutputChannels() override                        { log.add ("getNumMidiOutputChannels"); return reply<VstInt32>(); }

private:
    // The scripted answer as the operation's result type: bool tests the whole
    // value, the 32-bit types keep its low bits.
    template <typename Result>
    Result reply() const
    {
        // bool compares the whole answer with zero, so 0x100000000 gives true although its low 32
        // bits are zero. Other results pass through std::uint32_t, which keeps the low 32 bits
        // modulo 2^32, then through VstInt32 and the result type: 0x100000005 gives 5, and -1
        // stays -1.
        if constexpr (std::is_same_v<Result, bool>)
            return answer != 0;
        else
            return static_cast<Result> (static_cast<VstInt32> (static_cast<std::uint32_t> (answer)));
    }

    // Borrowed from the test; logging from the destructor needs it still alive.
    CallLog& log;
};
