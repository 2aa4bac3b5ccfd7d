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

bool isValidUtf8 (Text text) noexcept
{
    return juce::CharPointer_UTF8::isValidString (text.begin, (int) (text.end - text.begin));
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

class StrictReader
{
public:
    StrictReader (Text textToRead, const juce::String& tagName)
        : text (textToRead), tag (tagName.toRawUTF8()), tagLength (std::strlen (tag)) {}

    // The attributes of the root's start tag, or -1 unless the start tag is
    // well formed and the element is empty or closed right after it.
    int countAttributesOfEmptyRoot()
    {
        if (! findStartTag())
            return -1;

        for (int count = 0;; ++count)
        {
            skipSpace();

            if (at ("/>"))
                return count;

            if (at (">"))
            {
                ++p;
                skipSpace();
                return at ("</") && closesTag (p + 2) ? count : -1;
            }

            if (! readAttribute())
                return -1;
        }
    }

private:
    // The first tag that is no comment, declaration or instruction.
    bool findStartTag()
    {
        for (const char* open = text.begin; open != text.end; ++open)
        {
            if (*open != '<')
                continue;

            p = open;

            if (skipPast ("<!--", "-->") || skipPast ("<?", "?>") || skipPast ("<!", ">"))
            {
                open = p - 1;
                continue;
            }

            ++p;
            skipSpace();

            if (startsWithTag (p))
            {
                p += tagLength;
                return true;
            }
        }

        return false;
    }

    bool startsWithTag (const char* q) const
    {
        return (size_t) (text.end - q) > tagLength && std::memcmp (q, tag, tagLength) == 0 && ! isNameChar (q[tagLength]);
    }

    bool closesTag (const char* q) const
    {
        if (! startsWithTag (q))
            return false;

        q += tagLength;

        while (q != text.end && isSpace (*q))
            ++q;

        return q != text.end && *q == '>';
    }

    // name = "value" or name = 'value'
    bool readAttribute()
    {
        if (p == text.end || ! isNameChar (*p))
            return false;

        while (p != text.end && isNameChar (*p))
            ++p;

        skipSpace();

        if (! at ("="))
            return false;

        ++p;
        skipSpace();

        if (p == text.end || (*p != '"' && *p != '\''))
            return false;

        const char quote = *p++;
        p = static_cast<const char*> (std::memchr (p, quote, (size_t) (text.end - p)));

        if (p == nullptr)
            return false;

        ++p;
        return true;
    }

    // At `opening`: moves p past the next `closing` (or to the end).
    bool skipPast (const char* opening, const char* closing)
    {
        if (! at (opening))
            return false;

        p += std::strlen (opening);

        while (p != text.end && ! at (closing))
            ++p;

        if (p != text.end)
            p += std::strlen (closing);

        return true;
    }

    bool at (const char* token) const
    {
        const auto length = std::strlen (token);
        return (size_t) (text.end - p) >= length && std::memcmp (p, token, length) == 0;
    }

    void skipSpace()
    {
        while (p != text.end && isSpace (*p))
            ++p;
    }

    Text text;
    const char* tag;
    size_t tagLength;
    const char* p = nullptr;
};

// Checks the text before the full parse: only the root's start tag is read
// to learn its name, which involves no recursion and no content.
bool isWholeEmptyElement (Text text, const juce::String& textAsString)
{
    const auto outer = juce::XmlDocument (textAsString).getDocumentElement (true);
    return outer != nullptr
        && StrictReader (text, outer->getTagName()).countAttributesOfEmptyRoot() == outer->getNumAttributes();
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

    if (! isValidUtf8 (text)
         || ! isWholeEmptyElement (text, juce::String::fromUTF8 (text.begin, (int) (text.end - text.begin))))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

std::unique_ptr<juce::XmlElement> fromFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxFileBytes)
        return {};

    // Text that is not valid UTF-8 is read as Windows-1252 here, so the
    // parser always gets valid UTF-8; parsing the file directly would hand
    // it the raw bytes.
    const auto content = file.loadFileAsString();
    const char* utf8 = content.toRawUTF8();
    const auto text = textUpToZero (utf8, std::strlen (utf8));

    if (! isWholeEmptyElement (text, content))
        return {};

    return juce::parseXML (content);
}

} // namespace SettingsDocument
