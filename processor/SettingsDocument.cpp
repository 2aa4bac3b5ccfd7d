#include "SettingsDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace SettingsDocument
{

namespace
{
struct Text
{
    const char* begin;
    const char* end;   // the first zero byte, or the end of the data
};

// The parser stops at a zero byte, so that is where the text ends.
Text textUpToZero (const char* data, size_t size) noexcept
{
    const auto* zero = static_cast<const char*> (std::memchr (data, 0, size));
    return { data, zero != nullptr ? zero : data + size };
}

bool isShallow (Text text) noexcept
{
    int markup = 0;

    for (const char* p = text.begin; p != text.end; ++p)
        if (*p == '<' && ++markup > maxMarkupCount)
            return false;

    return true;
}

bool isSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// As the parser reads names; any byte of a multi-byte character counts.
bool isNameChar (char c) noexcept
{
    const auto u = (unsigned char) c;
    return u >= 0x80 || juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

// The attributes of the root's start tag, counted by a strict reading, or -1
// when the tag is not well formed up to its closing '>' or "/>".
int countStartTagAttributes (Text text, const juce::String& tag) noexcept
{
    const char* const name = tag.toRawUTF8();
    const auto nameLength = std::strlen (name);
    const char* p = nullptr;

    for (const char* open = text.begin; open != text.end && p == nullptr; ++open)
    {
        if (*open != '<')
            continue;

        const char* q = open + 1;

        while (q != text.end && isSpace (*q))
            ++q;

        if ((size_t) (text.end - q) > nameLength && std::memcmp (q, name, nameLength) == 0
             && ! isNameChar (q[nameLength]))
            p = q + nameLength;
    }

    if (p == nullptr)
        return -1;

    const auto skipSpace = [&p, &text]
    {
        while (p != text.end && isSpace (*p))
            ++p;
    };

    for (int count = 0;; ++count)
    {
        skipSpace();

        if (p == text.end)
            return -1;

        if (*p == '>' || (*p == '/' && p + 1 != text.end && p[1] == '>'))
            return count;

        if (! isNameChar (*p))
            return -1;

        while (p != text.end && isNameChar (*p))
            ++p;

        skipSpace();

        if (p == text.end || *p != '=')
            return -1;

        ++p;
        skipSpace();

        if (p == text.end || (*p != '"' && *p != '\''))
            return -1;

        const char quote = *p++;
        p = static_cast<const char*> (std::memchr (p, quote, (size_t) (text.end - p)));

        if (p == nullptr)
            return -1;

        ++p;
    }
}

// The parser keeps the attributes read so far when it meets a start tag cut
// off or broken after them; such a document is refused whole.
std::unique_ptr<juce::XmlElement> wholeOnly (std::unique_ptr<juce::XmlElement> xml, Text text)
{
    if (xml == nullptr || countStartTagAttributes (text, xml->getTagName()) != xml->getNumAttributes())
        return {};

    return xml;
}
} // namespace

std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes)
{
    constexpr int headerBytes = 8;

    if (data == nullptr || sizeInBytes <= headerBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const auto textBytes = juce::ByteOrder::littleEndianInt (bytes + 4);

    // A length beyond the data means the blob was cut short.
    if (textBytes == 0 || textBytes > (juce::uint32) (sizeInBytes - headerBytes))
        return {};

    const auto text = textUpToZero (bytes + headerBytes, (size_t) textBytes);

    if (! isShallow (text))
        return {};

    return wholeOnly (juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes), text);
}

std::unique_ptr<juce::XmlElement> fromFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxFileBytes)
        return {};

    const auto content = file.loadFileAsString();
    const char* utf8 = content.toRawUTF8();
    const auto text = textUpToZero (utf8, std::strlen (utf8));

    if (! isShallow (text))
        return {};

    return wholeOnly (juce::parseXML (content), text);
}

} // namespace SettingsDocument
