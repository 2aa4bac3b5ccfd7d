#pragma once

#include "formats/aax/base/CACFUnknown.h"

// A library object offering the unknown alone, forwarding its unknown's
// operations as every concrete object does. Tests see its end through
// onDestroyed.
class LibraryObject final : public IACFUnknown, public CACFUnknown
{
public:
    ~LibraryObject() override
    {
        if (onDestroyed != nullptr)
            *onDestroyed = true;
    }

    AAX_Result QueryInterface (const acfIID& id, void** out) override   { return GetOuterUnknown()->QueryInterface (id, out); }
    acfUInt32 AddRef() override                                         { return GetOuterUnknown()->AddRef(); }
    acfUInt32 Release() override                                        { return GetOuterUnknown()->Release(); }

    bool* onDestroyed = nullptr;
};
