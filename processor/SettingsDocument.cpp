#include "SettingsDocument.h"

#include "UnicodeText.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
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

bool isAsciiNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
}

// As the parser reads names; any byte of a multi-byte character counts.
bool isNameChar (char c) noexcept
{
    return (unsigned char) c >= 0x80 || isAsciiNameChar (c);
}

// An attribute as the strict reader read it: its name, its value with the
// quotes around it and, when the value holds references, the value with
// each read.
struct Attribute
{
    Text name;
    Text quotedValue;
    bool referenced = false;
    std::string decoded;   // UTF-8, when referenced
};

bool equalsIgnoringAsciiCase (Text text, const char* lowerCase) noexcept
{
    const auto length = std::strlen (lowerCase);

    if ((size_t) (text.end - text.begin) != length)
        return false;

    for (size_t i = 0; i < length; ++i)
    {
        const char c = text.begin[i];

        if ((c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c) != lowerCase[i])
            return false;
    }

    return true;
}

void appendUtf8 (std::string& text, juce::juce_wchar c)
{
    char bytes[4];
    juce::CharPointer_UTF8 out (bytes);
    out.write (c);
    text.append (bytes, (size_t) (out.getAddress() - bytes));
}

class StrictReader
{
public:
    explicit StrictReader (Text textToRead) : text (textToRead)
    {
        attributes.reserve (64);
    }

    // The root's name, once readEmptyRoot has found it.
    juce::String getTagName() const   { return juce::String::fromUTF8 (tag, (int) tagLength); }

    const std::vector<Attribute>& getAttributes() const noexcept   { return attributes; }

    // True when the root's start tag is well formed, holds no more than
    // maxAttributes attributes, and the element is empty or closed right
    // after it.
    bool readEmptyRoot()
    {
        if (! findStartTag())
            return false;

        for (;;)
        {
            skipSpace();

            if (at ("/>"))
                return true;

            if (at (">"))
            {
                ++p;
                skipSpace();
                return at ("</") && closesTag (p + 2);
            }

            if (attributes.size() == maxAttributes || ! readAttribute())
                return false;
        }
    }

    // The text for the parser: what was read, with each value that holds
    // references left empty. The parser's reading of references takes time
    // that grows with the square of their number (each one is added to the
    // value read so far by measuring it afresh); what it gets here holds
    // none, and the values it leaves empty are set from what this reader
    // made of them.
    std::string getTextToParse() const
    {
        std::string parsed;
        const char* copied = text.begin;

        for (const auto& attribute : attributes)
        {
            if (! attribute.referenced)
                continue;

            parsed.append (copied, attribute.quotedValue.begin);
            parsed += "\"\"";
            copied = attribute.quotedValue.end;
        }

        parsed.append (copied, text.end);
        return parsed;
    }

    // Ours has 52. The parser puts each name into the framework's sorted
    // pool of names, moving every name after it, and a value set by name
    // searches the list: a few hundred thousand names (4 MB) took seconds,
    // and a thousand leaves room for any element of ours.
    static constexpr size_t maxAttributes = 1024;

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

    // name = "value" or name = 'value'. The name is ASCII, as ours are:
    // whether the parser takes other characters in a name, or as blanks
    // around it, depends on the host's locale, and the parser must find
    // exactly these names, so that a value read here is set on its own
    // attribute.
    bool readAttribute()
    {
        if (p == text.end || ! isAsciiNameChar (*p))
            return false;

        Attribute attribute;
        attribute.name.begin = p;

        while (p != text.end && isAsciiNameChar (*p))
            ++p;

        attribute.name.end = p;
        skipSpace();

        if (! at ("="))
            return false;

        ++p;
        skipSpace();

        if (p == text.end || (*p != '"' && *p != '\''))
            return false;

        const char quote = *p;
        attribute.quotedValue.begin = p++;
        const char* copied = p;

        while (p != text.end && *p != quote)
        {
            if (*p != '&')
            {
                ++p;
                continue;
            }

            attribute.referenced = true;
            attribute.decoded.append (copied, p);

            if (! readReference (quote, attribute.decoded))
                return false;

            copied = p;
        }

        if (p == text.end)
            return false;

        if (attribute.referenced)
            attribute.decoded.append (copied, p);

        attribute.quotedValue.end = ++p;
        attributes.push_back (std::move (attribute));
        return true;
    }

    // At '&' inside a value: adds the character it names and moves p past
    // its ';'. The parser reads a reference up to the next ';' wherever that
    // is, past the closing quote included, so only the references a writer
    // of ours produces are taken, each closed before the quote: the five
    // named ones (in any case, as the parser reads them) and a character
    // number, "#" and up to seven decimal digits or "#x" and up to six
    // hexadecimal ones, which is every number the framework's writer stores.
    // Zero names nothing the writer ever stores. A number of no character (a
    // surrogate, a value past U+10FFFF), which the writer stores for text
    // that was not valid UTF-8, reads as U+FFFD.
    bool readReference (char quote, std::string& decoded)
    {
        const char* const name = p + 1;
        const char* semicolon = name;

        while (semicolon != text.end && *semicolon != ';' && *semicolon != quote)
            ++semicolon;

        if (semicolon == text.end || *semicolon != ';')
            return false;

        const Text reference { name, semicolon };
        p = semicolon + 1;

        static constexpr struct { const char* name; char character; } named[] {
            { "amp", '&' }, { "quot", '"' }, { "apos", '\'' }, { "lt", '<' }, { "gt", '>' }
        };

        for (const auto& known : named)
        {
            if (equalsIgnoringAsciiCase (reference, known.name))
            {
                decoded += known.character;
                return true;
            }
        }

        if (*name != '#')
            return false;

        const bool hex = name + 1 != semicolon && (name[1] == 'x' || name[1] == 'X');
        const char* const digits = name + (hex ? 2 : 1);
        const auto numDigits = semicolon - digits;

        if (numDigits == 0 || numDigits > (hex ? 6 : 7))
            return false;

        juce::int64 code = 0;

        for (const char* d = digits; d != semicolon; ++d)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *d)
                                  : (*d >= '0' && *d <= '9' ? *d - '0' : -1);

            if (digit < 0)
                return false;

            code = code * (hex ? 16 : 10) + digit;
        }

        if (code == 0)
            return false;

        const bool surrogate = code >= 0xd800 && code <= 0xdfff;
        appendUtf8 (decoded, code <= 0x10ffff && ! surrogate ? (juce::juce_wchar) code : (juce::juce_wchar) 0xfffd);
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
    const char* tag = nullptr;
    size_t tagLength = 0;
    const char* p = nullptr;
    std::vector<Attribute> attributes;
};

std::string_view viewOf (Text text) noexcept
{
    return { text.begin, (size_t) (text.end - text.begin) };
}

// XML gives each attribute of an element its own name; ours always do.
bool namesDiffer (const std::vector<Attribute>& attributes)
{
    std::vector<std::string_view> names;

    for (const auto& attribute : attributes)
        names.push_back (viewOf (attribute.name));

    std::sort (names.begin(), names.end());
    return std::adjacent_find (names.begin(), names.end()) == names.end();
}

// The strict reader goes first: the parser only ever sees well-formed UTF-8
// up to the zero byte, whose root start tag the strict reader has read to
// its end, references and all, and in which no value holds a reference any
// more. The parser then reads only that start tag, never any content (no
// recursion, nothing to loop on), and must agree on the name and the number
// of attributes for the element to be taken (their names, all ASCII and
// all different, it reads as the strict reader did); the values that held
// references are then set, by name, to what the strict reader made of them.
std::unique_ptr<juce::XmlElement> readWholeEmptyElement (Text text)
{
    if (! UnicodeText::isWellFormed (text.begin, text.end))
        return {};

    StrictReader reader (text);

    if (! reader.readEmptyRoot() || ! namesDiffer (reader.getAttributes()))
        return {};

    const auto parsed = reader.getTextToParse();
    auto outer = juce::XmlDocument (juce::String::fromUTF8 (parsed.data(), (int) parsed.size())).getDocumentElement (true);
    const auto& attributes = reader.getAttributes();

    if (outer == nullptr || outer->getTagName() != reader.getTagName() || outer->getNumAttributes() != (int) attributes.size())
        return {};

    for (const auto& attribute : attributes)
        if (attribute.referenced)
            outer->setAttribute (juce::Identifier (juce::CharPointer_UTF8 (attribute.name.begin), juce::CharPointer_UTF8 (attribute.name.end)),
                                 juce::String::fromUTF8 (attribute.decoded.data(), (int) attribute.decoded.size()));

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
