#pragma once

// The library's text: a byte string of any encoding, never interpreted, that
// implements the string interface the host passes across the border.
// Positions and counts are bytes; every operation stays inside the text.

#include "formats/aax/platform/AAX_IString.h"

#include <string>

class AAX_CString : public AAX_IString
{
public:
    AAX_CString() = default;
    AAX_CString (const char* text);   // null gives the empty text
    AAX_CString (const AAX_CString& other) = default;
    AAX_CString (const AAX_IString& other);
    ~AAX_CString() override = default;

    acfUInt32 Length() const override;
    acfUInt32 MaxLength() const override;   // 0xFFFFFFFE
    const char* Get() const override;
    void Set (const char* text) override;
    AAX_IString& operator= (const AAX_IString& other) override;
    AAX_IString& operator= (const char* text) override;
    AAX_CString& operator= (const AAX_CString& other);

    void Clear();

    // Removes up to count bytes from position on; a position at or past the end removes nothing.
    AAX_CString& Erase (acfUInt32 position, acfUInt32 count);

    const char* CString() const noexcept   { return text.c_str(); }
    const std::string& StdString() const noexcept   { return text; }

    // Appends the number in fixed-point notation with precision digits after
    // the point, as the classic-locale standard streams write it.
    AAX_CString& AppendNumber (double number, acfSInt32 precision);

    // Reads a number from the start of the text as standard stream extraction
    // does (leading white space skipped, anything after the number ignored).
    // Without one: 0.0 and false.
    bool ToDouble (double* outValue) const;

    // Sets out to up to count bytes from position on; a position past the end gives the empty text.
    void SubString (acfUInt32 position, acfUInt32 count, AAX_IString* outText) const;

    // Compares the bytes up to the first zero of each.
    bool operator== (const AAX_CString& other) const;
    bool operator!= (const AAX_CString& other) const   { return ! (*this == other); }

    // The byte at index, which must be below Length(); throws std::out_of_range otherwise.
    char& operator[] (acfUInt32 index);
    const char& operator[] (acfUInt32 index) const;

private:
    std::string text;
};
