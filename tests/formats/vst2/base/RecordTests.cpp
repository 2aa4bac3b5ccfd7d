// The plug-in record: its defaults, its setters, its six callbacks and the
// close rule that ends an instance.

#include "TestEffects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
TEST (Vst2Record, FreshRecordHoldsMagicDefaultsAndCallbacksWithEveryOtherByteZero)
{
    PlainEffect effect;
    AEffect* record = effect.getAeffect();

    // Every byte the host can read, padding and reserved ones included.
    AEffect expected;
    // Zeroing the whole expected record first makes padding and reserved bytes part of the memcmp,
    // so any stray byte in the real record fails the check.
    std::memset (&expected, 0, sizeof (expected));
    expected.magic = 0x56737450;
    // Callback addresses are copied from the record itself because their values are not known
    // here. The loop below then checks that none is null.
    expected.dispatcher = record->dispatcher;
    expected.process = record->process;
    expected.setParameter = record->setParameter;
    expected.getParameter = record->getParameter;
    expected.numPrograms = 5;
    expected.numParams = 19;
    expected.numInputs = 1;
    expected.numOutputs = 2;
    // 0x10 is the bit the flag table below gives to canProcessReplacing, the only flag a fresh
    // instance has set.
    expected.flags = 0x10;
    expected.ioRatio = 1.0f;
    // object points back at the instance. A record whose object is null gets only neutral answers,
    // as the orphan test shows.
    expected.object = &effect;
    expected.uniqueID = 0x4E6F4566;
    expected.version = 1;
    expected.processReplacing = record->processReplacing;
    expected.processDoubleReplacing = record->processDoubleReplacing;

    EXPECT_EQ (std::memcmp (record, &expected, sizeof (AEffect)), 0);

    for (auto callback : { (void*) record->dispatcher, (void*) record->process, (void*) record->setParameter,
                           (void*) record->getParameter, (void*) record->processReplacing,
                           (void*) record->processDoubleReplacing })
        EXPECT_NE (callback, nullptr);

    // These defaults are held by the instance outside the record.
    EXPECT_EQ (effect.getSampleRate(), 44100.0f);
    EXPECT_EQ (effect.getBlockSize(), 1024);
    EXPECT_EQ (effect.getProgram(), 0);
    EXPECT_EQ (effect.getEditor(), nullptr);
    EXPECT_EQ (effect.getPlugCategory(), kPlugCategUnknown);
}

TEST (Vst2Record, FlagSettersChangeOnlyTheirOwnBit)
{
    struct Row { const char* name; std::function<void (AudioEffectX&, bool)> set; VstInt32 bit; };

    const Row rows[] = {
        { "hasClip",             [] (AudioEffectX& e, bool s) { e.hasClip (s); },             0x2 },
        { "hasVu",               [] (AudioEffectX& e, bool s) { e.hasVu (s); },               0x4 },
        { "canMono",             [] (AudioEffectX& e, bool s) { e.canMono (s); },             0x8 },
        { "canProcessReplacing", [] (AudioEffectX& e, bool s) { e.canProcessReplacing (s); }, 0x10 },
        { "programsAreChunks",   [] (AudioEffectX& e, bool s) { e.programsAreChunks (s); },   0x20 },
        { "isSynth",             [] (AudioEffectX& e, bool s) { e.isSynth (s); },             0x100 },
        { "noTail",              [] (AudioEffectX& e, bool s) { e.noTail (s); },              0x200 },
        { "wantAsyncOperation",  [] (AudioEffectX& e, bool s) { e.wantAsyncOperation (s); },  0x400 },
        { "hasExternalBuffer",   [] (AudioEffectX& e, bool s) { e.hasExternalBuffer (s); },   0x800 },
        { "canDoubleReplacing",  [] (AudioEffectX& e, bool s) { e.canDoubleReplacing (s); },  0x1000 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        // With others 0 and then ~0, setting must add only this bit and clearing must remove only
        // this bit, whether the other bits are all clear or all set.
        for (VstInt32 others : { 0, ~0 })
        {
            PlainEffect effect;
            VstInt32& flags = effect.getAeffect()->flags;
            flags = others;

            row.set (effect, true);
            EXPECT_EQ (flags, others | row.bit);

            row.set (effect, false);
            EXPECT_EQ (flags, others & ~row.bit);
        }

        // The default argument sets the bit.
        PlainEffect effect;
        // The flags are zeroed first so the fresh 0x10 bit cannot hide what the one-argument call
        // did.
        effect.getAeffect()->flags = 0;
        row.set (effect, true);
        EXPECT_EQ (effect.getAeffect()->flags, row.bit);
    }

    PlainEffect effect;
    // A fresh instance holds only 0x10, so clearing it leaves 0. isSynth (true) also makes the
    // category kPlugCategSynth, and isSynth (false) then clears 0x100 again.
    effect.canProcessReplacing (false);
    EXPECT_EQ (effect.getAeffect()->flags, 0);

    effect.isSynth (true);
    EXPECT_EQ (effect.getPlugCategory(), kPlugCategSynth);
    effect.isSynth (false);
    EXPECT_EQ (effect.getAeffect()->flags, 0);
}

TEST (Vst2Record, ValueSettersStoreIntoTheRecordWithoutTellingTheHost)
{
    PlainEffect effect;
    FakeHost host;
    host.attachTo (effect.getAeffect());
    AEffect* record = effect.getAeffect();

    effect.setUniqueID (vstFourCharCode ('Q', 'r', 'l', '2'));
    effect.setNumInputs (2);
    effect.setNumOutputs (6);
    effect.setInitialDelay (128);
    effect.setRealtimeQualities (3);
    effect.setOfflineQualities (-4);

    EXPECT_EQ (record->uniqueID, 0x51726C32);
    EXPECT_EQ (record->numInputs, 2);
    EXPECT_EQ (record->numOutputs, 6);
    EXPECT_EQ (record->initialDelay, 128);
    EXPECT_EQ (record->realQualities, 3);
    EXPECT_EQ (record->offQualities, -4);
    // None of these setters calls the host, even though one is attached.
    EXPECT_TRUE (host.calls.empty());

    effect.setSampleRate (96000.0f);
    effect.setBlockSize (64);
    EXPECT_EQ (effect.getSampleRate(), 96000.0f);
    EXPECT_EQ (effect.getBlockSize(), 64);

    // The block size comes first and the sample rate second.
    effect.setBlockSizeAndSampleRate (256, 22050.0f);
    EXPECT_EQ (effect.getSampleRate(), 22050.0f);
    EXPECT_EQ (effect.getBlockSize(), 256);
}

TEST (Vst2Record, CallbacksForwardToTheInstanceUnchanged)
{
    CallLog log;
    RecordingEffect effect (log);
    AEffect* record = effect.getAeffect();

    float* floats[2] = {};
    double* doubles[2] = {};
    // namePointer lets the log print these arrays by name, so the entries show that the very same
    // pointers arrived.
    log.namePointer (floats, "floats");
    log.namePointer (doubles, "doubles");

    // answer 7 comes back from getParameter as 7.0 and from the effGetProgram dispatch, so results
    // travel back through the record as well.
    effect.answer = 7;
    record->setParameter (record, 3, 0.25f);
    EXPECT_EQ (record->getParameter (record, 4), 7.0f);
    record->process (record, floats, floats, 64);
    // Frame counts of 0 and -1 are passed through as given.
    record->processReplacing (record, floats, floats, 0);
    record->processDoubleReplacing (record, doubles, doubles, -1);
    EXPECT_EQ (record->dispatcher (record, effGetProgram, 0, 0, nullptr, 0.0f), 7);

    EXPECT_EQ (log.entries, (std::vector<std::string> { "setParameter(3,0.25)", "getParameter(4)",
                                                        "process(floats,floats,64)", "processReplacing(floats,floats,0)",
                                                        "processDoubleReplacing(doubles,doubles,-1)", "getProgram()" }));
}

TEST (Vst2Record, CallbacksGiveNeutralAnswersForARecordWithoutAnInstance)
{
    PlainEffect effect;
    // This copy of the record keeps the real callbacks but, with object cleared, has no instance
    // to reach.
    AEffect orphan = *effect.getAeffect();
    orphan.object = nullptr;
    float* channels[2] = {};
    double* doubleChannels[2] = {};

    // Each callback is tried with the orphan and with a null record. Each must answer 0 or do
    // nothing.
    for (AEffect* record : { &orphan, static_cast<AEffect*> (nullptr) })
    {
        EXPECT_EQ (orphan.dispatcher (record, effIdentify, 0, 0, nullptr, 0.0f), 0);
        EXPECT_EQ (orphan.dispatcher (record, effClose, 0, 0, nullptr, 0.0f), 0);
        EXPECT_EQ (orphan.getParameter (record, 0), 0.0f);
        orphan.setParameter (record, 0, 1.0f);
        orphan.process (record, channels, channels, 16);
        orphan.processReplacing (record, channels, channels, 16);
        orphan.processDoubleReplacing (record, doubleChannels, doubleChannels, 16);
    }
}

// An instance whose own dispatcher answers close with something other than 0.
class CloseAnsweringEffect : public RecordingEffect
{
public:
    using RecordingEffect::RecordingEffect;

    VstIntPtr dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override
    {
        const auto result = RecordingEffect::dispatcher (opcode, index, value, ptr, opt);
        // Close is still handled normally first; only the answer is replaced by 42.
        return opcode == effClose ? 42 : result;
    }
};

TEST (Vst2Record, CloseThroughTheRecordClosesThenDeletesInstanceAndEditor)
{
    for (bool ownDispatcherAnswers : { false, true })
    {
        CallLog log;
        RecordingEffect* effect = ownDispatcherAnswers ? new CloseAnsweringEffect (log) : new RecordingEffect (log);
        effect->giveEditor (std::make_unique<TestEditor> (log));
        AEffect* record = effect->getAeffect();

        // Leak and sanitizer checks would flag an instance or editor left behind or deleted twice.
        EXPECT_EQ (record->dispatcher (record, effClose, 0, 0, nullptr, 0.0f), 1);
        // The record answers close with 1 whatever the instance's dispatcher gives. The log shows
        // close() first, then the instance's destructor, then the editor's.
        EXPECT_EQ (log.entries, (std::vector<std::string> { "close()", "~RecordingEffect()", "~TestEditor()" }));
    }
}

TEST (Vst2Record, InstancesKeepTheirOwnRecords)
{
    CallLog firstLog, secondLog;
    auto* first = new RecordingEffect (firstLog, 3, 1);
    // The second instance uses FakeHost::callback and 8 programs, so the two records differ in
    // host and counts.
    auto* second = new PlainEffect (FakeHost::callback, 8, 2);
    AEffect* firstRecord = first->getAeffect();
    AEffect* secondRecord = second->getAeffect();

    EXPECT_NE (firstRecord, secondRecord);
    EXPECT_EQ (firstRecord->object, first);
    EXPECT_EQ (secondRecord->object, static_cast<AudioEffect*> (second));
    EXPECT_EQ (firstRecord->numPrograms, 3);
    EXPECT_EQ (secondRecord->numPrograms, 8);

    // Program 6 on the second and 2 on the first must stay apart; only the first logs, and it logs
    // just setProgram(2).
    secondRecord->dispatcher (secondRecord, effSetProgram, 0, 6, nullptr, 0.0f);
    firstRecord->dispatcher (firstRecord, effSetProgram, 0, 2, nullptr, 0.0f);
    EXPECT_EQ (second->getCurrentProgramField(), 6);
    EXPECT_EQ (firstLog.entries, std::vector<std::string> { "setProgram(2)" });

    // Closing the first deletes it, and the second must still answer through its own record
    // afterwards before it is closed too.
    EXPECT_EQ (firstRecord->dispatcher (firstRecord, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ (secondRecord->dispatcher (secondRecord, effGetProgram, 0, 0, nullptr, 0.0f), 6);
    EXPECT_EQ (secondRecord->dispatcher (secondRecord, effClose, 0, 0, nullptr, 0.0f), 1);
}
} // namespace
