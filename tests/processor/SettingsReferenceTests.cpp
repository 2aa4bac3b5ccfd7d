// References (&...;) inside the values of a host state or a preset file: the
// framework's parser reads one up to the next ';' wherever that is, so a
// stray '&' once ended the start tag where the strict check did not, and
// the parser then looped forever on what followed.

#include "ProcessorTestSupport.h"
#include "tests/support/FinishesWithin.h"
#include "tests/support/ManyReferenceStates.h"
#include "tests/support/PresetNameInState.h"
#include "processor/SettingsDocument.h"

#include <string>
#include <vector>

using namespace ProcessorTests;

namespace
{
constexpr std::chrono::seconds promptly { 20 };

juce::MemoryBlock framed (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

struct Unreadable { const char* what; std::string text; };

// Texts the strict reader does not wholly understand. The first two hung a
// restore forever; all of them must be refused and change nothing.
const std::vector<Unreadable>& unreadableTexts()
{
    static const std::vector<Unreadable> texts = {
        { "a '&' whose ';' lies past the quote, then an instruction and text", "<u L=\"&\"/>;\"><?\?>e" },
        { "the same inside the settings element",
          "<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"&\"/>;\"><?\?>e</Quorlin2_SETTINGS>" },
        { "a reference that names no character", "<Quorlin2_SETTINGS RateL=\"&foo;\"/>" },
        { "a reference without its ';' before the quote", "<Quorlin2_SETTINGS RateL=\"&amp\"/>" },
        { "a character number of nothing", "<Quorlin2_SETTINGS RateL=\"&#0;\"/>" },
        { "a character number longer than any the writer stores", "<Quorlin2_SETTINGS RateL=\"&#11141120;\"/>" },
        { "a hexadecimal one likewise", "<Quorlin2_SETTINGS RateL=\"&#x1100000;\"/>" },
        { "digits the parser would read as others", "<Quorlin2_SETTINGS RateL=\"&#1a;\"/>" },
        { "a document type declaring an entity",
          "<!DOCTYPE Quorlin2_SETTINGS [<!ENTITY a \"0.5\">]><Quorlin2_SETTINGS RateL=\"&a;\"/>" },
        // The parser steps over the ';' it expects after a character
        // number, a zero byte included, and read on past the end of the text.
        { "a character number cut short by a zero byte",
          std::string ("<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"&#x41", 44) + std::string ("\0\xed\xed;\"/>", 7) },
    };

    return texts;
}

// A host state's text is UTF-8 or nothing: bytes that are not (though the
// framework's own check may take them) are refused, whatever follows them.
const std::vector<Unreadable>& notUtf8Texts()
{
    static const std::vector<Unreadable> texts = {
        { "a lead byte before a byte that continues nothing", "<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"\xd1\xcf\"/>" },
        { "a lead byte as the last byte", "<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"0.25\"/>\xe2\x82" },
        { "a surrogate", "<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"\xed\xa0\x80\"/>" },
        { "an overlong form", "<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"\xc0\xae\"/>" },
        { "a character beyond Unicode", "<Quorlin2_SETTINGS RateL=\"0.5\" DepthL=\"\xf4\x90\x80\x80\"/>" },
    };

    return texts;
}
} // namespace

TEST (ProcessorSettingsReferences, HostStatesThatHungTheRestoreAreRefusedAtOnce)
{
    QuorlinAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    setParameter (processor, depthL, 0.3f);
    const auto before = snapshot (processor);

    auto texts = unreadableTexts();
    texts.insert (texts.end(), notUtf8Texts().begin(), notUtf8Texts().end());

    for (const auto& [what, text] : texts)
    {
        const auto blob = framed (text);
        TestSupport::expectFinishesWithin (promptly, what, [&]
        {
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
        });
        EXPECT_EQ (snapshot (processor), before) << what;
    }
}

TEST (ProcessorSettingsReferences, PresetFilesThatHungTheLoadAreRefusedAtOnce)
{
    ScratchDirectory scratch;
    const auto file = scratch.file ("Bad.atp");

    QuorlinAudioProcessor processor;
    setParameter (processor, depthL, 0.3f);
    const auto before = snapshot (processor);

    for (const auto& [what, text] : unreadableTexts())
    {
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
        TestSupport::expectFinishesWithin (promptly, what, [&] { processor.loadPresetFile (file); });
        EXPECT_EQ (snapshot (processor), before) << what;
        EXPECT_FALSE (processor.isSuspended()) << what;
    }
}

TEST (ProcessorSettingsReferences, ADefaultPresetThatHungEveryNewInstanceIsIgnored)
{
    ScratchDirectory scratch;
    const ScopedHome home (scratch.path);
    const juce::File folder (getPresetFolder (ProductInfo()));
    const auto text = unreadableTexts().front().text;
    ASSERT_TRUE (folder.getChildFile ("01 - Default.atp").replaceWithData (text.data(), text.size()));

    TestSupport::expectFinishesWithin (promptly, "a new instance", []
    {
        QuorlinAudioProcessor processor;
        EXPECT_EQ (getParameter (processor, depthL), 0.5f);
        EXPECT_FALSE (processor.isSuspended());
    });
}

// What the framework's writer escapes (markup characters, controls and
// everything beyond ASCII, as character numbers) still reads back, and
// character numbers written by hand are read as the characters they name.
TEST (ProcessorSettingsReferences, EveryReferenceAWriterMakesIsStillRead)
{
    const juce::String name = juce::CharPointer_UTF8 ("A & B <1> \"q\" 'a'\ttab\nline \xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb8");

    QuorlinAudioProcessor source;
    source.editorState.presetName.set (name);
    setParameter (source, depthL, 0.75f);
    const auto state = snapshot (source);
    const auto written = juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
    ASSERT_TRUE (written.contains ("&amp;") && written.contains ("&#233;")) << written;

    QuorlinAudioProcessor target;
    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (target.editorState.presetName.get(), name);
    EXPECT_EQ (getParameter (target, depthL), 0.75f);

    const auto handMade = framed ("<Quorlin2_SETTINGS RateL=\"&#48;.5\" DepthL=\"&#x30;.25\" Preset=\"&AMP;&Lt;&gt;&quot;&apos;\"/>");
    target.setStateInformation (handMade.getData(), (int) handMade.getSize());
    EXPECT_EQ (getParameter (target, rateL), 0.5f);
    EXPECT_EQ (getParameter (target, depthL), 0.25f);
    EXPECT_EQ (target.editorState.presetName.get(), "&<>\"'");
}

//==============================================================================
// The reader reads every reference itself, once, and leaves the framework's
// parser only values without any: what it takes must read exactly as the
// parser alone reads it, from a state and from a preset file.

namespace
{
// Each attribute as "name=value", in order, after the tag.
std::vector<std::string> contentOf (const juce::XmlElement* xml)
{
    if (xml == nullptr)
        return { "(refused)" };

    std::vector<std::string> content { xml->getTagName().toStdString() };

    for (int i = 0; i < xml->getNumAttributes(); ++i)
        content.push_back ((xml->getAttributeName (i) + "=" + xml->getAttributeValue (i)).toStdString());

    return content;
}

std::string ownState()
{
    QuorlinAudioProcessor processor;
    processor.editorState.presetName.set (TestSupport::awkwardPresetNames().front().name);
    const auto state = snapshot (processor);
    return TestSupport::textOfState (state.getData(), state.getSize());
}

std::string ownPreset (const juce::File& file)
{
    QuorlinAudioProcessor processor;
    setParameter (processor, depthL, 0.75f);
    EXPECT_TRUE (processor.savePresetFile (file).wasOk());
    return file.loadFileAsString().toStdString();
}
} // namespace

TEST (ProcessorSettingsReferences, WhatTheReaderTakesReadsAsTheFrameworksParserReadsIt)
{
    ScratchDirectory scratch;
    const auto file = scratch.file ("Read.atp");

    const struct { const char* what; std::string text; } rows[] = {
        { "our own state, its name needing every reference the writer makes", ownState() },
        { "our own preset file, its lines wrapped", ownPreset (file) },
        { "every reference kind, in either quote, around raw text",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment --><T a=\"1\" b='x\"y' "
          "c=\"&amp;&AMP;&lt;&Gt;&quot;&apos;\" d='&#233;&#x1F3B8;&#X41;&apos;' e=\"&#9;&#10;&#13;raw\ttab\nnl\r\ncrlf\" "
          "f=\"<>\" g=\"\xc3\xa9 \xf0\x9f\x8e\xb8&amp;\" h = \"\" i='&quot;\"'\t/>" },
        { "closed at once, references first and last", "<T a=\"&amp;x&lt;\" b=\"2\" c=\"&#48;\"></T >" },
    };

    for (const auto& row : rows)
    {
        const auto parsed = juce::parseXML (juce::String::fromUTF8 (row.text.data(), (int) row.text.size()));
        ASSERT_NE (parsed, nullptr) << row.what;

        const auto state = TestSupport::stateOfText (row.text);
        EXPECT_EQ (contentOf (SettingsDocument::fromBinary (state.data(), (int) state.size()).get()), contentOf (parsed.get()))
            << row.what;

        ASSERT_TRUE (file.replaceWithData (row.text.data(), row.text.size()));
        EXPECT_EQ (contentOf (SettingsDocument::fromFile (file).get()), contentOf (parsed.get())) << row.what;
    }
}

// Elements our writer never makes: two attributes of one name (which XML
// forbids) or a name beyond ASCII (whose reading by the framework's parser
// depends on the locale), since a value the reader read itself is set by
// its name; and more than a thousand attributes (a few hundred thousand,
// 4 MB of them, took the framework seconds).
TEST (ProcessorSettingsReferences, ElementsOurWriterNeverMakesAreRefused)
{
    const auto attributes = [] (int count, const char* value)
    {
        std::string text = "<Quorlin2_SETTINGS";

        for (int i = 0; i < count; ++i)
            text += " z" + std::to_string (i) + "=\"" + value + "\"";

        return text + "/>";
    };

    const struct { const char* what; std::string text; bool taken; } rows[] = {
        { "a name given twice", "<Quorlin2_SETTINGS RateL=\"0.25\" DepthL=\"0.5\" RateL=\"0.75\"/>", false },
        { "one given twice with references", "<Quorlin2_SETTINGS Preset=\"a\" Preset=\"&amp;\"/>", false },
        { "a name beyond ASCII", "<Quorlin2_SETTINGS RateL=\"0.5\" D\xc3\xa9pthL=\"&amp;\"/>", false },
        { "1,024 attributes", attributes (1024, "&amp;"), true },
        { "1,025 attributes", attributes (1025, "0"), false },
    };

    for (const auto& row : rows)
    {
        const auto state = TestSupport::stateOfText (row.text);
        EXPECT_EQ (SettingsDocument::fromBinary (state.data(), (int) state.size()) != nullptr, row.taken) << row.what;
    }
}

//==============================================================================
// Preset names that are not valid Unicode: a preset file's name of other
// bytes becomes the preset name when the editor loads it, and the framework's
// writer stored it as references to surrogates or code points past U+10FFFF,
// which the reader then refused, state and all.

namespace
{
using TestSupport::oddPresetNames;
using TestSupport::rawText;

// Everything but the preset name unlike a new processor.
void setEverythingButTheName (QuorlinAudioProcessor& processor)
{
    for (int i = 0; i < numParameters; ++i)
        setParameter (processor, i, (float) (i + 3) / 32.0f);

    processor.editorState.limiterOn = true;
    processor.editorState.page = Page::left;

    for (size_t k = 0; k < processor.editorState.lockFlags.size(); k += 4)
        processor.editorState.lockFlags[k] = true;
}

juce::MemoryBlock withName (const juce::MemoryBlock& state, const juce::String& name)
{
    return TestSupport::stateWithPresetName (state.getData(), state.getSize(), name);
}
} // namespace

TEST (ProcessorOddPresetNames, AStateTheWriterStoredWithReferencesToNoCharacterReadsBackWhole)
{
    QuorlinAudioProcessor source;
    setEverythingButTheName (source);
    const auto state = snapshot (source);

    for (const auto& name : oddPresetNames())
    {
        const auto written = withName (state, rawText (name.bytes));
        const auto text = TestSupport::textOfState (written.getData(), written.getSize());
        ASSERT_NE (text.find ("Preset=\"" + name.stored + "\""), std::string::npos) << name.what << ": " << text;

        QuorlinAudioProcessor target;
        target.setStateInformation (written.getData(), (int) written.getSize());

        // Every parameter and field as the source's, the name with U+FFFD for each reference.
        EXPECT_EQ (target.editorState.presetName.get().toStdString(), name.repaired) << name.what;
        EXPECT_EQ (snapshot (target), withName (state, juce::String::fromUTF8 (name.repaired.c_str()))) << name.what;
    }
}

// Made valid Unicode where it is set, the name is never stored as such a
// reference: the state reads back as it was written.
TEST (ProcessorOddPresetNames, ANameIsMadeValidUnicodeWhereItIsSet)
{
    for (const auto& name : oddPresetNames())
    {
        QuorlinAudioProcessor source;
        setEverythingButTheName (source);
        source.editorState.presetName.set (rawText (name.bytes));
        EXPECT_EQ (source.editorState.presetName.get().toStdString(), name.repaired) << name.what;

        const auto state = snapshot (source);
        const auto text = TestSupport::textOfState (state.getData(), state.getSize());
        EXPECT_EQ (text.find (name.stored), std::string::npos) << name.what << ": " << text;

        QuorlinAudioProcessor target;
        target.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (target.editorState.presetName.get().toStdString(), name.repaired) << name.what;
        EXPECT_EQ (snapshot (target), state) << name.what;
    }

    // What is replaced, and by how many U+FFFD: one for each character the
    // framework reads in the bytes. Valid text stays as it is.
    struct Row { const char* what; std::string bytes, made; };
    const Row rows[] = {
        { "valid text of every length", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8 \xef\xbf\xbf", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8 \xef\xbf\xbf" },
        { "a continuation byte alone", "g\x80h", "g\xef\xbf\xbdh" },
        { "a sequence cut short", "i\xe2\x82j\xc3", "i\xef\xbf\xbdj\xef\xbf\xbd" },
        { "an overlong slash", "x\xc0\xafy", "x\xef\xbf\xbdy" },
        { "bytes that start nothing", "\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd" },
        { "a surrogate pair as two", "\xed\xa0\xbd\xed\xb8\x80", "\xef\xbf\xbd\xef\xbf\xbd" },
    };

    QuorlinAudioProcessor processor;

    for (const auto& row : rows)
    {
        processor.editorState.presetName.set (rawText (row.bytes));
        EXPECT_EQ (processor.editorState.presetName.get().toStdString(), row.made) << row.what;
    }
}

// A preset file whose own name is not valid UTF-8 saves and loads like any
// other; its text never holds a name.
TEST (ProcessorOddPresetNames, APresetFileNamedWithOtherBytesSavesAndLoads)
{
    ScratchDirectory scratch;
    QuorlinAudioProcessor source;
    setEverythingButTheName (source);

    for (const auto& name : oddPresetNames())
    {
        const juce::File file (juce::String (scratch.path) + "/" + rawText (name.bytes + ".atp"));
        ASSERT_TRUE (source.savePresetFile (file).wasOk()) << name.what;

        QuorlinAudioProcessor target;
        target.loadPresetFile (file);

        for (int i = 0; i < numParameters; ++i)
            EXPECT_EQ (getParameter (target, i), getParameter (source, i)) << name.what << ", parameter " << i;

        EXPECT_EQ (target.editorState.page, Page::left) << name.what;
    }
}
