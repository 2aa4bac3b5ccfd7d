#pragma once

// One coefficient packet: the bytes posted to a field of the processing
// algorithm when the parameters behind it change. Owned by the dispatcher.

#include "formats/aax/platform/ACFTypes.h"

#include <cstring>
#include <vector>

struct AAX_CPacket
{
    explicit AAX_CPacket (AAX_CFieldIndex field) : fieldIndex (field), data (8, 0) {}

    // Size and buffer become the value's; its bytes in the machine's order.
    template <typename Value>
    void Set (const Value& value)
    {
        size = (acfSInt32) sizeof (Value);
        data.resize (sizeof (Value));
        std::memcpy (data.data(), &value, sizeof (Value));
    }

    AAX_CFieldIndex fieldIndex;
    bool dirty = true;    // a new packet is sent at the first dispatch
    acfSInt32 size = 0;
    std::vector<unsigned char> data;
};
