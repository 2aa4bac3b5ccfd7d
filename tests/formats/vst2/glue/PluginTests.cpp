// The built plug-in library, driven only through its exported entry and its
// record, as VST2 hosts drive it.

#include "PluginLibrary.h"
#include "Vst2Host.h"
#include "processor/ProductIdentity.h"
#include "processor/QuorlinAudioProcessor.h"
#include "formats/common/PreparedBlock.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FinishesWithin.h"
#include "tests/support/ManyReferenceStates.h"
#include "tests/support/PresetNameInState.h"
#include "tests/support/ScopedHome.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Stereo test material, deterministic.
struct StereoSignal
{
    std::vector<float> left, right;

    explicit StereoSignal (int length, int seed = 1) : left ((size_t) length), right ((size_t) length)
    {
        juce::Random random (seed);
        for (int i = 0; i < length; ++i)
        {
            left[(size_t) i] = random.nextFloat() - 0.5f;
            right[(size_t) i] = std::sin ((float) i * 0.01f) * 0.5f;
        }
    }
};

// Renders a signal through the instance's processReplacing in host blocks of
// the given length, out of place, into an output of the same length.
void renderInto (Vst2Instance& plugin, const StereoSignal& input, StereoSignal& output, int hostBlock = blockSize)
{
    for (size_t start = 0; start < input.left.size(); start += (size_t) hostBlock)
    {
        const int n = (int) std::min ((size_t) hostBlock, input.left.size() - start);
        float* ins[] = { const_cast<float*> (input.left.data() + start), const_cast<float*> (input.right.data() + start) };
        float* outs[] = { output.left.data() + start, output.right.data() + start };
        plugin.processReplacing (ins, outs, n);
    }
}

StereoSignal render (Vst2Instance& plugin, const StereoSignal& input, int hostBlock = blockSize)
{
    StereoSignal output = input;
    renderInto (plugin, input, output, hostBlock);
    return output;
}

bool allFinite (const StereoSignal& s)
{
    for (auto* channel : { &s.left, &s.right })
        for (float x : *channel)
            if (! std::isfinite (x))
                return false;
    return true;
}

} // namespace

TEST (Vst2Plugin, RecordDescribesAStereoEffectWithChunks)
{
    auto plugin = createPluginInstance();
    const AEffect* effect = plugin->getEffect();

    EXPECT_EQ (effect->magic, kEffectMagic);
    // The processor has an editor, and the record says so.
    EXPECT_EQ (effect->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ (effect->version, ProductIdentity::vst2Version);
    EXPECT_EQ (effect->uniqueID, ProductIdentity::vst2UniqueId);
    EXPECT_EQ (effect->numInputs, 2);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->numParams, 19);
    EXPECT_EQ (effect->numPrograms, 1);
    EXPECT_EQ (effect->initialDelay, 0);
    EXPECT_EQ (effect->ioRatio, 1.0f);
    EXPECT_NE (effect->object, nullptr);
    EXPECT_NE (effect->processReplacing, nullptr);
}

TEST (Vst2Plugin, AnswersIdentityOpcodes)
{
    auto plugin = createPluginInstance();

    EXPECT_EQ (plugin->getText (effGetEffectName, 0, 65), ProductIdentity::productName);
    EXPECT_EQ (plugin->getText (effGetProductString, 0, 65), ProductIdentity::productName);
    EXPECT_EQ (plugin->getText (effGetVendorString, 0, 65), ProductIdentity::makerName);
    EXPECT_EQ (plugin->dispatch (effGetVendorVersion), ProductIdentity::vst2VendorVersion);
    EXPECT_EQ (plugin->dispatch (effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ (plugin->dispatch (effGetVstVersion), 2400);
    EXPECT_EQ (plugin->dispatch (effIdentify), kEffectIdentifyAnswer);
    EXPECT_EQ (plugin->dispatch (effGetTailSize), 0);
    EXPECT_EQ (plugin->dispatch (effGetProgram), 0);
    EXPECT_EQ (plugin->getText (effGetProgramName, 0, 25), "");

    struct CanDo { const char* what; VstIntPtr answer; };
    const CanDo answers[] = { { "receiveVstTimeInfo", 1 }, { "bypass", 1 }, { "2in2out", 1 }, { "1in2out", 1 },
                              { "receiveVstMidiEvent", -1 }, { "sendVstMidiEvent", -1 }, { "somethingElse", 0 } };
    for (auto c : answers)
        EXPECT_EQ (plugin->dispatch (effCanDo, 0, 0, const_cast<char*> (c.what)), c.answer) << c.what;
}

TEST (Vst2Plugin, ParameterNamesAndTextsFitTheirBuffers)
{
    auto plugin = createPluginInstance();

    const char* names[] = { "Rate L", "Depth L", "Phase L", "Stages L", "Feedback L", "Waveform L", "Invert Phase L",
                            "Sync L", "Rate R", "Depth R", "Phase R", "Stages R", "Feedback R", "Waveform R",
                            "Invert Phase R", "Sync R", "Dry", "Wet", "Bypass" };
    const char* displays[] = { "0.08Hz", "50%", "0\xc2\xb0", "16", "0%", "Sine", "off", "off", "0.08Hz", "50%",
                               "0\xc2\xb0", "16", "0%", "Sine", "off", "off", "0.0dB", "0.0dB", "on" };

    for (int i = 0; i < 19; ++i)
    {
        EXPECT_EQ (plugin->getText (effGetParamName, i), names[i]);
        EXPECT_EQ (plugin->getText (effGetParamDisplay, i), displays[i]) << names[i];
        EXPECT_EQ (plugin->getText (effGetParamLabel, i), "") << names[i];
    }

    // Beyond the limits (16 bytes for names, 24 for texts) nothing is written.
    for (auto [opcode, limit] : { std::pair { effGetParamName, 16 }, { effGetParamDisplay, 24 }, { effGetParamLabel, 24 },
                                  { effGetProgramName, 24 } })
    {
        for (int i = 0; i < 19; ++i)
        {
            std::vector<char> buffer (128, '\x55');
            plugin->dispatch (opcode, i, 0, buffer.data());
            for (size_t k = (size_t) limit; k < buffer.size(); ++k)
                ASSERT_EQ (buffer[k], '\x55') << "opcode " << opcode << ", parameter " << i;
        }
    }

    // Out-of-range indices read 0 and write an empty text.
    for (int index : { -1, 19, 1000 })
    {
        EXPECT_EQ (plugin->getParameter (index), 0.0f);
        plugin->setParameter (index, 0.7f);
        EXPECT_EQ (plugin->getText (effGetParamName, index), "");
        EXPECT_EQ (plugin->getText (effGetParamDisplay, index), "");
    }
}

TEST (Vst2Plugin, ParametersRoundTripAndTextsConvertBack)
{
    auto plugin = createPluginInstance();

    plugin->setParameter (4, 0.7f);
    EXPECT_EQ (plugin->getParameter (4), 0.7f);
    EXPECT_EQ (plugin->getText (effGetParamDisplay, 4), "+39%");

    char stages[] = "8";
    EXPECT_EQ (plugin->dispatch (effString2Parameter, 3, 0, stages), 1);
    EXPECT_EQ (plugin->getText (effGetParamDisplay, 3), "8");
    EXPECT_EQ (plugin->dispatch (effString2Parameter, 3, 0, nullptr), 0);
    EXPECT_EQ (plugin->dispatch (effString2Parameter, 99, 0, stages), 0);

    EXPECT_EQ (plugin->dispatch (effCanBeAutomated, 0), 1);
    EXPECT_EQ (plugin->dispatch (effCanBeAutomated, 19), 0);
}

// The host's text-to-value of a synced Rate: the note typed is the one that
// plays (it gave 4 BARS for every text); a text naming no note changes nothing.
TEST (Vst2Plugin, ANoteTypedIntoASyncedRateSelectsThatNote)
{
    auto plugin = createPluginInstance();
    plugin->setParameter (7, 1.0f);

    for (const char* text : { "1/16T", "1 bar", "1/4", "3BARS" })
    {
        std::string typed (text);
        ASSERT_EQ (plugin->dispatch (effString2Parameter, 0, 0, typed.data()), 1) << text;
        EXPECT_EQ (juce::String (plugin->getText (effGetParamDisplay, 0)).removeCharacters (" "),
                   juce::String (text).removeCharacters (" ").toUpperCase())
            << text;
    }

    const float before = plugin->getParameter (0);
    std::string nonsense ("fast");
    EXPECT_EQ (plugin->dispatch (effString2Parameter, 0, 0, nonsense.data()), 1);
    EXPECT_EQ (plugin->getParameter (0), before);
    EXPECT_EQ (plugin->getText (effGetParamDisplay, 0), "3 BARS");
}

// A host's text entry of a text without a number set the value the number 0
// gives: Depth 0 %, Dry 0 dB. It now keeps the value, and is answered as
// before; numbers still convert.
TEST (Vst2Plugin, ATextWithoutANumberFromTheHostKeepsTheValue)
{
    auto plugin = createPluginInstance();

    struct Row { VstInt32 index; float start; };
    const Row rows[] = { { 1, 0.6037f }, { 4, 0.7071f }, { 16, 0.5003f }, { 17, 0.8889f }, { 0, 0.4321f } };

    for (const auto& row : rows)
    {
        plugin->setParameter (row.index, row.start);

        for (const char* text : { "", "abc", "%", " " })
        {
            std::string typed (text);
            EXPECT_EQ (plugin->dispatch (effString2Parameter, row.index, 0, typed.data()), 1) << row.index << " \"" << text << "\"";
            EXPECT_EQ (plugin->getParameter (row.index), row.start) << row.index << " \"" << text << "\"";
        }
    }

    std::string sixty ("60 %");
    EXPECT_EQ (plugin->dispatch (effString2Parameter, 1, 0, sixty.data()), 1);
    EXPECT_EQ (plugin->getText (effGetParamDisplay, 1), "60%");
}

// A host's text entry of a parameter's own word ("off" on Sync, "on" on
// Bypass, a waveform name) left the value as it was. It now sets the value
// that shows that word; a number on a switch is the value itself.
TEST (Vst2Plugin, AParametersOwnWordsFromTheHostSetIt)
{
    auto plugin = createPluginInstance();

    struct Row { VstInt32 index; float start; const char* text; float value; const char* display; };
    const Row rows[] = {
        { 7, 1.0f, "off", 0.0f, "off" },
        { 15, 0.0f, "ON", 1.0f, "on" },
        { 6, 0.0f, "on", 1.0f, "on" },
        { 14, 1.0f, " Off ", 0.0f, "off" },
        { 18, 0.0f, "off", 1.0f, "off" },   // bypassed
        { 18, 1.0f, "on", 0.0f, "on" },
        { 5, 0.0f, "Ramp Up", 0.6f, "Ramp Up" },
        { 13, 0.0f, "random", 1.0f, "Random" },
        { 5, 0.8f, "sine", 0.0f, "Sine" },
        { 18, 0.0f, "1", 1.0f, "off" },
        { 7, 0.0f, "1", 1.0f, "on" },
        { 6, 1.0f, "0", 0.0f, "off" },
        // Neither a number nor a word of the parameter's: the value stays.
        { 7, 1.0f, "Sine", 1.0f, "on" },
        { 13, 0.4f, "off", 0.4f, "Square" },
        { 18, 0.0f, "bypassed", 0.0f, "on" },
    };

    for (const auto& row : rows)
    {
        plugin->setParameter (row.index, row.start);
        std::string typed (row.text);
        EXPECT_EQ (plugin->dispatch (effString2Parameter, row.index, 0, typed.data()), 1) << row.index << " \"" << row.text << "\"";
        EXPECT_EQ (plugin->getParameter (row.index), row.value) << row.index << " \"" << row.text << "\"";
        EXPECT_EQ (plugin->getText (effGetParamDisplay, row.index), row.display) << row.index << " \"" << row.text << "\"";
    }

    // Numbers and units beside the words read as before.
    struct Number { VstInt32 index; const char* text; const char* display; };
    const Number numbers[] = { { 1, "60 %", "60%" }, { 2, "90\xc2\xb0", "90\xc2\xb0" }, { 3, "8", "8" },
                               { 4, "-50%", "-50%" }, { 16, "-6.3 dB", "-6.3dB" }, { 17, "-inf", "-inf dB" } };

    for (const auto& number : numbers)
    {
        std::string typed (number.text);
        EXPECT_EQ (plugin->dispatch (effString2Parameter, number.index, 0, typed.data()), 1) << number.index;
        EXPECT_EQ (plugin->getText (effGetParamDisplay, number.index), number.display) << number.index << " \"" << number.text << "\"";
    }
}

TEST (Vst2Plugin, ChangesMadeInsideThePluginReachTheHost)
{
    auto plugin = createPluginInstance();

    // Switching sync off re-applies the rate and tells the host about it.
    plugin->setParameter (7, 1.0f);
    plugin->clearCalls();
    plugin->setParameter (7, 0.0f);
    ASSERT_EQ (plugin->countCalls (audioMasterAutomate), 1);
    EXPECT_EQ (plugin->getCalls()[0].index, 0);
    EXPECT_EQ (plugin->getCalls()[0].opt, 0.25f);

    // A restored chunk reports every parameter inside an edit gesture.
    const auto chunk = plugin->getChunk();
    plugin->clearCalls();
    plugin->setChunk (chunk);
    EXPECT_EQ (plugin->countCalls (audioMasterBeginEdit), 19);
    EXPECT_EQ (plugin->countCalls (audioMasterEndEdit), 19);
    EXPECT_GE (plugin->countCalls (audioMasterAutomate), 19);

    const auto& calls = plugin->getCalls();
    ASSERT_FALSE (calls.empty());
    EXPECT_EQ (calls.front().opcode, audioMasterBeginEdit);
}

TEST (Vst2Plugin, ChunkCarriesTheStateToAnotherInstance)
{
    auto source = createPluginInstance();
    const float values[] = { 0.4f, 0.9f, 0.25f, 0.75f, 0.3f, 0.45f, 1.0f, 0.0f, 0.6f, 0.1f,
                             0.5f, 0.2f, 0.8f, 0.65f, 0.0f, 0.0f, 0.5f, 0.9f, 0.0f };
    for (int i = 0; i < 19; ++i)
        source->setParameter (i, values[i]);

    const auto chunk = source->getChunk();
    ASSERT_FALSE (chunk.empty());

    auto target = createPluginInstance();
    target->setChunk (chunk);

    for (int i = 0; i < 19; ++i)
    {
        EXPECT_EQ (target->getParameter (i), values[i]) << i;
        EXPECT_EQ (target->getText (effGetParamDisplay, i), source->getText (effGetParamDisplay, i)) << i;
    }

    // Both instances, restored from the same chunk, sound the same.
    auto copy = createPluginInstance();
    copy->setChunk (chunk);
    source->setChunk (chunk);

    for (auto* p : { copy.get(), source.get() })
        p->start (sampleRate, blockSize);

    const StereoSignal input (blockSize * 20);
    const auto a = render (*copy, input), b = render (*source, input);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (Vst2Plugin, AudioEqualsTheProcessorsOwnOutput)
{
    auto plugin = createPluginInstance();
    plugin->start (sampleRate, blockSize);

    QuorlinAudioProcessor processor;
    ScriptedPlayHead playHead;   // what vst2host reports: stopped at 0, 120 bpm
    playHead.set (false, 0.0, 120.0);
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const StereoSignal input (blockSize * 40, 7);
    const auto rendered = render (*plugin, input);

    StereoSignal expected = input;
    juce::MidiBuffer midi;
    const juce::ScopedNoDenormals noDenormals;

    for (size_t start = 0; start < input.left.size(); start += blockSize)
    {
        float* channels[] = { expected.left.data() + start, expected.right.data() + start };
        juce::AudioBuffer<float> block (channels, 2, blockSize);
        processor.processBlock (block, midi);
    }

    EXPECT_EQ (rendered.left, expected.left);
    EXPECT_EQ (rendered.right, expected.right);
}

TEST (Vst2Plugin, InPlaceBuffersAndBypassBehave)
{
    auto plugin = createPluginInstance();
    plugin->start (sampleRate, blockSize);

    const StereoSignal input (blockSize * 8, 3);
    const auto outOfPlace = [&]
    {
        auto other = createPluginInstance();
        other->start (sampleRate, blockSize);
        return render (*other, input);
    }();

    StereoSignal inPlace = input;
    for (size_t start = 0; start < input.left.size(); start += blockSize)
    {
        float* channels[] = { inPlace.left.data() + start, inPlace.right.data() + start };
        plugin->processReplacing (channels, channels, blockSize);
    }

    EXPECT_EQ (inPlace.left, outOfPlace.left);
    EXPECT_EQ (inPlace.right, outOfPlace.right);

    // The host's bypass passes the input through untouched.
    EXPECT_EQ (plugin->dispatch (effSetBypass, 0, 1), 1);
    const auto bypassed = render (*plugin, input);
    EXPECT_EQ (bypassed.left, input.left);
    EXPECT_EQ (bypassed.right, input.right);
}

TEST (Vst2Plugin, MonoLayoutsAreAccepted)
{
    struct Case { int ins, outs; bool accepted; };
    const Case cases[] = { { 1, 1, true }, { 1, 2, true }, { 2, 2, true }, { 2, 1, false }, { 0, 2, false }, { 6, 6, false } };

    for (auto c : cases)
    {
        auto plugin = createPluginInstance();

        std::vector<char> inStorage (getSpeakerArrangementSize (8)), outStorage (getSpeakerArrangementSize (8));
        auto* in = reinterpret_cast<VstSpeakerArrangement*> (inStorage.data());
        auto* out = reinterpret_cast<VstSpeakerArrangement*> (outStorage.data());
        in->numChannels = c.ins;
        out->numChannels = c.outs;

        EXPECT_EQ (plugin->dispatch (effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr> (in), out), c.accepted ? 1 : 0)
            << c.ins << " -> " << c.outs;

        const auto* effect = plugin->getEffect();
        EXPECT_EQ (effect->numInputs, c.accepted ? c.ins : 2);
        EXPECT_EQ (effect->numOutputs, c.accepted ? c.outs : 2);

        VstSpeakerArrangement* reportedIn = nullptr;
        VstSpeakerArrangement* reportedOut = nullptr;
        EXPECT_EQ (plugin->dispatch (effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr> (&reportedIn), &reportedOut), 1);
        ASSERT_NE (reportedIn, nullptr);
        ASSERT_NE (reportedOut, nullptr);
        EXPECT_EQ (reportedIn->numChannels, effect->numInputs);
        EXPECT_EQ (reportedOut->numChannels, effect->numOutputs);

        // Whatever the layout, a block comes out finite and the mono input
        // reaches every output.
        plugin->start (sampleRate, blockSize);
        std::vector<float> inputs ((size_t) blockSize * 4, 0.25f), left ((size_t) blockSize * 4), right ((size_t) blockSize * 4);
        for (int start = 0; start < blockSize * 4; start += blockSize)
        {
            float* ins[] = { inputs.data() + start, inputs.data() + start };
            float* outs[] = { left.data() + start, right.data() + start };
            plugin->processReplacing (ins, outs, blockSize);
        }
        EXPECT_NE (left.back(), 0.0f);
        if (effect->numOutputs == 2)
        {
            EXPECT_NE (right.back(), 0.0f);
        }
    }
}

TEST (Vst2Plugin, TwoInstancesInterleavedDoNotDisturbEachOther)
{
    const StereoSignal input (blockSize * 12, 9);

    auto alone = [&] (float feedback)
    {
        auto p = createPluginInstance();
        p->setParameter (4, feedback);
        p->start (sampleRate, blockSize);
        return render (*p, input);
    };

    const auto expectedA = alone (0.9f), expectedB = alone (0.1f);

    auto a = createPluginInstance(), b = createPluginInstance();
    a->setParameter (4, 0.9f);
    b->setParameter (4, 0.1f);
    a->start (sampleRate, blockSize);
    b->start (sampleRate, blockSize);

    StereoSignal outA (0), outB (0);
    outA.left.resize (input.left.size()), outA.right.resize (input.left.size());
    outB.left = outA.left, outB.right = outA.right;

    for (size_t start = 0; start < input.left.size(); start += blockSize)
    {
        float* ins[] = { const_cast<float*> (input.left.data() + start), const_cast<float*> (input.right.data() + start) };
        float* outsA[] = { outA.left.data() + start, outA.right.data() + start };
        float* outsB[] = { outB.left.data() + start, outB.right.data() + start };
        a->processReplacing (ins, outsA, blockSize);
        b->processReplacing (ins, outsB, blockSize);
    }

    EXPECT_EQ (outA.left, expectedA.left);
    EXPECT_EQ (outB.right, expectedB.right);
}

// A host playing with its position held still: in calls over half a beat
// long, the synchronised LFOs restarted at every call. They now run on as in
// short calls, while a real jump still restarts them.
TEST (Vst2Plugin, APositionHeldStillRestartsNoLfoButAJumpDoes)
{
    constexpr double bpm = 240.0;
    constexpr int longCall = 8192;   // 0.68 beats at 240 bpm
    const StereoSignal input (longCall * 10, 5);

    // Both sides synced; `moveTransport` sets the host's position before each
    // call. A host announcing blocks shorter than its calls has them cut into
    // pieces.
    const auto renderSynced = [&input] (int callLength, const std::function<void (HostTransport&, int call)>& moveTransport,
                                        int announced = 0)
    {
        auto plugin = createPluginInstance();

        for (const auto& [index, value] : { std::pair { 7, 1.0f }, { 15, 1.0f }, { 0, 0.5f }, { 8, 0.7f }, { 1, 1.0f }, { 12, 0.8f } })
            plugin->setParameter (index, value);

        plugin->transport.playing = true;
        plugin->transport.tempo = bpm;
        plugin->start (sampleRate, announced > 0 ? announced : callLength);

        StereoSignal output = input;

        for (int start = 0, call = 0; start < (int) input.left.size(); start += callLength, ++call)
        {
            moveTransport (plugin->transport, call);
            float* ins[] = { const_cast<float*> (input.left.data() + start), const_cast<float*> (input.right.data() + start) };
            float* outs[] = { output.left.data() + start, output.right.data() + start };
            plugin->processReplacing (ins, outs, callLength);
        }

        return output;
    };

    const auto differingSamples = [&input] (const StereoSignal& a, const StereoSignal& b)
    {
        int differing = 0;

        for (size_t i = 2 * longCall; i < input.left.size(); ++i)
            differing += (a.left[i] != b.left[i]) + (a.right[i] != b.right[i]);

        return differing;
    };

    const auto held = [] (HostTransport& transport, int) { transport.ppqPosition = 1.0; };
    EXPECT_EQ (differingSamples (renderSynced (longCall, held), renderSynced (512, held)), 0);

    // Moving on as played; then with a jump of 3 beats, or of 0.3, at the fifth call.
    const auto asPlayed = renderSynced (longCall, [] (HostTransport&, int) {});
    const auto jumping = [] (double beats) { return [beats] (HostTransport& transport, int call) { if (call == 4) transport.ppqPosition += beats; }; };
    EXPECT_GT (differingSamples (renderSynced (longCall, jumping (3.0)), asPlayed), 0) << "a jump restarts";
    EXPECT_EQ (differingSamples (renderSynced (longCall, jumping (0.3)), asPlayed), 0) << "no jump";

    // The same calls cut into pieces of 512: held, played on and jumping alike.
    EXPECT_EQ (differingSamples (renderSynced (longCall, held, 512), renderSynced (512, held)), 0) << "held, in pieces";
    const auto asPlayedInPieces = renderSynced (longCall, [] (HostTransport&, int) {}, 512);
    EXPECT_EQ (differingSamples (asPlayedInPieces, asPlayed), 0) << "played on, in pieces";
    EXPECT_GT (differingSamples (renderSynced (longCall, jumping (3.0), 512), asPlayedInPieces), 0) << "a jump restarts, in pieces";
}

TEST (Vst2Plugin, SurvivesManyOpenCloseCycles)
{
    const StereoSignal input (blockSize);

    for (int cycle = 0; cycle < 200; ++cycle)
    {
        auto plugin = createPluginInstance();
        ASSERT_NE (plugin, nullptr) << cycle;
        plugin->start (sampleRate, blockSize);
        const auto out = render (*plugin, input);
        plugin->stop();
        ASSERT_TRUE (allFinite (out)) << cycle;
    }
}

TEST (Vst2Plugin, ProcessingAllocatesNothing)
{
    auto plugin = createPluginInstance();
    plugin->transport.playing = true;
    plugin->setParameter (7, 1.0f);   // tempo sync: the play head is read every block
    plugin->start (sampleRate, blockSize);

    const StereoSignal input (blockSize * 50);
    render (*plugin, input);   // first blocks: start-up silence and fade

    StereoSignal out = input;
    {
        ScopedAllocationCounter counter;
        renderInto (*plugin, input, out);
        renderInto (*plugin, input, out, blockSize * 3);   // longer than announced: processed in pieces
        EXPECT_EQ (counter.getAllocations(), 0u);
    }

    // The counter does see allocations made inside the library (so the
    // check above cannot pass for want of seeing them).
    ScopedAllocationCounter counter;
    plugin->getChunk();
    EXPECT_GT (counter.getAllocations(), 0u);
    EXPECT_TRUE (allFinite (out));
}

TEST (Vst2Plugin, HostEntryRefusesAHostWithoutAVersion)
{
    std::string error;
    EXPECT_EQ (Vst2Instance::create (getPluginLibrary(), error, 0), nullptr);
    EXPECT_EQ (getPluginLibrary().getEntry() (nullptr), nullptr);
}

TEST (Vst2Plugin, BadHostInputIsHarmless)
{
    auto plugin = createPluginInstance();

    // Null pointers on every opcode that reads or writes through ptr.
    const VstInt32 pointerOpcodes[] = { effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
                                        effGetParamName, effEditGetRect, effEditOpen, effGetChunk, effSetChunk,
                                        effProcessEvents, effString2Parameter, effGetProgramNameIndexed,
                                        effGetInputProperties, effGetOutputProperties, effSetSpeakerArrangement,
                                        effGetEffectName, effGetVendorString, effGetProductString, effCanDo,
                                        effGetParameterProperties, effGetSpeakerArrangement, effVendorSpecific };
    for (auto opcode : pointerOpcodes)
        for (VstInt32 index : { 0, 1, -1 })
            plugin->dispatch (opcode, index, opcode == effSetChunk ? 100 : 0, nullptr);

    // Texts from the host that are not well-formed UTF-8 (a lead byte that
    // promises more bytes than the text holds) are read within the text.
    for (const char* text : { "\xf4", "1\xe2\x82", "\xc0\xaf", "abc\xff" })
    {
        std::vector<char> exact (text, text + std::strlen (text) + 1);
        plugin->dispatch (effSetProgramName, 0, 0, exact.data());
        EXPECT_EQ (plugin->dispatch (effString2Parameter, 1, 0, exact.data()), 1);
    }

    // Opcodes outside every range answer 0.
    for (VstInt32 opcode : { -1, 80, 81, 1000, std::numeric_limits<VstInt32>::min(), std::numeric_limits<VstInt32>::max() })
        EXPECT_EQ (plugin->dispatch (opcode, 0, 0, nullptr), 0) << opcode;

    // Chunks that are not ours change nothing.
    plugin->setParameter (1, 0.3f);
    const auto good = plugin->getChunk();
    std::vector<std::vector<char>> badChunks = { {}, { 'V' }, std::vector<char> (good.begin(), good.begin() + (long) good.size() / 2),
                                                 std::vector<char> (4096, '\xff'), std::vector<char> (17, '\0') };
    auto oversized = good;
    oversized[4] = '\x7f';   // length field far beyond the data
    badChunks.push_back (oversized);
    auto wrongMagic = good;
    wrongMagic[0] ^= 0x20;
    badChunks.push_back (wrongMagic);

    for (const auto& chunk : badChunks)
    {
        if (chunk.empty())
            plugin->dispatch (effSetChunk, 0, 0, nullptr);
        else
            plugin->setChunk (chunk);
        EXPECT_EQ (plugin->getParameter (1), 0.3f);
    }

    // Settings, rates and blocks outside what hosts should send.
    for (float value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f, 7.0f, 1.0e30f })
        for (int i = 0; i < 19; ++i)
            plugin->setParameter (i, value);
    for (int i = 0; i < 19; ++i)
        plugin->setParameter (i, 0.5f);

    for (float rate : { 0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        plugin->dispatch (effSetSampleRate, 0, 0, nullptr, rate);
        plugin->dispatch (effSetBlockSize, 0, -5);
        plugin->dispatch (effMainsChanged, 0, 1);

        const StereoSignal input (2000);
        const auto out = render (*plugin, input, 2000);
        EXPECT_TRUE (allFinite (out)) << rate;

        plugin->processReplacing (nullptr, nullptr, 64);
        float* none[] = { nullptr, nullptr };
        plugin->processReplacing (none, none, 64);
        plugin->processReplacing (none, none, 0);
        plugin->processReplacing (none, none, -64);
        plugin->dispatch (effMainsChanged, 0, 0);
    }
}

namespace
{
constexpr std::chrono::seconds promptly { 20 };

// A text that the framework's parser used to loop on forever, inside the
// settings element of an otherwise well-formed chunk.
std::vector<char> chunkThatHung()
{
    const std::string text = "<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"&\"/>;\"><?\?>e</Quorlin2_SETTINGS>";
    juce::MemoryOutputStream chunk;
    chunk.writeInt (0x21324356);
    chunk.writeInt ((int) text.size());
    chunk.write (text.data(), text.size());
    chunk.writeByte (0);
    return std::vector<char> (static_cast<const char*> (chunk.getData()), static_cast<const char*> (chunk.getData()) + chunk.getDataSize());
}
} // namespace

TEST (Vst2Plugin, AChunkThatHungTheHostIsRefusedAtOnce)
{
    auto plugin = createPluginInstance();
    plugin->setParameter (1, 0.3f);
    const auto before = plugin->getChunk();

    TestSupport::expectFinishesWithin (promptly, "effSetChunk", [&] { plugin->setChunk (chunkThatHung()); });
    EXPECT_EQ (plugin->getChunk(), before);
}

// A preset name that is not valid Unicode (a preset file's name of other
// bytes) was stored as a reference to a surrogate or a code point past
// U+10FFFF, and effSetChunk then restored nothing at all.
TEST (Vst2Plugin, AChunkWhosePresetNameWasNoValidUnicodeRestoresEveryParameter)
{
    auto source = createPluginInstance();

    for (int i = 0; i < 19; ++i)
        source->setParameter (i, (float) (i + 3) / 32.0f);

    const auto chunk = source->getChunk();

    for (const auto& name : TestSupport::oddPresetNames())
    {
        const auto written = TestSupport::stateWithPresetName (chunk.data(), chunk.size(), TestSupport::rawText (name.bytes));
        ASSERT_NE (TestSupport::textOfState (written.getData(), written.getSize()).find (name.stored), std::string::npos);

        auto target = createPluginInstance();
        target->setChunk (std::vector<char> (static_cast<const char*> (written.getData()),
                                             static_cast<const char*> (written.getData()) + written.getSize()));
        int restored = 0;

        for (int i = 0; i < 19; ++i)
            restored += target->getParameter (i) == source->getParameter (i) ? 1 : 0;

        EXPECT_EQ (restored, 19) << name.what;

        const auto saved = target->getChunk();
        EXPECT_EQ (TestSupport::presetNameOfState (saved.data(), saved.size()), name.repaired) << name.what;
    }
}

// A state of up to 4 MB is taken or refused at once however many references
// it holds; one taken is written back as the plug-in writes its name.
TEST (Vst2Plugin, AChunkOfManyReferencesIsTakenOrRefusedAtOnce)
{
    const std::chrono::duration<double> atOnce { 0.1 * TestSupport::sanitizerSlowdown };
    auto source = createPluginInstance();

    for (int i = 0; i < 19; ++i)
        source->setParameter (i, (float) (i + 3) / 32.0f);

    for (const auto& [what, state, readBack] : TestSupport::manyReferenceStates (source->getChunk()))
    {
        auto target = createPluginInstance();
        const auto before = target->getChunk();
        const auto took = TestSupport::durationOf (promptly, what, [&] { target->setChunk (state); });

        EXPECT_LT (took.count(), atOnce.count()) << what;
        EXPECT_TRUE (target->getChunk() == (readBack.empty() ? before : readBack)) << what;
    }
}

// Our own states, with names that need every reference the writer makes,
// read back byte for byte.
TEST (Vst2Plugin, ChunksWithAwkwardPresetNamesReadBackExactly)
{
    auto source = createPluginInstance();

    for (int i = 0; i < 19; ++i)
        source->setParameter (i, (float) (i + 3) / 32.0f);

    const auto written = source->getChunk();

    for (const auto& name : TestSupport::awkwardPresetNames())
    {
        const auto state = TestSupport::bytesOf (TestSupport::stateWithPresetName (written.data(), written.size(), name.name));
        auto target = createPluginInstance();
        target->setChunk (state);
        EXPECT_TRUE (target->getChunk() == state) << name.what;
    }
}

TEST (Vst2Plugin, ADefaultPresetThatHungEveryNewInstanceIsIgnored)
{
    TestSupport::ScratchDirectory scratch;
    const TestSupport::ScopedHome home (scratch.path);
    const auto folder = scratch.file ("Music/Audio Music Apps/Tarnwick/Presets/Quorlin2");
    ASSERT_TRUE (folder.createDirectory());
    const std::string preset = "<u L=\"&\"/>;\"><?\?>e";
    ASSERT_TRUE (folder.getChildFile ("01 - Default.atp").replaceWithData (preset.data(), preset.size()));

    TestSupport::expectFinishesWithin (promptly, "a new instance", []
    {
        auto plugin = createPluginInstance();
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getParameter (1), 0.5f);
    });
}

// effSetBlockSize (2^31 - 1) then effMainsChanged (1) asked for 16 GB twice
// over: the kernel killed the host, or out of memory unwound into it.
TEST (Vst2Plugin, AHugeAnnouncedBlockSizeReservesNoMemoryOutOfProportion)
{
    constexpr std::size_t megabyte = 1 << 20;

    auto plugin = createPluginInstance();
    plugin->dispatch (effOpen);
    plugin->dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    plugin->dispatch (effSetBlockSize, 0, std::numeric_limits<VstInt32>::max());

    {
        ScopedAllocationCounter counter (256 * megabyte);
        EXPECT_NO_THROW (plugin->dispatch (effMainsChanged, 0, 1));
        EXPECT_LE (counter.getLargestRequest(), 2 * megabyte);
    }

    // A call longer than anything prepared is processed in pieces.
    const int length = PreparedBlock::longest * 2 + 100;
    const StereoSignal input (length);
    render (*plugin, input, length);   // start-up silence and fade

    StereoSignal out = input;
    {
        ScopedAllocationCounter counter;
        renderInto (*plugin, input, out, length);
        EXPECT_EQ (counter.getBytes(), 0u);
    }

    EXPECT_TRUE (allFinite (out));
    EXPECT_NE (out.left, input.left);
}

// A host that announces no block size (or 0) and then sends ordinary blocks:
// the processor grew its work buffers on the audio thread.
TEST (Vst2Plugin, ABlockSizeOfNothingLeavesTheAudioThreadAllocationFree)
{
    for (VstIntPtr announced : { (VstIntPtr) 0, (VstIntPtr) -5, (VstIntPtr) 1 })
    {
        auto plugin = createPluginInstance();
        plugin->dispatch (effOpen);
        plugin->dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
        plugin->dispatch (effSetBlockSize, 0, announced);
        plugin->dispatch (effMainsChanged, 0, 1);

        // From the very first call on.
        const StereoSignal input (4096 * 3);
        StereoSignal out = input;
        {
            ScopedAllocationCounter counter;
            renderInto (*plugin, input, out, 4096);
            EXPECT_EQ (counter.getBytes(), 0u) << "announced " << announced;
        }

        EXPECT_TRUE (allFinite (out));
    }
}

// Bit flips in a chunk's numbers once left getParameter at up to 8.37.
TEST (Vst2Plugin, ParametersFromAnyChunkStayWithinZeroToOne)
{
    auto plugin = createPluginInstance();
    for (int i = 0; i < 19; ++i)
        plugin->setParameter (i, 0.1f + 0.04f * (float) i);
    const auto good = plugin->getChunk();

    float lowest = 0.0f, highest = 1.0f;

    for (size_t position = 8; position + 1 < good.size(); ++position)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            auto flipped = good;
            flipped[position] = (char) (flipped[position] ^ (1 << bit));
            plugin->setChunk (flipped);

            for (int i = 0; i < 19; ++i)
            {
                const float value = plugin->getParameter (i);
                lowest = std::min (lowest, value);
                highest = std::max (highest, value);
            }
        }
    }

    EXPECT_GE (lowest, 0.0f);
    EXPECT_LE (highest, 1.0f);
}
