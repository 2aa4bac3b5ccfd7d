#pragma once

// Turns a parameter's real value into text for the host and the host's text
// back into a value. Parameters clone the delegate they are given.

#include "AAX_CString.h"

class AAX_IDisplayDelegateBase
{
public:
    virtual ~AAX_IDisplayDelegateBase() = default;

protected:
    // Clone copies the concrete object, and with it this part.
    AAX_IDisplayDelegateBase() = default;
    AAX_IDisplayDelegateBase (const AAX_IDisplayDelegateBase&) = default;
    AAX_IDisplayDelegateBase& operator= (const AAX_IDisplayDelegateBase&) = default;
};

template <typename T>
class AAX_IDisplayDelegate : public AAX_IDisplayDelegateBase
{
public:
    virtual AAX_IDisplayDelegate* Clone() const = 0;
    virtual bool ValueToString (T value, AAX_CString* outText) const = 0;
    virtual bool ValueToStringOfLength (T value, acfSInt32 maxChars, AAX_CString* outText) const = 0;
    virtual bool StringToValue (const AAX_CString& text, T* outValue) const = 0;
};
