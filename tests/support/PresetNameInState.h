#pragma once

// Host states with preset names that are not valid Unicode, as the
// processor's writer stored them: a preset whose file name is not valid
// UTF-8 gives such a name, which the framework reads as surrogates or code
// points past U+10FFFF and its XML writer stores as references to them.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <string>
#include <vector>

namespace TestSupport
{
struct OddPresetName
{
    const char* what;
    std::string bytes;      // the name as a file name holds it
    std::string stored;     // how the framework's writer stores it in the state
    std::string repaired;   // the name made valid Unicode, as UTF-8
};

inline const std::vector<OddPresetName>& oddPresetNames()
{
    static const std::vector<OddPresetName> names = {
        { "a surrogate", "Pad \xed\xa0\x80 wide", "Pad &#55296; wide", "Pad \xef\xbf\xbd wide" },
        { "a code point past U+10FFFF", "Lead\xf4\x90\x80\x80", "Lead&#1114112;", "Lead\xef\xbf\xbd" },
        { "the highest the writer stores, beside real characters",
          "\xc3\xa9t\xc3\xa9 \xff\xbf\xbf\xbf \xed\xbf\xbf\xf0\x9f\x8e\xb8", "&#233;t&#233; &#4194303; &#57343;&#127928;",
          "\xc3\xa9t\xc3\xa9 \xef\xbf\xbd \xef\xbf\xbd\xf0\x9f\x8e\xb8" },
    };

    return names;
}

// Text that is not valid UTF-8, kept byte for byte.
inline juce::String rawText (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

// The state with its preset name replaced, written by the same framework
// writer that writes the processor's state.
inline juce::MemoryBlock stateWithPresetName (const void* state, std::size_t size, const juce::String& name)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state, (int) size);

    if (xml == nullptr)
        return {};

    xml->setAttribute ("Preset", name);
    juce::MemoryBlock written;
    juce::AudioProcessor::copyXmlToBinary (*xml, written);
    return written;
}

// The text of a state, as stored.
inline std::string textOfState (const void* state, std::size_t size)
{
    constexpr std::size_t header = 8;
    const auto* bytes = static_cast<const char*> (state);
    return size > header ? std::string (bytes + header, std::strlen (bytes + header)) : std::string();
}

// The preset name a state carries, as UTF-8.
inline std::string presetNameOfState (const void* state, std::size_t size)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state, (int) size);
    return xml != nullptr ? xml->getStringAttribute ("Preset").toStdString() : std::string ("(no state)");
}
} // namespace TestSupport
