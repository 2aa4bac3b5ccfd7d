#include "SettingsDocument.h"

#include "UnicodeText.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>
#include <vector>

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
    explicit StrictReader (Text textToRead) noexcept : text (textToRead) {}

    // The root's name, once countAttributesOfEmptyRoot has found it.
    juce::String getTagName() const   { return juce::String::fromUTF8 (tag, (int) tagLength); }

    // The text for the parser: what was read, with each character number of
    // no character (a surrogate, a value past U+10FFFF) naming U+FFFD
    // instead. The framework's writer stores such numbers for text that was
    // not valid UTF-8 (a preset name taken from a file name): they read back
    // as the replacement character, never as bytes that are no text.
    std::string getTextToParse() const
    {
        std::string parsed;
        const char* copied = text.begin;

        for (const auto& reference : referencesToNoCharacter)
        {
            parsed.append (copied, reference.begin);
            parsed += "&#65533;";
            copied = reference.end;
        }

        parsed.append (copied, text.end);
        return parsed;
    }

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

            if (skipPast ("<!--", "-->") || skipPast ("<?", "?>"))
            {
                open = p - 1;
                continue;
            }

            // A document type can declare entities, and the parser skips it
            // by counting brackets: none of ours has one.
            if (at ("<!"))
                return false;

            ++p;
            skipSpace();
            tag = p;

            while (p != text.end && isNameChar (*p))
                ++p;

            tagLength = (size_t) (p - tag);
            return tagLength > 0;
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

        while (p != text.end && *p != quote)
        {
            if (*p == '&' && ! skipReference (quote))
                return false;

            if (*p != quote)
                ++p;
        }

        if (p == text.end)
            return false;

        ++p;
        return true;
    }

    // At '&' inside a value: moves p onto the reference's ';'. The parser
    // reads a reference up to the next ';' wherever that is, past the
    // closing quote included, so only the references a writer of ours
    // produces are taken, each closed before the quote: the five named ones
    // and a character number of a real character.
    bool skipReference (char quote)
    {
        const char* q = p + 1;
        const char* semicolon = q;

        while (semicolon != text.end && *semicolon != ';' && *semicolon != quote)
            ++semicolon;

        if (semicolon == text.end || *semicolon != ';')
            return false;

        const juce::String name { juce::CharPointer_UTF8 (q), juce::CharPointer_UTF8 (semicolon) };
        const auto number = isNamedReference (name) ? CharacterNumber::none : readCharacterNumber (name);

        if (number == CharacterNumber::unreadable)
            return false;

        if (number == CharacterNumber::noCharacter)
            referencesToNoCharacter.push_back ({ p, semicolon + 1 });

        p = semicolon;
        return true;
    }

    static bool isNamedReference (const juce::String& name)
    {
        // The parser matches these ignoring case.
        for (const char* known : { "amp", "quot", "apos", "lt", "gt" })
            if (name.equalsIgnoreCase (known))
                return true;

        return false;
    }

    enum class CharacterNumber { none, character, noCharacter, unreadable };

    // "#" and up to seven decimal digits, or "#x" and up to six hexadecimal
    // ones: every number the framework's writer stores. Zero names nothing
    // the writer ever stores.
    static CharacterNumber readCharacterNumber (const juce::String& name)
    {
        if (! name.startsWithChar ('#'))
            return CharacterNumber::unreadable;

        const bool hex = name[1] == 'x' || name[1] == 'X';
        const auto digits = name.substring (hex ? 2 : 1);
        const int maxDigits = hex ? 6 : 7;

        if (digits.isEmpty() || digits.length() > maxDigits
             || ! digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
            return CharacterNumber::unreadable;

        const auto code = hex ? (juce::int64) digits.getHexValue64() : digits.getLargeIntValue();

        if (code == 0)
            return CharacterNumber::unreadable;

        const bool surrogate = code >= 0xd800 && code <= 0xdfff;
        return code <= 0x10ffff && ! surrogate ? CharacterNumber::character : CharacterNumber::noCharacter;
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
    const char* tag = nullptr;
    size_t tagLength = 0;
    const char* p = nullptr;
    std::vector<Text> referencesToNoCharacter;   // each from its '&' to past its ';'
};

// The strict reader goes first: the parser only ever sees well-formed UTF-8
// up to the zero byte, whose root start tag the strict reader has read to
// its end, references and all, and whose character numbers all name
// characters. The parser then reads only that start tag, never any content
// (no recursion, nothing to loop on), and must agree on the name and the
// number of attributes for the element to be taken.
std::unique_ptr<juce::XmlElement> readWholeEmptyElement (Text text)
{
    if (! UnicodeText::isWellFormed (text.begin, text.end))
        return {};

    StrictReader reader (text);
    const int numAttributes = reader.countAttributesOfEmptyRoot();

    if (numAttributes < 0)
        return {};

    const auto parsed = reader.getTextToParse();
    auto outer = juce::XmlDocument (juce::String::fromUTF8 (parsed.data(), (int) parsed.size())).getDocumentElement (true);

    if (outer == nullptr || outer->getTagName() != reader.getTagName() || outer->getNumAttributes() != numAttributes)
        return {};

    return outer;
}
} // namespace

std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes)
{
    constexpr int headerBytes = 8;

    if (data == nullptr || sizeInBytes <= headerBytes)
        return {};

    constexpr juce::uint32 magic = 0x21324356;

    const auto* bytes = static_cast<const char*> (data);
    const auto textBytes = juce::ByteOrder::littleEndianInt (bytes + 4);

    // A length beyond the data means the blob was cut short.
    if (juce::ByteOrder::littleEndianInt (bytes) != magic || textBytes == 0
         || textBytes > (juce::uint32) (sizeInBytes - headerBytes))
        return {};

    return readWholeEmptyElement (textUpToZero (bytes + headerBytes, (size_t) textBytes));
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
    return readWholeEmptyElement (textUpToZero (utf8, std::strlen (utf8)));
}

} // namespace SettingsDocument
