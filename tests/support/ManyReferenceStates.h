#pragma once

// Host states of up to 4 MB that are mostly references (&amp;, &#55296; and
// the like) in the preset name: the framework's parser took time growing with
// the square of their number, 1.2 s for 400,000 &amp; and 11 to 16 s for
// 2.4 MB, on the host's thread that restores a session. Each comes with what
// the plug-in writes once it has taken it, or nothing when it refuses it.

#include "tests/support/PresetNameInState.h"

#include <string>
#include <vector>

namespace TestSupport
{
struct ManyReferenceState
{
    const char* what;
    std::vector<char> state;
    std::vector<char> readBack;   // empty: refused
};

inline std::vector<char> bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const char*> (block.getData());
    return std::vector<char> (data, data + block.getSize());
}

// A settings text framed as the framework frames a state.
inline std::vector<char> stateOfText (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return bytesOf (out.getMemoryBlock());
}

inline std::string repeated (const std::string& text, std::size_t times)
{
    std::string made;
    made.reserve (text.size() * times);

    for (std::size_t i = 0; i < times; ++i)
        made += text;

    return made;
}

// `written`, a state the plug-in wrote, with a preset name of ~`bytes` of
// every reference the reader takes, written by hand (the framework's writer
// makes only some of them), and `ending` after the last.
inline std::vector<char> stateWithMixedReferences (const std::vector<char>& written, std::size_t bytes,
                                                   const std::string& ending, std::size_t& repeats)
{
    const std::string references = "&amp;&AMP;&lt;&gt;&quot;&apos;&#233;&#x1F3B8;&#X1f3b8;&#55296;&#1114112;&#4194303;&#9;&#10;&#13; text ";
    auto text = textOfState (written.data(), written.size());
    const auto start = text.find ("Preset=\"") + 8;
    repeats = (bytes - text.size()) / references.size();
    text.replace (start, text.find ('"', start) - start, repeated (references, repeats) + ending);
    return stateOfText (text);
}

// Preset names our writer stores with every reference it makes: &amp;,
// &quot;, &lt;, &gt; and character numbers for controls and everything
// beyond ASCII; apostrophes and the rest as they are.
struct AwkwardPresetName
{
    const char* what;
    juce::String name;
};

inline std::vector<AwkwardPresetName> awkwardPresetNames()
{
    const auto every = juce::String::fromUTF8 ("A & B <1> \"q\" 'a'\ttab\nline\r\x01\x7f \xc3\xa9t\xc3\xa9 \xe2\x82\xac "
                                               "\xef\xbf\xbd\xef\xbf\xbf \xf0\x9f\x8e\xb8;&amp;&#65;");
    return {
        { "every reference kind", every },
        { "nothing but references", juce::String::fromUTF8 ("&<>\"\xc3\xa9\xf0\x9f\x8e\xb8\n") },
        { "no name", {} },
        { "plain", "01 - Default" },
        { "a long one", juce::String::repeatedString (every, 300) },
    };
}

inline std::vector<ManyReferenceState> manyReferenceStates (const std::vector<char>& written)
{
    const auto withName = [&written] (const juce::String& name)
    {
        return bytesOf (stateWithPresetName (written.data(), written.size(), name));
    };

    // What the mixed references read as.
    const std::string mixed = "&&<>\"'\xc3\xa9\xf0\x9f\x8e\xb8\xf0\x9f\x8e\xb8\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\t\n\r text ";
    const auto replacement = juce::String::fromUTF8 ("\xef\xbf\xbd");

    std::vector<ManyReferenceState> states;
    const auto ampersands = withName (juce::String::repeatedString ("&", 400000));
    states.push_back ({ "a preset name of 400,000 &amp; (1.9 MB), as the plug-in writes it", ampersands, ampersands });
    states.push_back ({ "200,000 &#55296;, as the plug-in wrote a name of surrogates",
                        withName (rawText (repeated ("\xed\xa0\x80", 200000))),
                        withName (juce::String::repeatedString (replacement, 200000)) });

    for (const std::size_t megabytes10 : { std::size_t (24), std::size_t (40) })
    {
        std::size_t repeats = 0;
        const auto state = stateWithMixedReferences (written, megabytes10 * 100000, "", repeats);
        const auto name = repeated (mixed, repeats);
        states.push_back ({ megabytes10 == 24 ? "2.4 MB of every reference kind" : "4 MB of every reference kind",
                            state, withName (juce::String::fromUTF8 (name.data(), (int) name.size())) });
    }

    {
        auto text = textOfState (written.data(), written.size());
        std::string names;

        for (int n = 330000; names.size() + text.size() < 4000000; --n)
            names += " z" + std::to_string (n) + "=\"0\"";

        text.insert (text.rfind ("/>"), names);
        states.push_back ({ "4 MB of names", stateOfText (text), {} });
    }

    std::size_t repeats = 0;
    states.push_back ({ "4 MB of them, the last naming nothing",
                        stateWithMixedReferences (written, 4000000, "&nothing;", repeats), {} });
    return states;
}
} // namespace TestSupport
