#pragma once

// A number in fixed-point notation with Precision digits after the point and
// no unit (SpaceAfter 0: nothing follows the number).

#include "AAX_IDisplayDelegate.h"

#include <limits>

template <typename T, acfUInt32 Precision, acfUInt32 SpaceAfter = 0>
class AAX_CNumberDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
    static_assert (SpaceAfter == 0, "only numbers without a following space are provided");

public:
    AAX_CNumberDisplayDelegate* Clone() const override   { return new AAX_CNumberDisplayDelegate (*this); }

    bool ValueToString (T value, AAX_CString* outText) const override
    {
        if (outText == nullptr)
            return false;

        outText->Clear();
        outText->AppendNumber ((double) value, (acfSInt32) Precision);
        return true;
    }

    // Cut to maxChars bytes (none when negative); a cut that leaves the point last drops it too.
    bool ValueToStringOfLength (T value, acfSInt32 maxChars, AAX_CString* outText) const override
    {
        if (! ValueToString (value, outText))
            return false;

        const acfUInt32 limit = maxChars < 0 ? 0u : (acfUInt32) maxChars;

        if (outText->Length() > limit)
            outText->Erase (limit, outText->Length() - limit);

        if (limit != 0 && outText->Length() == limit && (*outText)[limit - 1] == '.')
            outText->Erase (limit - 1, 1);

        return true;
    }

    // The number at the start of the text (leading blanks skipped, anything
    // after it ignored). A number T cannot hold is refused like no number.
    bool StringToValue (const AAX_CString& text, T* outValue) const override
    {
        double read = 0.0;
        const bool found = text.ToDouble (&read)
                        && read <= (double) std::numeric_limits<T>::max()
                        && read >= (double) std::numeric_limits<T>::lowest();

        if (outValue != nullptr)
            *outValue = found ? (T) read : T();

        return found && outValue != nullptr;
    }
};
