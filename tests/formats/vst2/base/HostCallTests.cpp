// The calls to the host: which opcode each operation sends, with its
// arguments in which positions, and how the host's answer comes back.

#include "TestEffects.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

namespace
{
// The tables below write host answers such as highBit + 512, whose low 32 bits differ from the
// whole value. Those answers only fit a 64-bit VstIntPtr, so the build stops here on any other
// width.
static_assert (sizeof (VstIntPtr) == 8, "these tables use 64-bit values");

// This is 2^32: its low 32 bits are all zero while the whole value is positive. Rows answer with
// it to tell operations that read only the low 32 bits, which then see 0, from those that test the
// whole value.
constexpr VstIntPtr highBit = VstIntPtr (1) << 32;

// These objects are identified only by their addresses, as values the fake host returns or
// pointers the plug-in passes on. task and window are byte buffers cast to whichever structure
// pointer an operation takes.
VstTimeInfo timeInfo {};
VstSpeakerArrangement arrangement {};
AEffect otherPlugin {};
char text[64] = "sizeWindow";
char task[16] = {};
char window[16] = {};

// Turns a pointer into the integer the host answers with, so pointer results can share the numeric
// result column.
VstIntPtr address (const void* pointer)   { return reinterpret_cast<VstIntPtr> (pointer); }
// Widens bool results to 1 or 0 for the same shared column.
VstIntPtr fromBool (bool value)            { return value ? 1 : 0; }

// What the host receives, without the record (always the instance's own).
struct Sent
{
    // Fields left out default to zero or null, so Sent { 1 } means opcode 1 with index 0, value 0,
    // no pointer and opt 0.
    VstInt32 opcode;
    VstInt32 index = 0;
    VstIntPtr value = 0;
    void* ptr = nullptr;
    float opt = 0.0f;
};

// The same call lambda runs twice, once against a FakeHost answering hostAnswer and once on an
// instance built with no callback.
struct HostCallRow
{
    const char* operation;
    std::function<VstIntPtr (AudioEffectX&)> call;  // the operation's result, widened
    VstIntPtr hostAnswer;
    std::optional<Sent> sent;                       // none: the host is not asked
    VstIntPtr result;                               // with the host answering hostAnswer
    VstIntPtr resultWithoutHost;                    // with no host callback at all
};

// Argument placement differs by operation. offlineStart sends its second count as index and its
// first as value, so (task, 3, 2) arrives as index 2 and value 3. offlineRead sends readSource as
// index 1 or 0, defaulting to 1. offlineRead and offlineWrite send the channel as a 32-bit
// unsigned value, so -1 arrives as 0xFFFFFFFF and -2 as 0xFFFFFFFE, while sizeWindow, wantEvents
// and tempoAt keep negatives negative. getPreviousPlug and getNextPlug send no index. A null file
// selector or chunk file answers 0 without asking the host.
const std::vector<HostCallRow>& hostCallRows()
{
    // Each row shows how its answer is read. getMasterVersion turns 0, and highBit whose low bits
    // are 0, into 1. isInputConnected reports connected when the low 32 bits are 0, so answer 1
    // gives 0 and highBit gives 1. getCurrentUniqueId and getOutputLatency keep only the low 32
    // bits, so highBit - 1 becomes -1. ioChanged and the offline pass getters test the whole
    // value, so highBit gives 1. setOutputSamplerate and hostVendorSpecific return all 64 bits,
    // even -highBit.
    static const std::vector<HostCallRow> rows = {
        { "getMasterVersion", [] (AudioEffectX& e) { return (VstIntPtr) e.getMasterVersion(); },            2400,            Sent { 1 }, 2400, 1 },
        { "getMasterVersion answered 0", [] (AudioEffectX& e) { return (VstIntPtr) e.getMasterVersion(); }, 0,               Sent { 1 }, 1, 1 },
        { "getMasterVersion low bits 0", [] (AudioEffectX& e) { return (VstIntPtr) e.getMasterVersion(); }, highBit,         Sent { 1 }, 1, 1 },
        { "getCurrentUniqueId", [] (AudioEffectX& e) { return (VstIntPtr) e.getCurrentUniqueId(); },        highBit + 0x51726C32, Sent { 2 }, 0x51726C32, 0 },
        { "masterIdle", [] (AudioEffectX& e) { e.masterIdle(); return VstIntPtr (0); },                      7,               Sent { 3 }, 0, 0 },
        { "isInputConnected answered 0", [] (AudioEffectX& e) { return fromBool (e.isInputConnected (3)); }, 0,              Sent { 4, 3, 0 }, 1, 1 },
        { "isInputConnected answered 1", [] (AudioEffectX& e) { return fromBool (e.isInputConnected (3)); }, 1,              Sent { 4, 3, 0 }, 0, 1 },
        { "isInputConnected low bits 0", [] (AudioEffectX& e) { return fromBool (e.isInputConnected (3)); }, highBit,        Sent { 4, 3, 0 }, 1, 1 },
        { "isOutputConnected", [] (AudioEffectX& e) { return fromBool (e.isOutputConnected (2)); },         1,               Sent { 4, 2, 1 }, 0, 1 },

        { "wantEvents", [] (AudioEffectX& e) { e.wantEvents (-1); return VstIntPtr (0); },                   1,               Sent { 6, 0, -1 }, 0, 0 },
        { "getTimeInfo", [] (AudioEffectX& e) { return address (e.getTimeInfo (0xFE00)); },                 address (&timeInfo), Sent { 7, 0, 0xFE00 }, address (&timeInfo), 0 },
        { "tempoAt", [] (AudioEffectX& e) { return (VstIntPtr) e.tempoAt (-3); },                           120000,          Sent { 10, 0, -3 }, 120000, 0 },
        { "getNumAutomatableParameters", [] (AudioEffectX& e) { return (VstIntPtr) e.getNumAutomatableParameters(); }, -1, Sent { 11 }, -1, 0 },
        { "getParameterQuantization", [] (AudioEffectX& e) { return (VstIntPtr) e.getParameterQuantization(); }, 100,       Sent { 12 }, 100, 0 },
        { "ioChanged", [] (AudioEffectX& e) { return fromBool (e.ioChanged()); },                           -1,              Sent { 13 }, 1, 0 },
        { "ioChanged high bits only", [] (AudioEffectX& e) { return fromBool (e.ioChanged()); },            highBit,         Sent { 13 }, 1, 0 },
        { "needIdle", [] (AudioEffectX& e) { return fromBool (e.needIdle()); },                             0,               Sent { 14 }, 0, 0 },
        { "sizeWindow", [] (AudioEffectX& e) { return fromBool (e.sizeWindow (640, -480)); },              1,               Sent { 15, 640, -480 }, 1, 0 },
        { "getInputLatency", [] (AudioEffectX& e) { return (VstIntPtr) e.getInputLatency(); },              256,             Sent { 18 }, 256, 0 },
        { "getOutputLatency", [] (AudioEffectX& e) { return (VstIntPtr) e.getOutputLatency(); },            highBit - 1,     Sent { 19 }, -1, 0 },
        { "getPreviousPlug", [] (AudioEffectX& e) { return address (e.getPreviousPlug (7)); },             address (&otherPlugin), Sent { 20 }, address (&otherPlugin), 0 },
        { "getNextPlug", [] (AudioEffectX& e) { return address (e.getNextPlug (7)); },                     address (&otherPlugin), Sent { 21 }, address (&otherPlugin), 0 },
        { "willProcessReplacing", [] (AudioEffectX& e) { return (VstIntPtr) e.willProcessReplacing(); },    1,               Sent { 22 }, 1, 0 },
        { "getCurrentProcessLevel", [] (AudioEffectX& e) { return (VstIntPtr) e.getCurrentProcessLevel(); }, kVstProcessLevelOffline, Sent { 23 }, 4, 0 },
        { "getAutomationState", [] (AudioEffectX& e) { return (VstIntPtr) e.getAutomationState(); },        2,               Sent { 24 }, 2, 0 },

        { "offlineStart", [] (AudioEffectX& e) { return fromBool (e.offlineStart ((VstAudioFile*) task, 3, 2)); }, 1,      Sent { 25, 2, 3, task }, 1, 0 },
        { "offlineRead", [] (AudioEffectX& e) { return fromBool (e.offlineRead ((VstOfflineTask*) task, -1, true)); }, 1,  Sent { 26, 1, 0xFFFFFFFF, task }, 1, 0 },
        { "offlineRead default source", [] (AudioEffectX& e) { return fromBool (e.offlineRead ((VstOfflineTask*) task, 2)); }, 1, Sent { 26, 1, 2, task }, 1, 0 },
        { "offlineRead not source", [] (AudioEffectX& e) { return fromBool (e.offlineRead ((VstOfflineTask*) task, 2, false)); }, 0, Sent { 26, 0, 2, task }, 0, 0 },
        { "offlineWrite", [] (AudioEffectX& e) { return fromBool (e.offlineWrite ((VstOfflineTask*) task, -2)); }, 5,      Sent { 27, 0, 0xFFFFFFFE, task }, 1, 0 },
        { "offlineGetCurrentPass", [] (AudioEffectX& e) { return (VstIntPtr) e.offlineGetCurrentPass(); }, 5,              Sent { 28 }, 1, 0 },
        { "offlineGetCurrentMetaPass", [] (AudioEffectX& e) { return (VstIntPtr) e.offlineGetCurrentMetaPass(); }, highBit, Sent { 29 }, 1, 0 },

        { "setOutputSamplerate", [] (AudioEffectX& e) { return e.setOutputSamplerate (96000.5f); },         3 * highBit + 7, Sent { 30, 0, 0, nullptr, 96000.5f }, 3 * highBit + 7, 0 },
        { "getOutputSpeakerArrangement", [] (AudioEffectX& e) { return address (e.getOutputSpeakerArrangement()); }, address (&arrangement), Sent { 31 }, address (&arrangement), 0 },
        { "getHostVendorString", [] (AudioEffectX& e) { return fromBool (e.getHostVendorString (text)); }, 1,             Sent { 32, 0, 0, text }, 1, 0 },
        { "getHostProductString", [] (AudioEffectX& e) { return fromBool (e.getHostProductString (text)); }, 0,           Sent { 33, 0, 0, text }, 0, 0 },
        { "getHostVendorVersion", [] (AudioEffectX& e) { return (VstIntPtr) e.getHostVendorVersion(); },    7000,            Sent { 34 }, 7000, 0 },
        { "hostVendorSpecific", [] (AudioEffectX& e) { return e.hostVendorSpecific (7, highBit + 1, text, 1.5f); }, -highBit, Sent { 35, 7, highBit + 1, text, 1.5f }, -highBit, 0 },
        { "canHostDo", [] (AudioEffectX& e) { return (VstIntPtr) e.canHostDo (text); },                     -1,              Sent { 37, 0, 0, text }, 1, 0 },
        { "canHostDo answered 0", [] (AudioEffectX& e) { return (VstIntPtr) e.canHostDo (text); },          0,               Sent { 37, 0, 0, text }, 0, 0 },
        { "getHostLanguage", [] (AudioEffectX& e) { return (VstIntPtr) e.getHostLanguage(); },              1,               Sent { 38 }, 1, 0 },
        { "openWindow", [] (AudioEffectX& e) { return address (e.openWindow ((VstWindow*) window)); },     address (text),  Sent { 39, 0, 0, window }, address (text), 0 },
        { "closeWindow", [] (AudioEffectX& e) { return fromBool (e.closeWindow ((VstWindow*) window)); },  1,               Sent { 40, 0, 0, window }, 1, 0 },
        { "getDirectory", [] (AudioEffectX& e) { return address (e.getDirectory()); },                     address (text),  Sent { 41 }, address (text), 0 },
        { "updateDisplay", [] (AudioEffectX& e) { return fromBool (e.updateDisplay()); },                   1,               Sent { 42 }, 1, 0 },
        { "beginEdit", [] (AudioEffectX& e) { return fromBool (e.beginEdit (5)); },                         1,               Sent { 43, 5 }, 1, 0 },
        { "endEdit", [] (AudioEffectX& e) { return fromBool (e.endEdit (5)); },                             1,               Sent { 44, 5 }, 1, 0 },
        { "openFileSelector", [] (AudioEffectX& e) { return fromBool (e.openFileSelector ((VstFileSelect*) task)); }, 1,   Sent { 45, 0, 0, task }, 1, 0 },
        { "openFileSelector null", [] (AudioEffectX& e) { return fromBool (e.openFileSelector (nullptr)); }, 1,           std::nullopt, 0, 0 },
        { "closeFileSelector", [] (AudioEffectX& e) { return fromBool (e.closeFileSelector ((VstFileSelect*) task)); }, 1, Sent { 46, 0, 0, task }, 1, 0 },
        { "closeFileSelector null", [] (AudioEffectX& e) { return fromBool (e.closeFileSelector (nullptr)); }, 1,         std::nullopt, 0, 0 },
        { "getChunkFile", [] (AudioEffectX& e) { return fromBool (e.getChunkFile (text)); },                1,               Sent { 48, 0, 0, text }, 1, 0 },
        { "getChunkFile null", [] (AudioEffectX& e) { return fromBool (e.getChunkFile (nullptr)); },        1,               std::nullopt, 0, 0 },
        { "getInputSpeakerArrangement", [] (AudioEffectX& e) { return address (e.getInputSpeakerArrangement()); }, address (&arrangement), Sent { 49 }, address (&arrangement), 0 },
    };

    return rows;
}

TEST (Vst2HostCalls, EachOperationSendsItsOpcodeAndConvertsTheAnswer)
{
    for (const auto& row : hostCallRows())
    {
        // Every row gets a fresh effect and host, so calls holds only what this one operation
        // sent.
        SCOPED_TRACE (row.operation);
        PlainEffect effect;
        FakeHost host;
        // attachTo stores the host in the record's user field, where FakeHost::callback looks for
        // it. Without it the callback answers 0 and records nothing.
        host.attachTo (effect.getAeffect());
        host.answer = row.hostAnswer;

        EXPECT_EQ (row.call (effect), row.result);

        if (! row.sent.has_value())
        {
            // Rows without sent must not reach the host at all, not even with a call whose answer
            // is ignored.
            EXPECT_TRUE (host.calls.empty());
            continue;
        }

        const Sent& sent = *row.sent;
        // A failing ASSERT returns from the whole test, so the rows after a wrong call count are
        // not checked.
        ASSERT_EQ (host.calls.size(), 1u);
        // The effect field must be the instance's own record, so a call sent through any other
        // AEffect fails here.
        EXPECT_EQ (host.calls[0], (HostCall { effect.getAeffect(), sent.opcode, sent.index, sent.value, sent.ptr, sent.opt }));
    }
}

TEST (Vst2HostCalls, WithoutAHostCallbackEveryOperationGivesItsNeutralAnswer)
{
    for (const auto& row : hostCallRows())
    {
        SCOPED_TRACE (row.operation);
        // PlainEffect (nullptr) has no host callback at all. resultWithoutHost is 1 for
        // getMasterVersion and the two connection queries and 0 for every other row.
        PlainEffect effect (nullptr);
        EXPECT_EQ (row.call (effect), row.resultWithoutHost);
    }
}

TEST (Vst2HostCalls, EveryHostOpcodeButTheRetiredOnesHasASender)
{
    std::set<VstInt32> sent;

    // Only opcodes that some row expects to be sent count as covered; rows where the host is not
    // asked add nothing.
    for (const auto& row : hostCallRows())
        if (row.sent.has_value())
            sent.insert (row.sent->opcode);

    // Automation, sample rate and block size have tests of their own below.
    sent.insert ({ audioMasterAutomate, audioMasterGetSampleRate, audioMasterGetBlockSize });

    // These opcodes must have no sender among the rows.
    const std::set<VstInt32> retired { audioMasterUnused5, audioMasterProcessEvents, audioMasterSetTime,
                                       audioMasterSetIcon, audioMasterEditFile };

    // Each count is 0 or 1, so EXPECT_NE demands that every opcode below audioMasterNumOpcodes is
    // in exactly one set. An opcode neither sent nor retired fails, and so does a retired opcode
    // that a row still sends.
    for (VstInt32 opcode = 0; opcode < audioMasterNumOpcodes; ++opcode)
        EXPECT_NE (sent.count (opcode), retired.count (opcode)) << "host opcode " << opcode;
}

TEST (Vst2HostCalls, SampleRateAndBlockSizeChangeOnlyOnAUsableAnswer)
{
    // answer is what the host gives for both queries. sampleRate and blockSize are the values the
    // instance should then hold.
    struct Row { VstIntPtr answer; float sampleRate; VstInt32 blockSize; };

    // The sample rate is taken when the whole 64-bit answer is positive, while the block size
    // looks only at the low 32 bits. highBit gives rate 4294967296 but leaves the block size at
    // 1024, and highBit + 512 gives 4294967808 and 512. Answers 0 and -1 keep the defaults 44100
    // and 1024.
    const Row rows[] = {
        { 48000,            48000.0f, 48000 },
        { 0,                44100.0f, 1024 },
        { -1,               44100.0f, 1024 },
        { highBit,          4294967296.0f, 1024 },     // positive as a whole, zero in its low bits
        { highBit + 512,    4294967808.0f, 512 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.answer);
        PlainEffect effect;
        FakeHost host;
        host.attachTo (effect.getAeffect());
        host.answer = row.answer;

        // updateSampleRate returns the stored rate as a double, so the float expectation is
        // widened before comparing. The getter must agree with what update returned.
        EXPECT_EQ (effect.updateSampleRate(), (double) row.sampleRate);
        EXPECT_EQ (effect.getSampleRate(), row.sampleRate);
        EXPECT_EQ (effect.updateBlockSize(), row.blockSize);
        EXPECT_EQ (effect.getBlockSize(), row.blockSize);

        // Each update asks the host exactly once, the sample rate query first because it was
        // called first.
        ASSERT_EQ (host.calls.size(), 2u);
        EXPECT_EQ (host.calls[0].opcode, audioMasterGetSampleRate);
        EXPECT_EQ (host.calls[1].opcode, audioMasterGetBlockSize);
    }

    PlainEffect unhosted (nullptr);
    // With no callback neither update can change anything, so both return the defaults.
    EXPECT_EQ (unhosted.updateSampleRate(), 44100.0);
    EXPECT_EQ (unhosted.updateBlockSize(), 1024);
}

TEST (Vst2HostCalls, AutomationSetsTheParameterBeforeTellingTheHost)
{
    for (bool withHost : { true, false })
    {
        // The effect and, through host.log, the host write into one shared log, so their relative
        // order is checked in a single list.
        CallLog log;
        RecordingEffect effect (log);
        FakeHost host;
        host.log = &log;

        if (withHost)
            host.attachTo (effect.getAeffect());

        effect.setParameterAutomated (2, 0.5f);

        if (withHost)
        {
            // "host(0)" is the log entry for opcode 0, which the next check names
            // audioMasterAutomate. The parameter is set before the host hears of it.
            EXPECT_EQ (log.entries, (std::vector<std::string> { "setParameter(2,0.5)", "host(0)" }));
            ASSERT_EQ (host.calls.size(), 1u);
            // The automate call carries the parameter index as index and the new value in opt,
            // with value 0.
            EXPECT_EQ (host.calls[0], (HostCall { effect.getAeffect(), audioMasterAutomate, 2, 0, nullptr, 0.5f }));
        }
        else
        {
            EXPECT_EQ (log.entries, std::vector<std::string> { "setParameter(2,0.5)" });
        }
    }

    // No callback at all: the plug-in's own state still changes.
    class Unhosted : public PlainEffect
    {
    public:
        // With no host callback, setParameterAutomated must still reach the overridden
        // setParameter with both arguments.
        Unhosted() : PlainEffect (nullptr) {}
        void setParameter (VstInt32 index, float value) override { lastIndex = index; lastValue = value; }
        VstInt32 lastIndex = -1;
        float lastValue = 0.0f;
    };

    Unhosted unhosted;
    unhosted.setParameterAutomated (2, 0.5f);
    EXPECT_EQ (unhosted.lastIndex, 2);
    EXPECT_EQ (unhosted.lastValue, 0.5f);
}

// An effect that says whether it takes MIDI, noting what it was asked.
class MidiAnsweringEffect : public PlainEffect
{
public:
    VstInt32 canDo (char* question) override
    {
        // A null question is noted as empty text so the string is never built from a null pointer.
        // Every question gets the same midiAnswer.
        questions.push_back (question != nullptr ? question : "");
        return midiAnswer;
    }

    VstInt32 midiAnswer = 0;
    std::vector<std::string> questions;
};

TEST (Vst2HostCalls, ResumeAsksForEventsOnlyWhenThePlugInTakesMidi)
{
    // asked says whether canDo was queried. wantsEvents says whether the host received the MIDI
    // request.
    struct Row { const char* name; bool synth; VstInt32 midiAnswer; bool asked; bool wantsEvents; };

    // For a plain effect only the answer 1 leads to the request; 0 and -1 do not. A synthesizer is
    // not asked at all and always requests events, even though its canDo would answer 0.
    const Row rows[] = {
        { "effect without MIDI",   false, 0,  true,  false },
        { "effect refusing MIDI",  false, -1, true,  false },
        { "effect taking MIDI",    false, 1,  true,  true },
        { "synthesizer",           true,  0,  false, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        MidiAnsweringEffect effect;
        FakeHost host;
        host.attachTo (effect.getAeffect());
        effect.isSynth (row.synth);
        effect.midiAnswer = row.midiAnswer;

        AEffect* record = effect.getAeffect();
        // effMainsChanged with value 1 is the resume under test. Its dispatcher answer is 0
        // whether or not the host was asked for MIDI.
        EXPECT_EQ (record->dispatcher (record, effMainsChanged, 0, 1, nullptr, 0.0f), 0);

        EXPECT_EQ (effect.questions, row.asked ? std::vector<std::string> { "receiveVstMidiEvent" } : std::vector<std::string> {});

        if (row.wantsEvents)
        {
            ASSERT_EQ (host.calls.size(), 1u);
            // The request is audioMasterWantMidi with value 1 and every other argument zero or
            // null.
            EXPECT_EQ (host.calls[0], (HostCall { record, audioMasterWantMidi, 0, 1, nullptr, 0.0f }));
        }
        else
        {
            EXPECT_TRUE (host.calls.empty());
        }
    }
}
} // namespace
