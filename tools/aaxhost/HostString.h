#pragma once

// The host's own text object: what a host hands the library to receive
// names, identifiers and value texts through the string interface.

#include "formats/aax/platform/AAX_IString.h"

#include <string>

class HostString final : public AAX_IString
{
public:
    HostString() = default;
    explicit HostString (const char* textToUse) { Set (textToUse); }

    acfUInt32 Length() const override   { return (acfUInt32) text.size(); }
    acfUInt32 MaxLength() const override   { return 0xFFFFFFFEu; }
    const char* Get() const override    { return text.c_str(); }
    void Set (const char* newText) override   { text = newText != nullptr ? newText : ""; }

    AAX_IString& operator= (const AAX_IString& other) override
    {
        if (&other != this)
            Set (other.Get());

        return *this;
    }

    AAX_IString& operator= (const char* newText) override
    {
        Set (newText);
        return *this;
    }

    const std::string& str() const noexcept   { return text; }

private:
    std::string text;
};
