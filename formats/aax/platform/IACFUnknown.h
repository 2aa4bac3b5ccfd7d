#pragma once

// The base of every object the library and the host exchange. Objects are
// reference counted: a successful QueryInterface hands out a pointer that is
// already counted, and its receiver releases it. There is no destructor in
// the table; the last Release deletes the object.

#include "ACFTypes.h"

class IACFUnknown
{
public:
    virtual AAX_Result QueryInterface (const acfIID& interfaceID, void** outInterface) = 0;   // entry 0
    virtual acfUInt32 AddRef() = 0;                                                            // entry 1: the new count
    virtual acfUInt32 Release() = 0;                                                           // entry 2: the new count

protected:
    ~IACFUnknown() = default;
};
