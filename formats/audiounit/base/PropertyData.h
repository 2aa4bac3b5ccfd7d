#pragma once

// Property data is raw memory the host owns, of no particular alignment:
// values go in and out of it by copy.

#include <cstring>

template <typename T>
void writePropertyValue (void* outData, const T& value) noexcept
{
    std::memcpy (outData, &value, sizeof (T));
}

template <typename T>
T readPropertyValue (const void* inData) noexcept
{
    T value;
    std::memcpy (&value, inData, sizeof (T));
    return value;
}
