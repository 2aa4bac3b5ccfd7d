// The dispatchers: which virtual operation each opcode reaches, with which
// arguments, and how its answer comes back to the host.

#include "TestEffects.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The highBit rows need values above the low 32 bits to survive in VstIntPtr.
static_assert (sizeof (VstIntPtr) == 8, "these tables use 64-bit values");

// Set above the low 32 bits, to show which arguments are cut to 32 bits and which are tested whole.
constexpr VstIntPtr highBit = VstIntPtr (1) << 32;

struct DispatchRow
{
    // The five fields up to opt are the dispatcher arguments, in the order they are passed.
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    void* ptr;
    float opt;
    VstIntPtr answer;           // what the reached operation answers
    std::string call;           // the operation reached, or empty for none
    VstIntPtr result;           // what the host gets back
};

// Each test records the operations it reaches in one CallLog and compares them as text. The
// pointers used as arguments live here, so their names stay fixed across the rows.
class Vst2Dispatcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before any call so that logged pointers print as these names instead of
        // addresses, which would differ from run to run.
        log.namePointer (buffer, "buffer");
        log.namePointer (&inputArrangement, "input");
        log.namePointer (&outputArrangement, "output");
        log.namePointer (&inputSlot, "inputSlot");
        log.namePointer (&outputSlot, "outputSlot");
        log.namePointer (&rectSlot, "rectSlot");
        log.namePointer (window, "window");
    }

    // Through the instance's own dispatcher: the record's callback would also
    // delete the instance on effClose, which the record tests cover.
    void check (AudioEffect& effect, const DispatchRow& row, const std::function<void (VstIntPtr)>& setAnswer)
    {
        SCOPED_TRACE ("opcode " + std::to_string (row.opcode) + ", expecting " + (row.call.empty() ? "no call" : row.call));
        // Cleared for each row, so a row sees only the calls its own opcode made.
        log.entries.clear();
        // The answer is set before dispatching, so the result column shows how that answer is
        // passed on, cut down or replaced.
        setAnswer (row.answer);

        // An empty call column expects an empty log, which proves that the opcode reached no
        // operation at all.
        EXPECT_EQ (effect.dispatcher (row.opcode, row.index, row.value, row.ptr, row.opt), row.result);

        const auto expected = row.call.empty() ? std::vector<std::string> {} : std::vector<std::string> { row.call };
        EXPECT_EQ (log.entries, expected);
    }

    CallLog log;
    char buffer[64] = {};
    VstSpeakerArrangement inputArrangement {}, outputArrangement {};
    // These slots are out-parameters: the get-arrangement opcode receives their addresses and
    // writes an arrangement pointer through them.
    VstSpeakerArrangement* inputSlot = nullptr;
    VstSpeakerArrangement* outputSlot = nullptr;
    ERect* rectSlot = nullptr;
    // Only its address is passed and logged; its contents are never read.
    char window[8] = {};
};

TEST_F (Vst2Dispatcher, EachOpcodeReachesItsOperationWithDecodedArguments)
{
    // effSetSpeakerArrangement carries the input arrangement in the integer value argument, so the
    // address is passed as a number.
    const auto in = reinterpret_cast<VstIntPtr> (&inputArrangement);
    const auto inSlot = reinterpret_cast<VstIntPtr> (&inputSlot);

    // The rows show which arguments are cut to 32 bits: with highBit + 512, setBlockSize gets 512.
    // They also show which are tested whole: effMainsChanged with highBit resumes, and
    // effSetProgram with highBit + 1 reaches nothing. For effSetProgram, 4 and -1 reach setProgram
    // while 5 does not. effCanBeAutomated turns an answer of 7 into 1. effGetPlugCategory widens
    // -1 to 0xFFFFFFFF. effVendorSpecific passes value and answer whole. For chunks, any nonzero
    // index, even -7, becomes true.
    const DispatchRow rows[] = {
        // opcode                      index value           ptr                 opt      answer  call                                   result
        { effOpen,                     0,    0,              nullptr,            0.0f,    5,      "open()",                              0 },
        { effClose,                    0,    0,              nullptr,            0.0f,    5,      "close()",                             0 },
        { effSetProgram,               0,    4,              nullptr,            0.0f,    0,      "setProgram(4)",                       0 },
        { effSetProgram,               0,    5,              nullptr,            0.0f,    0,      "",                                    0 },
        { effSetProgram,               0,    -1,             nullptr,            0.0f,    0,      "setProgram(-1)",                      0 },
        { effSetProgram,               0,    highBit + 1,    nullptr,            0.0f,    0,      "",                                    0 },
        { effGetProgram,               0,    0,              nullptr,            0.0f,    -3,     "getProgram()",                        -3 },
        { effSetProgramName,           0,    0,              buffer,             0.0f,    0,      "setProgramName(buffer)",              0 },
        { effGetProgramName,           0,    0,              buffer,             0.0f,    0,      "getProgramName(buffer)",              0 },
        { effGetParamLabel,            3,    0,              buffer,             0.0f,    0,      "getParameterLabel(3,buffer)",         0 },
        { effGetParamDisplay,          -1,   0,              buffer,             0.0f,    0,      "getParameterDisplay(-1,buffer)",      0 },
        { effGetParamName,             18,   0,              buffer,             0.0f,    0,      "getParameterName(18,buffer)",         0 },
        { effSetSampleRate,            0,    0,              nullptr,            48000.0f, 0,     "setSampleRate(48000)",                0 },
        { effSetBlockSize,             0,    highBit + 512,  nullptr,            0.0f,    0,      "setBlockSize(512)",                   0 },
        { effMainsChanged,             0,    1,              nullptr,            0.0f,    0,      "resume()",                            0 },
        { effMainsChanged,             0,    0,              nullptr,            0.0f,    0,      "suspend()",                           0 },
        { effMainsChanged,             0,    highBit,        nullptr,            0.0f,    0,      "resume()",                            0 },
        { effIdentify,                 0,    0,              nullptr,            0.0f,    0,      "",                                    0x4E764566 },
        { effGetChunk,                 1,    0,              buffer,             0.0f,    1234,   "getChunk(buffer,true)",               1234 },
        { effGetChunk,                 0,    0,              buffer,             0.0f,    -1,     "getChunk(buffer,false)",              -1 },
        { effSetChunk,                 0,    highBit + 100,  buffer,             0.0f,    1,      "setChunk(buffer,100,false)",          1 },
        { effSetChunk,                 -7,   100,            buffer,             0.0f,    0,      "setChunk(buffer,100,true)",           0 },

        { effProcessEvents,            0,    0,              buffer,             0.0f,    -2,     "processEvents(buffer)",               -2 },
        { effCanBeAutomated,           7,    0,              nullptr,            0.0f,    7,      "canParameterBeAutomated(7)",          1 },
        { effString2Parameter,         2,    0,              buffer,             0.0f,    0,      "string2parameter(2,buffer)",          0 },
        { effGetProgramNameIndexed,    4,    highBit + 3,    buffer,             0.0f,    1,      "getProgramNameIndexed(3,4,buffer)",   1 },
        { effGetInputProperties,       1,    0,              buffer,             0.0f,    1,      "getInputProperties(1,buffer)",        1 },
        { effGetOutputProperties,      0,    0,              buffer,             0.0f,    0,      "getOutputProperties(0,buffer)",       0 },
        { effGetPlugCategory,          0,    0,              nullptr,            0.0f,    2,      "getPlugCategory()",                   2 },
        { effGetPlugCategory,          0,    0,              nullptr,            0.0f,    -1,     "getPlugCategory()",                   0xFFFFFFFF },
        { effOfflineNotify,            1,    3,              buffer,             0.0f,    1,      "offlineNotify(buffer,3,true)",        1 },
        { effOfflinePrepare,           0,    2,              buffer,             0.0f,    1,      "offlinePrepare(buffer,2)",            1 },
        { effOfflineRun,               0,    highBit + 2,    buffer,             0.0f,    0,      "offlineRun(buffer,2)",                0 },
        { effProcessVarIo,             0,    0,              buffer,             0.0f,    1,      "processVariableIo(buffer)",           1 },
        { effSetSpeakerArrangement,    0,    in,             &outputArrangement, 0.0f,    1,      "setSpeakerArrangement(input,output)", 1 },
        { effSetBypass,                0,    highBit,        nullptr,            0.0f,    1,      "setBypass(true)",                     1 },
        { effSetBypass,                0,    0,              nullptr,            0.0f,    0,      "setBypass(false)",                    0 },
        { effGetEffectName,            0,    0,              buffer,             0.0f,    1,      "getEffectName(buffer)",               1 },
        { effGetVendorString,          0,    0,              buffer,             0.0f,    1,      "getVendorString(buffer)",             1 },
        { effGetProductString,         0,    0,              buffer,             0.0f,    0,      "getProductString(buffer)",            0 },
        { effGetVendorVersion,         0,    0,              nullptr,            0.0f,    0x20000, "getVendorVersion()",                 0x20000 },
        { effVendorSpecific,           5,    highBit + 9,    buffer,             0.5f,    3 * highBit + 1, "vendorSpecific(5,4294967305,buffer,0.5)", 3 * highBit + 1 },
        { effCanDo,                    0,    0,              buffer,             0.0f,    -1,     "canDo(buffer)",                       -1 },
        { effGetTailSize,              0,    0,              nullptr,            0.0f,    4410,   "getGetTailSize()",                    4410 },
        { effGetParameterProperties,   2,    0,              buffer,             0.0f,    1,      "getParameterProperties(2,buffer)",    1 },
        { effGetVstVersion,            0,    0,              nullptr,            0.0f,    2400,   "getVstVersion()",                     2400 },
        { effGetMidiProgramName,       9,    0,              buffer,             0.0f,    3,      "getMidiProgramName(9,buffer)",        3 },
        { effGetCurrentMidiProgram,    9,    0,              buffer,             0.0f,    -1,     "getCurrentMidiProgram(9,buffer)",     -1 },
        { effGetMidiProgramCategory,   9,    0,              buffer,             0.0f,    2,      "getMidiProgramCategory(9,buffer)",    2 },
        { effHasMidiProgramsChanged,   9,    0,              nullptr,            0.0f,    1,      "hasMidiProgramsChanged(9)",           1 },
        { effGetMidiKeyName,           9,    0,              buffer,             0.0f,    1,      "getMidiKeyName(9,buffer)",            1 },
        { effBeginSetProgram,          0,    0,              nullptr,            0.0f,    1,      "beginSetProgram()",                   1 },
        { effEndSetProgram,            0,    0,              nullptr,            0.0f,    1,      "endSetProgram()",                     1 },
        { effGetSpeakerArrangement,    0,    inSlot,         &outputSlot,        0.0f,    1,      "getSpeakerArrangement(inputSlot,outputSlot)", 1 },
        { effShellGetNextPlugin,       0,    0,              buffer,             0.0f,    0x51726C32, "getNextShellPlugin(buffer)",      0x51726C32 },
        { effStartProcess,             0,    0,              nullptr,            0.0f,    1,      "startProcess()",                      1 },
        { effStopProcess,              0,    0,              nullptr,            0.0f,    1,      "stopProcess()",                       1 },
        { effSetTotalSampleToProcess,  0,    512,            nullptr,            0.0f,    512,    "setTotalSampleToProcess(512)",        512 },
        { effSetPanLaw,                0,    1,              nullptr,            0.5f,    1,      "setPanLaw(1,0.5)",                    1 },
        { effBeginLoadBank,            0,    0,              buffer,             0.0f,    -1,     "beginLoadBank(buffer)",               -1 },
        { effBeginLoadProgram,         0,    0,              buffer,             0.0f,    1,      "beginLoadProgram(buffer)",            1 },
        { effSetProcessPrecision,      0,    1,              nullptr,            0.0f,    1,      "setProcessPrecision(1)",              1 },
        { effGetNumMidiInputChannels,  0,    0,              nullptr,            0.0f,    16,     "getNumMidiInputChannels()",           16 },
        { effGetNumMidiOutputChannels, 0,    0,              nullptr,            0.0f,    16,     "getNumMidiOutputChannels()",          16 },
    };

    // The recording effect logs each operation it reaches and answers with whatever is in
    // effect.answer.
    RecordingEffect effect (log);

    for (const auto& row : rows)
        check (effect, row, [&] (VstIntPtr answer) { effect.answer = answer; });
}

TEST_F (Vst2Dispatcher, OutdatedAndOutOfRangeOpcodesReachNothingAndAnswerZero)
{
    // The last nine entries are not opcodes in use: negatives, numbers just past the table, and
    // the int extremes.
    const VstInt32 opcodes[] = { effGetVu, effEditDraw, effEditMouse, effEditKey, effEditTop, effEditSleep,
                                 effGetNumProgramCategories, effCopyProgram, effConnectInput, effConnectOutput,
                                 effGetCurrentPosition, effGetDestinationBuffer, effSetBlockSizeAndSampleRate,
                                 effGetErrorText, effIdle, effGetIcon, effSetViewPosition, effKeysRequired,
                                 -1, -25, INT_MIN, 80, 81, 1000, INT_MAX };

    RecordingEffect effect (log);

    // Each opcode is tried with a null pointer and with a real buffer, and the answer is preset to
    // 1. A zero result therefore shows that the dispatcher answered by itself rather than passing
    // on an operation's answer.
    for (auto opcode : opcodes)
        for (void* ptr : { static_cast<void*> (nullptr), static_cast<void*> (buffer) })
            check (effect, { opcode, 1, 1, ptr, 1.0f, 1, "", 0 },
                   [&] (VstIntPtr answer) { effect.answer = answer; });
}

TEST_F (Vst2Dispatcher, EditorOpcodesGoToTheEditorObjectWhenThereIsOne)
{
    // The value has a bit above the low 32 bits, so the key rows show it cut down: onKeyDown
    // receives 65.
    const VstIntPtr keyA = highBit + 0x41;
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // The answer column is the editor's bool answer.
    const DispatchRow withEditor[] = {
        { effEditGetRect,     0,  0,    &rectSlot, 0.0f,  1, "getRect(rectSlot)",    1 },
        { effEditGetRect,     0,  0,    &rectSlot, 0.0f,  0, "getRect(rectSlot)",    0 },
        { effEditOpen,        0,  0,    window,    0.0f,  1, "editorOpen(window)",   1 },
        { effEditClose,       0,  0,    nullptr,   0.0f,  1, "editorClose()",        0 },
        { effEditIdle,        0,  0,    nullptr,   0.0f,  1, "idle()",               0 },
        { effEditKeyDown,     97, keyA, nullptr,   3.9f,  1, "onKeyDown(97,65,3)",   1 },
        { effEditKeyUp,       97, keyA, nullptr,   3.9f,  0, "onKeyUp(97,65,3)",     0 },
        { effEditKeyDown,     0,  0x1ff, nullptr,  -1.5f, 1, "onKeyDown(0,255,255)", 1 },
        { effEditKeyUp,       -5, 0,    nullptr,   nan,   1, "onKeyUp(-5,0,0)",      1 },
        { effEditKeyUp,       0,  0,    nullptr,   1e20f, 1, "onKeyUp(0,0,0)",       1 },
        { effSetEditKnobMode, 0,  highBit + 2, nullptr, 0.0f, 1, "setKnobMode(2)",   1 },
    };

    {
        PlainEffect effect;
        auto editor = std::make_unique<TestEditor> (log);
        // The reference is taken before ownership moves into the effect, so each row can still set
        // the editor's answer.
        TestEditor& editorRef = *editor;
        effect.giveEditor (std::move (editor));

        for (const auto& row : withEditor)
            check (effect, row, [&] (VstIntPtr answer) { editorRef.answer = answer != 0; });
    }

    PlainEffect effect;
    // Pointed at a known address so that EXPECT_EQ afterwards catches any write effEditGetRect
    // makes when there is no editor.
    rectSlot = reinterpret_cast<ERect*> (window);

    for (auto row : withEditor)
    {
        // The same rows are reused, now expecting no call and a zero result, since the effect has
        // no editor object.
        row.call.clear();
        row.result = 0;
        check (effect, row, [] (VstIntPtr) {});
    }

    EXPECT_EQ (rectSlot, reinterpret_cast<ERect*> (window));
}

TEST_F (Vst2Dispatcher, DefaultOperationsAnswerEveryOpcodeSafelyWithNullPointers)
{
    PlainEffect effect;
    AEffect* record = effect.getAeffect();

    // Every opcode from -3 to 83 goes through the default operations with null pointers and zero
    // arguments, so an operation that dereferences its pointer would crash here.
    for (VstInt32 opcode = -3; opcode <= 83; ++opcode)
    {
        // Closing through the instance's own dispatcher only runs close().
        VstIntPtr expected = 0;

        switch (opcode)
        {
            // Only these four opcodes answer nonzero by default; every other opcode in the range
            // must answer 0.
            case effIdentify:               expected = 0x4E764566; break;
            case effCanBeAutomated:         expected = 1; break;
            case effGetVstVersion:          expected = 2400; break;
            case effGetCurrentMidiProgram:  expected = -1; break;
            default: break;
        }

        EXPECT_EQ (effect.dispatcher (opcode, 0, 0, nullptr, 0.0f), expected) << "opcode " << opcode;
    }

    // The record itself still works afterwards.
    EXPECT_EQ (record->dispatcher (record, effGetVstVersion, 0, 0, nullptr, 0.0f), 2400);
}

TEST_F (Vst2Dispatcher, DefaultTextAndArrangementAnswersWriteOnlyWhatTheyMay)
{
    PlainEffect effect;
    AEffect* record = effect.getAeffect();

    const VstInt32 textOpcodes[] = { effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName };

    // Each text opcode writes only an empty string: the terminator goes at buffer[0], and the 'x'
    // at buffer[1] shows nothing else was written.
    for (VstInt32 opcode : textOpcodes)
    {
        std::memset (buffer, 'x', sizeof (buffer));
        EXPECT_EQ (record->dispatcher (record, opcode, 0, 0, buffer, 0.0f), 0);
        EXPECT_EQ (buffer[0], 0) << "opcode " << opcode;
        EXPECT_EQ (buffer[1], 'x') << "opcode " << opcode;
    }

    // Default answers that decline leave the host's buffers alone.
    std::memset (buffer, 'x', sizeof (buffer));

    // The buffer is filled once and shared by all of these opcodes, so any single write by any of
    // them breaks the final comparison.
    const VstInt32 decliningOpcodes[] = { effString2Parameter, effGetProgramNameIndexed, effGetEffectName, effGetVendorString,
                                          effGetProductString, effCanDo, effShellGetNextPlugin, effSetProgramName };

    for (VstInt32 opcode : decliningOpcodes)
        EXPECT_EQ (record->dispatcher (record, opcode, 0, 0, buffer, 0.0f), 0);

    EXPECT_EQ (std::string (buffer, sizeof (buffer)), std::string (sizeof (buffer), 'x'));

    // The default arrangement answer stores null through whichever pointers it gets.
    inputSlot = &inputArrangement;
    outputSlot = &outputArrangement;
    // Both slot addresses are given, and null is written through each of them.
    EXPECT_EQ (record->dispatcher (record, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr> (&inputSlot), &outputSlot, 0.0f), 0);
    EXPECT_EQ (inputSlot, nullptr);
    EXPECT_EQ (outputSlot, nullptr);

    outputSlot = &outputArrangement;
    // With value 0 there is no input slot, so only the output slot is written.
    EXPECT_EQ (record->dispatcher (record, effGetSpeakerArrangement, 0, 0, &outputSlot, 0.0f), 0);
    EXPECT_EQ (outputSlot, nullptr);

    inputSlot = &inputArrangement;
    // With a null ptr there is no output slot, so only the input slot is written.
    EXPECT_EQ (record->dispatcher (record, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr> (&inputSlot), nullptr, 0.0f), 0);
    EXPECT_EQ (inputSlot, nullptr);
}
} // namespace
