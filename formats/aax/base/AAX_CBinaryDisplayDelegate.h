#pragma once

// Two texts, one for off and one for on, matched byte for byte.

#include "AAX_IDisplayDelegate.h"

template <typename T>
class AAX_CBinaryDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CBinaryDisplayDelegate (const char* falseString, const char* trueString)
        : falseText (falseString), trueText (trueString) {}

    AAX_CBinaryDisplayDelegate* Clone() const override   { return new AAX_CBinaryDisplayDelegate (*this); }

    bool ValueToString (T value, AAX_CString* outText) const override
    {
        if (outText == nullptr)
            return false;

        *outText = value ? trueText : falseText;
        return true;
    }

    // Both texts are short labels: the length limit is the host's to apply.
    bool ValueToStringOfLength (T value, acfSInt32, AAX_CString* outText) const override
    {
        return ValueToString (value, outText);
    }

    // The true text gives true; anything else false, and only the false text counts as read.
    bool StringToValue (const AAX_CString& text, T* outValue) const override
    {
        if (outValue == nullptr)
            return false;

        if (text == trueText)
        {
            *outValue = true;
            return true;
        }

        *outValue = false;
        return text == falseText;
    }

private:
    AAX_CString falseText;
    AAX_CString trueText;
};
