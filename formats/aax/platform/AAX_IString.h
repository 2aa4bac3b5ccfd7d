#pragma once

// The text object that crosses the border: the host passes it into the
// effect's operations to receive names and value texts, and the library
// passes its own to host operations that fill text. The order of the table
// below is part of the calling contract.

#include "ACFTypes.h"

class AAX_IString
{
public:
    virtual ~AAX_IString() = default;                              // entries 0 and 1

    virtual acfUInt32 Length() const = 0;                          // bytes, without the terminating zero
    virtual acfUInt32 MaxLength() const = 0;
    virtual const char* Get() const = 0;                           // zero-terminated, valid until the next change
    virtual void Set (const char* text) = 0;
    virtual AAX_IString& operator= (const AAX_IString& other) = 0;   // copies other's Get() text
    virtual AAX_IString& operator= (const char* text) = 0;

protected:
    AAX_IString() = default;
    AAX_IString (const AAX_IString&) = default;
};
