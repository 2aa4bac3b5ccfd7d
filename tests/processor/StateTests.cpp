#include "ProcessorTestSupport.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace ProcessorTests;

namespace
{
const char* const attributeNames[] = { "RateL", "DepthL", "PhaseL", "StagesL", "FeedbackL", "WaveformL", "InvertPhaseL", "SyncL",
                                       "RateR", "DepthR", "PhaseR", "StagesR", "FeedbackR", "WaveformR", "InvertPhaseR", "SyncR",
                                       "Dry", "Wet", "Bypass" };

using Attributes = std::vector<std::pair<juce::String, juce::String>>;

// Values no parameter has by default, distinct per parameter, and exact in
// a short decimal text.
float documentValue (int index)
{
    return (float) (index + 20) / 64.0f;
}

Attributes fullAttributes()
{
    Attributes attributes;

    for (int i = 0; i < numParameters; ++i)
        attributes.push_back ({ attributeNames[i], juce::String (documentValue (i)) });

    attributes.push_back ({ "Limiter", "1" });
    attributes.push_back ({ "Preset", "From the document" });
    attributes.push_back ({ "Page", "1" });
    return attributes;
}

juce::XmlElement element (const Attributes& attributes, const juce::String& tag = "Quorlin2_SETTINGS")
{
    juce::XmlElement xml (tag);

    for (const auto& [name, value] : attributes)
        xml.setAttribute (name, value);

    return xml;
}

juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

void setAllParameters (QuorlinAudioProcessor& processor, float value)
{
    for (int i = 0; i < numParameters; ++i)
        setParameter (processor, i, value);
}

juce::String presetText (QuorlinAudioProcessor& processor, const juce::File& file)
{
    EXPECT_TRUE (processor.savePresetFile (file).wasOk());
    return file.loadFileAsString();
}

struct RecordingListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override  { changed.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override  { begins.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override    { ends.push_back (index); }

    std::vector<int> changed, begins, ends;
};

std::vector<int> allIndices()
{
    std::vector<int> indices;

    for (int i = 0; i < numParameters; ++i)
        indices.push_back (i);

    return indices;
}
} // namespace

TEST (ProcessorHostState, RoundTripRestoresEveryParameterAndField)
{
    QuorlinAudioProcessor source;

    for (int i = 0; i < numParameters; ++i)
        setParameter (source, i, documentValue (i) + 0.0001234f);

    setParameter (source, waveformR, -0.5f);   // stored as given, but restored within 0..1
    source.editorState.limiterOn = true;
    source.editorState.presetName.set (juce::String::fromUTF8 ("M\xc3\xbc" "de <&> \"Lead\""));
    source.editorState.page = Page::left;

    for (int k = 0; k < QuorlinAudioProcessor::numLockFlags; ++k)
        source.editorState.lockFlags[(size_t) k] = k % 3 == 1;

    const auto state = snapshot (source);

    QuorlinAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < numParameters; ++i)
        EXPECT_TRUE (sameBits (getParameter (restored, i), juce::jlimit (0.0f, 1.0f, getParameter (source, i)))) << attributeNames[i];

    EXPECT_TRUE (restored.editorState.limiterOn);
    EXPECT_EQ (restored.editorState.presetName.get(), source.editorState.presetName.get());
    EXPECT_EQ (restored.editorState.page, Page::left);
    EXPECT_EQ (restored.editorState.lockFlags, source.editorState.lockFlags);

    setParameter (source, waveformR, 0.0f);
    EXPECT_EQ (snapshot (restored), snapshot (source));
}

TEST (ProcessorHostState, IsTheFrameworksBinaryXmlWithAttributesInTheFixedOrder)
{
    QuorlinAudioProcessor processor;
    const auto state = snapshot (processor);
    const auto* bytes = static_cast<const char*> (state.getData());

    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) state.getSize() - 9);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Quorlin2_SETTINGS");

    std::vector<juce::String> expected (std::begin (attributeNames), std::end (attributeNames));
    expected.insert (expected.end(), { "Limiter", "Preset", "Page" });

    for (int k = 0; k < 30; ++k)
        expected.push_back ("lock" + juce::String (k));

    ASSERT_EQ (xml->getNumAttributes(), (int) expected.size());

    for (int i = 0; i < (int) expected.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), expected[(size_t) i]) << "position " << i;

    EXPECT_EQ (xml->getStringAttribute ("Limiter"), "0");
    EXPECT_EQ (xml->getStringAttribute ("Preset"), "01 - Default");
    EXPECT_EQ (xml->getStringAttribute ("Page"), "2");
    EXPECT_EQ (xml->getStringAttribute ("lock29"), "0");
    EXPECT_EQ ((float) xml->getDoubleAttribute ("Dry"), 0.72f);
}

TEST (ProcessorHostState, AttributesMatchParametersByPositionOnly)
{
    struct Case
    {
        const char* name;
        std::function<void (Attributes&)> change;
        std::vector<int> restored;
    };

    std::vector<int> firstThree { 0, 1, 2 };
    std::vector<int> allButDepthL = allIndices();
    allButDepthL.erase (allButDepthL.begin() + 1);

    const Case cases[] = {
        { "complete", [] (Attributes&) {}, allIndices() },
        { "Limiter first", [] (Attributes& a) { std::rotate (a.begin(), a.begin() + numParameters, a.begin() + numParameters + 1); }, {} },
        { "StagesL missing", [] (Attributes& a) { a.erase (a.begin() + 3); }, firstThree },
        { "DepthL renamed", [] (Attributes& a) { a[1].first = "Depth_L"; }, allButDepthL },
        { "parameters reversed", [] (Attributes& a) { std::reverse (a.begin(), a.begin() + numParameters); }, { 9 } },
        { "extra attribute first", [] (Attributes& a) { a.insert (a.begin(), { "Version", "2" }); }, {} },
    };

    for (const auto& c : cases)
    {
        QuorlinAudioProcessor processor;
        setAllParameters (processor, 0.1f);

        auto attributes = fullAttributes();
        c.change (attributes);
        const auto blob = blobOf (element (attributes));
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        for (int i = 0; i < numParameters; ++i)
        {
            const bool restored = std::find (c.restored.begin(), c.restored.end(), i) != c.restored.end();
            EXPECT_EQ (getParameter (processor, i), restored ? documentValue (i) : 0.1f) << c.name << ": " << attributeNames[i];
        }

        // The named fields are found wherever they stand.
        EXPECT_TRUE (processor.editorState.limiterOn) << c.name;
        EXPECT_EQ (processor.editorState.page, Page::right) << c.name;
        EXPECT_EQ (processor.editorState.presetName.get(), "From the document") << c.name;
    }
}

TEST (ProcessorHostState, MissingFieldsFallBackAndAnOutOfRangePageIsLinked)
{
    struct Case { Attributes extra; bool limiter; int page; bool lock3; };
    const Case cases[] = {
        { {}, false, 2, false },
        { { { "Limiter", "true" }, { "Page", "0" } }, true, 0, false },
        { { { "Page", "7" } }, false, 2, false },
        { { { "Page", "-1" } }, false, 2, false },
        { { { "Page", "1.9" } }, false, 1, false },
        { { { "Page", "99999999999999999999" } }, false, 2, false },
        { { { "Page", "1e99999999999999" } }, false, 2, false },
        { { { "Page", "abc" } }, false, 0, false },
        { { { "lock3", "1" } }, false, 2, true },
    };

    for (const auto& c : cases)
    {
        QuorlinAudioProcessor processor;
        processor.editorState.limiterOn = ! c.limiter;
        processor.editorState.presetName.set ("Before");
        processor.editorState.page = Page::right;
        processor.editorState.lockFlags.fill (true);

        const auto all = fullAttributes();
        Attributes attributes (all.begin(), all.begin() + numParameters);
        attributes.insert (attributes.end(), c.extra.begin(), c.extra.end());
        const auto blob = blobOf (element (attributes));
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ (processor.editorState.limiterOn, c.limiter);
        EXPECT_EQ (processor.editorState.presetName.get(), "");
        EXPECT_EQ (processor.editorState.page, static_cast<Page> (c.page));

        for (int k = 0; k < QuorlinAudioProcessor::numLockFlags; ++k)
            EXPECT_EQ (processor.editorState.lockFlags[(size_t) k], k == 3 && c.lock3) << k;
    }
}

TEST (ProcessorHostState, AnotherTagChangesNothing)
{
    QuorlinAudioProcessor processor;
    const auto before = snapshot (processor);

    for (const char* tag : { "Quorlin_SETTINGS", "Quorlin2_SETTING", "SETTINGS", "Other" })
    {
        const auto blob = blobOf (element (fullAttributes(), tag));
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (snapshot (processor), before) << tag;
    }
}

TEST (ProcessorHostState, BadBlobsChangeNothing)
{
    QuorlinAudioProcessor donor;
    setAllParameters (donor, 0.9f);
    donor.editorState.limiterOn = true;
    const auto good = snapshot (donor);
    const auto* goodBytes = static_cast<const char*> (good.getData());

    std::vector<std::pair<std::string, juce::MemoryBlock>> blobs;

    blobs.push_back ({ "empty", {} });
    blobs.push_back ({ "header only", juce::MemoryBlock (goodBytes, 8) });

    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    blobs.push_back ({ "wrong magic", wrongMagic });

    for (juce::uint32 length : { (juce::uint32) good.getSize(), (juce::uint32) good.getSize() + 100, 0x7fffffffu, 0xffffffffu, 0u })
    {
        auto oversized = good;
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (static_cast<char*> (oversized.getData()) + 4, &littleEndian, 4);
        blobs.push_back ({ "length " + std::to_string (length), oversized });
    }

    // Every cut that loses any of the text; dropping just the final zero
    // byte still leaves the whole document.
    for (size_t cut = 0; cut + 1 < good.getSize(); ++cut)
        blobs.push_back ({ "cut at " + std::to_string (cut), juce::MemoryBlock (goodBytes, cut) });

    juce::Random random (1234);

    for (int size : { 1, 9, 64, 1000, 5000 })
    {
        juce::MemoryBlock noise ((size_t) size);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        blobs.push_back ({ "noise " + std::to_string (size), noise });

        // The right frame around noise.
        juce::MemoryOutputStream framed;
        framed.writeInt (0x21324356);
        framed.writeInt (size);
        framed.write (noise.getData(), noise.getSize());
        framed.writeByte (0);
        blobs.push_back ({ "framed noise " + std::to_string (size), framed.getMemoryBlock() });
    }

    const auto frameText = [] (const juce::String& text)
    {
        juce::MemoryOutputStream framed;
        framed.writeInt (0x21324356);
        framed.writeInt ((int) text.getNumBytesAsUTF8());
        framed << text;
        framed.writeByte (0);
        return framed.getMemoryBlock();
    };

    blobs.push_back ({ "start tag cut off", frameText ("<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"0.5\"") });
    blobs.push_back ({ "zero inside", frameText (juce::String ("<Quorlin2_SETTINGS RateL=\"0.5\"") + juce::String::charToString (1) + " />") });
    static_cast<char*> (blobs.back().second.getData())[8 + 30] = 0;
    blobs.push_back ({ "instruction before text inside", frameText ("<Quorlin2_SETTINGS RateL=\"0.5\"><?x?>t</Quorlin2_SETTINGS>") });
    blobs.push_back ({ "unclosed", frameText ("<Quorlin2_SETTINGS RateL=\"0.5\">") });
    blobs.push_back ({ "unquoted value", frameText ("<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=0.5 PhaseL=\"0.5\"/>") });
    // A lead byte without its continuation bytes: the parser steps over the
    // three bytes it announces unchecked (here "?> ", so it still finds the
    // element; at the end of the text it reads outside the blob). Refused
    // however the rest reads.
    const auto settings = element (fullAttributes()).toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
    blobs.push_back ({ "malformed UTF-8", frameText ("<?ab" + juce::String::charToString (1) + "?>   " + settings) });
    static_cast<char*> (blobs.back().second.getData())[8 + 4] = (char) 0xf1;
    blobs.push_back ({ "not XML", frameText ("Quorlin2_SETTINGS RateL=0.5") });

    juce::String nested;
    nested.preallocateBytes (300000);
    for (int i = 0; i < 100000; ++i)
        nested << "<a>";
    blobs.push_back ({ "deeply nested", frameText (nested) });

    QuorlinAudioProcessor processor;
    const auto before = snapshot (processor);

    for (const auto& [name, blob] : blobs)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        ASSERT_EQ (snapshot (processor), before) << name;
    }

    processor.setStateInformation (nullptr, 100);
    processor.setStateInformation (goodBytes, -5);
    EXPECT_EQ (snapshot (processor), before);
}

namespace
{
struct OutsideValue { const char* text; float stored; };

const OutsideValue outsideValues[] = {
    { "nan", 0.0f }, { "inf", 1.0f }, { "-inf", 0.0f }, { "1e40", 1.0f }, { "-1e40", 0.0f },
    // A host is never given a restored value outside 0..1.
    { "-3", 0.0f }, { "abc", 0.0f }, { "", 0.0f }, { "0.25abc", 0.25f }, { "1.0000001", 1.0f }, { "-1e-30", 0.0f },
    { "1e4555555555555555555", 1.0f }, { "1e-4555555555555555555", 0.0f }, { "5e0000000000000000000001", 1.0f },
    // Above the largest float but below where rounding reaches infinity.
    { "3.40282346638529e38", 1.0f }, { "-3.4028235e38", 0.0f },
    { "3.4028235677973362e38", 1.0f }, { "3.4028235677973366e38", 1.0f },
    { "-3.4028235677973366e38", 0.0f },
};

void expectSafeToRun (QuorlinAudioProcessor& processor, const char* context)
{
    for (const auto* engine : { &processor.linkedEngine, &processor.separateEngine })
    {
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_GE (engine->getStageCount (c), 1) << context;
            EXPECT_LE (engine->getStageCount (c), 32) << context;
            EXPECT_TRUE (std::isfinite (engine->getDepthRamp (c).getTarget())) << context;
            EXPECT_TRUE (std::isfinite (engine->getFeedbackRamp (c).getTarget())) << context;
        }
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        fillSignal (buffer, block);
        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << context;
    }
}
} // namespace

TEST (ProcessorHostState, ValuesFromOutsideAreMadeSafeNotRefused)
{
    for (const auto& value : outsideValues)
    {
        QuorlinAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);

        Attributes attributes;
        for (int i = 0; i < numParameters; ++i)
            attributes.push_back ({ attributeNames[i], value.text });

        const auto blob = blobOf (element (attributes));
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        for (int i = 0; i < numParameters; ++i)
            EXPECT_EQ (getParameter (processor, i), value.stored) << "\"" << value.text << "\" for " << attributeNames[i];

        expectSafeToRun (processor, value.text);
    }
}

// A NaN or infinite attribute is stored as the nearest end of 0..1, but the
// host used to be told the raw value (a VST2 host got NaN as its automation
// value).
TEST (ProcessorHostState, HostIsToldTheValueHeldNotANonFiniteOneRead)
{
    struct ValueListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override  { told[(size_t) index] = value; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::array<float, numParameters> told {};
    };

    ScratchDirectory scratch;

    for (const auto& value : outsideValues)
    {
        Attributes attributes;
        for (int i = 0; i < numParameters; ++i)
            attributes.push_back ({ attributeNames[i], value.text });

        const auto xml = element (attributes);
        const auto blob = blobOf (xml);
        const auto file = scratch.file ("Outside.atp");
        ASSERT_TRUE (xml.writeTo (file));

        const std::function<void (QuorlinAudioProcessor&)> restores[] = {
            [&] (QuorlinAudioProcessor& p) { p.setStateInformation (blob.getData(), (int) blob.getSize()); },
            [&] (QuorlinAudioProcessor& p) { p.loadPresetFile (file); },
        };

        for (const auto& restore : restores)
        {
            QuorlinAudioProcessor processor;
            ValueListener listener;
            listener.told.fill (-42.0f);
            processor.addListener (&listener);
            restore (processor);
            processor.removeListener (&listener);

            for (int i = 0; i < numParameters; ++i)
            {
                EXPECT_TRUE (sameBits (listener.told[(size_t) i], getParameter (processor, i)))
                    << "\"" << value.text << "\" for " << attributeNames[i] << ": told " << listener.told[(size_t) i]
                    << ", holds " << getParameter (processor, i);
                EXPECT_EQ (listener.told[(size_t) i], value.stored) << "\"" << value.text << "\" for " << attributeNames[i];
            }
        }
    }
}

namespace
{
// Finite floats of every kind: the largest ones (written as
// 3.40282346638529e38, which reads back a hair above the largest float and
// used to turn into infinity), the smallest normal and denormal ones,
// negative values, and random bit patterns. Those within 0..1 come back
// exactly, the others at the nearer end of it.
std::vector<float> finiteFloatsOfEveryKind()
{
    const float largest = std::numeric_limits<float>::max();
    std::vector<float> values { largest, -largest, std::nextafter (largest, 0.0f), -std::nextafter (largest, 0.0f),
                                1.0e38f, std::numeric_limits<float>::min(), -std::numeric_limits<float>::min(),
                                std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                                0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 0.72f, 1.0e-5f, 1.5e-5f, 999999.94f, 1.0e6f, 16777216.0f };
    juce::Random random (7);

    while (values.size() < (size_t) numParameters * 40)
    {
        const auto bits = (juce::uint32) random.nextInt();
        float value;
        std::memcpy (&value, &bits, sizeof (value));

        if (std::isfinite (value))
            values.push_back (value);
    }

    return values;
}
} // namespace

TEST (ProcessorHostState, LargestFloatsSurviveTheRoundTripInsteadOfTurningInfinite)
{
    ScratchDirectory scratch;
    const auto values = finiteFloatsOfEveryKind();

    // Each parameter takes its own value, numParameters values at a time.
    for (size_t first = 0; first < values.size(); first += numParameters)
    {
        QuorlinAudioProcessor source;
        for (int i = 0; i < numParameters; ++i)
            setParameter (source, i, values[first + (size_t) i]);

        const auto state = snapshot (source);
        const auto file = scratch.file ("Extremes.atp");
        ASSERT_TRUE (source.savePresetFile (file).wasOk());

        QuorlinAudioProcessor fromState, fromPreset;
        fromState.setStateInformation (state.getData(), (int) state.getSize());
        fromPreset.loadPresetFile (file);

        for (int i = 0; i < numParameters; ++i)
        {
            const float value = juce::jlimit (0.0f, 1.0f, values[first + (size_t) i]);
            EXPECT_TRUE (sameBits (getParameter (fromState, i), value)) << attributeNames[i] << " through the host state";
            EXPECT_TRUE (sameBits (getParameter (fromPreset, i), value)) << attributeNames[i] << " through a preset file";
        }
    }
}

TEST (ProcessorHostState, RestoreTellsTheHostWithGesturesAndRestartsTheLinkedLfos)
{
    QuorlinAudioProcessor processor;
    setParameter (processor, phaseL, 0.5f);
    setParameter (processor, phaseR, 0.25f);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (const auto page : { Page::linked, Page::left })
    {
        processor.editorState.page = page;
        for (int block = 0; block < 3; ++block)
            processor.processBlock (buffer, midi);
    }

    const auto state = snapshot (processor);
    const float separatePhases[] = { processor.separateEngine.getLfo (0).getPhase(), processor.separateEngine.getLfo (1).getPhase() };
    ASSERT_NE (processor.linkedEngine.getLfo (0).getPhase(), 128.0f);

    RecordingListener listener;
    processor.addListener (&listener);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    processor.removeListener (&listener);

    EXPECT_EQ (listener.begins, allIndices());
    EXPECT_EQ (listener.ends, allIndices());
    EXPECT_GE (listener.changed.size(), (size_t) numParameters);

    EXPECT_EQ (processor.linkedEngine.getLfo (0).getPhase(), 128.0f);
    EXPECT_EQ (processor.linkedEngine.getLfo (1).getPhase(), 128.0f);
    EXPECT_EQ (processor.separateEngine.getLfo (0).getPhase(), separatePhases[0]);
    EXPECT_EQ (processor.separateEngine.getLfo (1).getPhase(), separatePhases[1]);
}

// The editor's page buttons restart the linked page's LFOs through the
// processor: the sides named restart from their phase offset, the other
// linked side and the separate engine's LFOs run on.
TEST (ProcessorLinkedLfos, AResetRestartsTheNamedSidesOfTheLinkedEngineOnly)
{
    struct Row { Side side; bool left, right; };
    const Row rows[] = { { Side::left, true, false }, { Side::right, false, true }, { Side::both, true, true } };

    for (const auto& row : rows)
    {
        QuorlinAudioProcessor processor;
        setParameter (processor, phaseL, 0.5f);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (const auto page : { Page::linked, Page::left })
        {
            processor.editorState.page = page;
            for (int block = 0; block < 3; ++block)
                processor.processBlock (buffer, midi);
        }

        const auto& linked = processor.linkedEngine;
        const auto& separate = processor.separateEngine;
        const float linkedPhases[] = { linked.getLfo (0).getPhase(), linked.getLfo (1).getPhase() };
        const float separatePhases[] = { separate.getLfo (0).getPhase(), separate.getLfo (1).getPhase() };
        ASSERT_NE (linkedPhases[0], 128.0f);
        ASSERT_NE (linkedPhases[1], 128.0f);

        processor.resetLinkedLfoPhases (row.side);

        const auto name = (int) row.side;
        EXPECT_EQ (linked.getLfo (0).getPhase(), row.left ? 128.0f : linkedPhases[0]) << name;
        EXPECT_EQ (linked.getLfo (1).getPhase(), row.right ? 128.0f : linkedPhases[1]) << name;
        EXPECT_EQ (separate.getLfo (0).getPhase(), separatePhases[0]) << name;
        EXPECT_EQ (separate.getLfo (1).getPhase(), separatePhases[1]) << name;
    }
}

class ProcessorPresetFiles : public ::testing::Test
{
protected:
    ScratchDirectory scratch;
};

TEST_F (ProcessorPresetFiles, RoundTripLeavesPresetNameAndLocksAlone)
{
    QuorlinAudioProcessor source;

    for (int i = 0; i < numParameters; ++i)
        setParameter (source, i, documentValue (i) + 0.0004321f);

    source.editorState.limiterOn = true;
    source.editorState.page = Page::right;
    source.editorState.presetName.set ("Source name");
    source.editorState.lockFlags.fill (true);

    const auto file = scratch.file ("Sub Folder/My Preset" + getPresetFileExtension());
    ASSERT_TRUE (source.savePresetFile (file).wasOk()) << "the missing folder is created";

    QuorlinAudioProcessor restored;
    restored.editorState.presetName.set ("Kept");
    restored.editorState.lockFlags[4] = true;
    restored.loadPresetFile (file);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_TRUE (sameBits (getParameter (restored, i), getParameter (source, i))) << attributeNames[i];

    EXPECT_TRUE (restored.editorState.limiterOn);
    EXPECT_EQ (restored.editorState.page, Page::right);
    EXPECT_EQ (restored.editorState.presetName.get(), "Kept");

    for (int k = 0; k < QuorlinAudioProcessor::numLockFlags; ++k)
        EXPECT_EQ (restored.editorState.lockFlags[(size_t) k], k == 4);

    EXPECT_FALSE (restored.isSuspended());
}

TEST_F (ProcessorPresetFiles, AreUtf8XmlWithParametersLimiterAndPageOnly)
{
    QuorlinAudioProcessor processor;
    const auto file = scratch.file ("Layout.atp");
    const auto text = presetText (processor, file);

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.contains ("DOCTYPE"));
    EXPECT_FALSE (text.contains ("Preset="));
    EXPECT_FALSE (text.contains ("lock"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Quorlin2_SETTINGS");
    ASSERT_EQ (xml->getNumAttributes(), numParameters + 2);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (xml->getAttributeName (i), attributeNames[i]);

    EXPECT_EQ (xml->getAttributeName (numParameters), "Limiter");
    EXPECT_EQ (xml->getAttributeName (numParameters + 1), "Page");

    // Attributes wrap onto lines of their own past 60 characters.
    EXPECT_GT (juce::StringArray::fromLines (text).size(), 3);

    // Saving again replaces the content.
    processor.editorState.limiterOn = true;
    EXPECT_TRUE (presetText (processor, file).contains ("Limiter=\"1\""));
}

TEST_F (ProcessorPresetFiles, LimiterBeforeTheParametersRestoresOnlyLimiterAndPage)
{
    auto attributes = fullAttributes();
    attributes.insert (attributes.begin(), { "Limiter", "1" });
    const auto file = scratch.file ("Misplaced.atp");
    ASSERT_TRUE (element (attributes, "AnyTag").writeTo (file));

    QuorlinAudioProcessor processor;
    setAllParameters (processor, 0.1f);
    processor.loadPresetFile (file);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (getParameter (processor, i), 0.1f) << attributeNames[i];

    EXPECT_TRUE (processor.editorState.limiterOn);
    EXPECT_EQ (processor.editorState.page, Page::right);
    EXPECT_EQ (processor.editorState.presetName.get(), "01 - Default") << "a preset never sets the name";

    // In place, and under any tag, the parameters load.
    ASSERT_TRUE (element (fullAttributes(), "AnyTag").writeTo (file));
    processor.loadPresetFile (file);
    EXPECT_EQ (getParameter (processor, depthR), documentValue (depthR));
}

TEST_F (ProcessorPresetFiles, DeclarationsCommentsAndAClosingTagAreAccepted)
{
    const auto settings = element (fullAttributes()).toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
    const auto file = scratch.file ("Hand made.atp");
    const std::string content = "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- <Quorlin2_SETTINGS RateL=\"0.9\"/> -->\n"
                                + settings.replace ("/>", "></Quorlin2_SETTINGS >").toStdString() + "\n";
    ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));

    QuorlinAudioProcessor processor;
    processor.loadPresetFile (file);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (getParameter (processor, i), documentValue (i)) << attributeNames[i];
}

TEST_F (ProcessorPresetFiles, BadFilesChangeNothing)
{
    QuorlinAudioProcessor donor;
    setAllParameters (donor, 0.9f);
    const auto goodText = presetText (donor, scratch.file ("Good.atp"));
    const auto goodBytes = goodText.toStdString();

    std::vector<std::pair<std::string, std::string>> contents;
    contents.push_back ({ "empty", "" });
    contents.push_back ({ "blank", "  \r\n\t " });
    contents.push_back ({ "header only", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" });
    contents.push_back ({ "malformed", "<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=0.5/>" });
    contents.push_back ({ "instruction before text inside", "<Quorlin2_SETTINGS RateL=\"0.5\"><?x?>t</Quorlin2_SETTINGS>" });
    contents.push_back ({ "child element", "<Quorlin2_SETTINGS RateL=\"0.5\"><a/></Quorlin2_SETTINGS>" });
    contents.push_back ({ "unclosed", "<Quorlin2_SETTINGS RateL=\"0.5\">" });
    contents.push_back ({ "broken in the middle", goodBytes.substr (0, goodBytes.find ("Stages")) + "StagesL=0.5 />" });

    // Every cut that loses part of the element.
    const auto end = goodBytes.rfind ('>');
    for (size_t cut = 0; cut < end; ++cut)
        contents.push_back ({ "cut at " + std::to_string (cut), goodBytes.substr (0, cut) });

    juce::Random random (99);
    for (int size : { 1, 100, 4096 })
    {
        std::string noise ((size_t) size, '\0');
        random.fillBitsRandomly (noise.data(), noise.size());
        contents.push_back ({ "binary " + std::to_string (size), noise });
    }

    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<a>";
    contents.push_back ({ "deeply nested", nested });

    // Too big to be a preset, however it ends.
    contents.push_back ({ "huge", goodBytes.substr (0, goodBytes.find ("RateL")) + std::string (2 << 20, ' ') + "RateL=\"0.5\"/>" });

    QuorlinAudioProcessor processor;
    const auto before = snapshot (processor);
    const auto file = scratch.file ("Bad.atp");

    for (const auto& [name, content] : contents)
    {
        ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));
        processor.loadPresetFile (file);
        ASSERT_EQ (snapshot (processor), before) << name;
        ASSERT_FALSE (processor.isSuspended()) << name;
    }

    processor.loadPresetFile (scratch.file ("Missing.atp"));
    processor.loadPresetFile (scratch.file (""));
    processor.loadPresetFile (juce::File());
    EXPECT_EQ (snapshot (processor), before);
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (ProcessorPresetFiles, ValuesFromOutsideAreMadeSafeNotRefused)
{
    for (const auto& value : outsideValues)
    {
        Attributes attributes;
        for (int i = 0; i < numParameters; ++i)
            attributes.push_back ({ attributeNames[i], value.text });

        const auto file = scratch.file ("Outside.atp");
        ASSERT_TRUE (element (attributes).writeTo (file));

        QuorlinAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        processor.loadPresetFile (file);

        for (int i = 0; i < numParameters; ++i)
            EXPECT_EQ (getParameter (processor, i), value.stored) << "\"" << value.text << "\" for " << attributeNames[i];

        expectSafeToRun (processor, value.text);
    }
}

TEST_F (ProcessorPresetFiles, LoadingRestartsTheLinkedLfosWhileTheSeparateOnesRunOn)
{
    QuorlinAudioProcessor processor;
    setParameter (processor, phaseL, 0.5f);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.editorState.page = Page::left;
    const auto file = scratch.file ("Same.atp");
    ASSERT_TRUE (processor.savePresetFile (file).wasOk());

    for (const auto page : { Page::linked, Page::left })
    {
        processor.editorState.page = page;
        for (int block = 0; block < 3; ++block)
            processor.processBlock (buffer, midi);
    }

    const float separatePhase = processor.separateEngine.getLfo (0).getPhase();
    ASSERT_NE (processor.linkedEngine.getLfo (0).getPhase(), 128.0f);

    RecordingListener listener;
    processor.addListener (&listener);
    processor.loadPresetFile (file);
    processor.removeListener (&listener);

    EXPECT_EQ (processor.linkedEngine.getLfo (0).getPhase(), 128.0f);
    EXPECT_EQ (processor.linkedEngine.getLfo (1).getPhase(), 128.0f);
    EXPECT_EQ (processor.separateEngine.getLfo (0).getPhase(), separatePhase);
    EXPECT_EQ (listener.begins, allIndices());
    EXPECT_EQ (listener.ends, allIndices());
}

TEST_F (ProcessorPresetFiles, FailuresToSaveAreReported)
{
    QuorlinAudioProcessor processor;

    const auto blocker = scratch.file ("Not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("file"));

    const auto directory = scratch.file ("A folder.atp");
    ASSERT_TRUE (directory.createDirectory());

    for (const auto& target : { blocker.getChildFile ("Preset.atp"), directory, juce::File() })
    {
        const auto result = processor.savePresetFile (target);
        EXPECT_TRUE (result.failed()) << target.getFullPathName();
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    }
}

class ProcessorPresetFolder : public ::testing::Test
{
protected:
    ScratchDirectory scratch;
};

TEST_F (ProcessorPresetFolder, EveryMissingLevelIsCreated)
{
    const auto home = scratch.file ("new home");
    const ScopedHome scopedHome (home.getFullPathName().toStdString());

    const auto folder = getPresetFolder (ProductInfo());
    EXPECT_EQ (folder, home.getFullPathName() + "/Music/Audio Music Apps/Tarnwick/Presets/Quorlin2");
    EXPECT_TRUE (juce::File (folder).isDirectory());
    EXPECT_EQ (getPresetFolder (ProductInfo()), folder) << "a second call finds it";
}

TEST_F (ProcessorPresetFolder, SymbolicLinksAreFollowed)
{
    const auto home = scratch.file ("home");
    const auto music = scratch.file ("real music");
    const auto apps = scratch.file ("real apps");
    const auto presets = scratch.file ("real presets");

    for (const auto& dir : { home, music, apps })
        ASSERT_TRUE (dir.createDirectory());

    ASSERT_TRUE (music.createSymbolicLink (home.getChildFile ("Music"), false));
    ASSERT_TRUE (apps.createSymbolicLink (music.getChildFile ("Audio Music Apps"), false));
    ASSERT_TRUE (apps.getChildFile ("Tarnwick").createDirectory());

    // A relative link whose target does not exist yet: it is created.
    ASSERT_EQ (::symlink ("../../real presets", apps.getChildFile ("Tarnwick/Presets").getFullPathName().toRawUTF8()), 0);

    const ScopedHome scopedHome (home.getFullPathName().toStdString());
    const auto folder = getPresetFolder (ProductInfo());

    EXPECT_EQ (juce::File (folder), presets.getChildFile ("Quorlin2"));
    EXPECT_TRUE (presets.getChildFile ("Quorlin2").isDirectory());
}

// Instances after the first find the folder without walking it; a level
// that has become a link since (to a folder that holds the rest), or a
// folder that has gone, is still followed or made as the walk does it.
TEST_F (ProcessorPresetFolder, FollowsLevelsChangedSinceTheLastInstance)
{
    const auto home = scratch.file ("home");
    const ScopedHome scopedHome (home.getFullPathName().toStdString());
    const auto made = getPresetFolder (ProductInfo());
    ASSERT_EQ (made, home.getFullPathName() + "/Music/Audio Music Apps/Tarnwick/Presets/Quorlin2");

    struct Case
    {
        const char* level;   // under home, moved elsewhere and replaced by a link to it
        const char* rest;    // from there to the preset folder
    };

    for (const auto& c : { Case { "Music", "Audio Music Apps/Tarnwick/Presets/Quorlin2" },
                           Case { "Music/Audio Music Apps", "Tarnwick/Presets/Quorlin2" },
                           Case { "Music/Audio Music Apps/Tarnwick/Presets", "Quorlin2" } })
    {
        SCOPED_TRACE (c.level);
        const auto level = home.getChildFile (c.level);
        const auto elsewhere = scratch.file ("elsewhere");
        ASSERT_TRUE (level.moveFileTo (elsewhere));
        ASSERT_TRUE (elsewhere.createSymbolicLink (level, false));

        EXPECT_EQ (getPresetFolder (ProductInfo()), elsewhere.getChildFile (c.rest).getFullPathName());

        // Back as it was for the next case.
        ASSERT_TRUE (level.deleteFile());
        ASSERT_TRUE (elsewhere.moveFileTo (level));
        ASSERT_EQ (getPresetFolder (ProductInfo()), made);
    }

    ASSERT_TRUE (juce::File (made).deleteRecursively());
    EXPECT_EQ (getPresetFolder (ProductInfo()), made) << "a folder removed since is made again";
    EXPECT_TRUE (juce::File (made).isDirectory());
}

TEST_F (ProcessorPresetFolder, IsEmptyWhenItCannotBeMade)
{
    const auto home = scratch.file ("home");
    ASSERT_TRUE (home.createDirectory());
    ASSERT_TRUE (home.getChildFile ("Music").replaceWithText ("a file in the way"));

    {
        const ScopedHome scopedHome (home.getFullPathName().toStdString());
        EXPECT_EQ (getPresetFolder (ProductInfo()), "");

        // And a new instance then loads nothing, from nowhere.
        QuorlinAudioProcessor processor;
        EXPECT_EQ (getParameter (processor, depthL), 0.5f);
    }

    const ScopedHome noHome ("");
    EXPECT_EQ (getPresetFolder (ProductInfo()), "");
}

TEST_F (ProcessorPresetFolder, TheDefaultPresetIsLoadedByANewInstance)
{
    const auto home = scratch.file ("home");
    const ScopedHome scopedHome (home.getFullPathName().toStdString());

    {
        QuorlinAudioProcessor withoutPreset;
        EXPECT_EQ (getParameter (withoutPreset, depthL), 0.5f);
        EXPECT_FALSE (withoutPreset.editorState.limiterOn);
    }

    const juce::File folder (getPresetFolder (ProductInfo()));
    ASSERT_TRUE (folder.isDirectory());

    QuorlinAudioProcessor author;
    setParameter (author, depthL, 0.9f);
    author.editorState.limiterOn = true;
    author.editorState.page = Page::left;
    ASSERT_TRUE (author.savePresetFile (folder.getChildFile ("01 - Default" + getPresetFileExtension())).wasOk());

    QuorlinAudioProcessor processor;
    EXPECT_EQ (getParameter (processor, depthL), 0.9f);
    EXPECT_EQ (processor.linkedEngine.getDepthRamp (0).getTarget(), std::sqrt (0.9f));
    EXPECT_TRUE (processor.editorState.limiterOn);
    EXPECT_EQ (processor.editorState.page, Page::left);
    EXPECT_EQ (processor.editorState.presetName.get(), "01 - Default");
    EXPECT_FALSE (processor.isSuspended());
}

TEST (ProcessorProductInfo, NamesWithoutBlanksAndTheExtension)
{
    const ProductInfo info;
    EXPECT_EQ (info.productName, "Quorlin2");
    EXPECT_EQ (info.makerName, "Tarnwick");
    EXPECT_EQ (info.reserved1, "");
    EXPECT_EQ (getPresetFileExtension(), ".atp");

    QuorlinAudioProcessor processor;
    EXPECT_EQ (processor.getSettingsTag(), "Quorlin2_SETTINGS");
}
