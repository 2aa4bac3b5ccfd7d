/*
 * Stores the text in one std::string: a null pointer coming in becomes the empty text, and
 * positions past the end are clamped or answered here instead of reaching the standard library.
 */
#include "AAX_CString.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

AAX_CString::AAX_CString (const char* newText)
    : text (newText != nullptr ? newText : "")
{
}

AAX_CString::AAX_CString (const AAX_IString& other)
    : AAX_CString (other.Get())
{
}

acfUInt32 AAX_CString::Length() const
{
    return (acfUInt32) text.size();
}

acfUInt32 AAX_CString::MaxLength() const
{
    return 0xFFFFFFFEu;
}

const char* AAX_CString::Get() const
{
    return text.c_str();
}

void AAX_CString::Set (const char* newText)
{
    text = newText != nullptr ? newText : "";
}

AAX_IString& AAX_CString::operator= (const AAX_IString& other)
{
    // Copy first: other may be this string.
    std::string copy (other.Get() != nullptr ? other.Get() : "");
    text.swap (copy);
    return *this;
}

AAX_IString& AAX_CString::operator= (const char* newText)
{
    Set (newText);
    return *this;
}

AAX_CString& AAX_CString::operator= (const AAX_CString& other)
{
    text = other.text;
    return *this;
}

void AAX_CString::Clear()
{
    text.clear();
}

AAX_CString& AAX_CString::Erase (acfUInt32 position, acfUInt32 count)
{
    // Clamping count keeps the erase inside the text: "abcdef" with Erase (4, 10) removes min (10,
    // 2) = 2 bytes, leaving "abcd".
    if (position < text.size())
        text.erase (position, std::min<std::size_t> (count, text.size() - position));

    return *this;
}

AAX_CString& AAX_CString::AppendNumber (double number, acfSInt32 precision)
{
    std::ostringstream stream;
    // The classic locale fixes the decimal point, so 1.5 at precision 2 appends "1.50" whatever
    // the global locale.
    stream.imbue (std::locale::classic());
    stream << std::fixed << std::setprecision (precision) << number;
    text += stream.str();
    return *this;
}

bool AAX_CString::ToDouble (double* outValue) const
{
    std::istringstream stream (text);
    stream.imbue (std::locale::classic());

    double value = 0.0;

    // "abc" fails here and yields 0.0 and false, while " 2.5dB" yields 2.5 and true.
    if (! (stream >> value))
        value = 0.0;

    if (outValue != nullptr)
        *outValue = value;

    // Ending right after the number sets only eof, not fail, so "2.5" still answers true.
    return ! stream.fail();
}

void AAX_CString::SubString (acfUInt32 position, acfUInt32 count, AAX_IString* outText) const
{
    if (outText == nullptr)
        return;

    // substr throws std::out_of_range for a position past the size, so that case is answered here;
    // a position equal to the size gives the empty text through substr.
    if (position > text.size())
    {
        outText->Set ("");
        return;
    }

    const std::string part = text.substr (position, count);
    outText->Set (part.c_str());
}

bool AAX_CString::operator== (const AAX_CString& other) const
{
    return std::strcmp (text.c_str(), other.text.c_str()) == 0;
}

char& AAX_CString::operator[] (acfUInt32 index)
{
    return text.at (index);
}

const char& AAX_CString::operator[] (acfUInt32 index) const
{
    return text.at (index);
}
