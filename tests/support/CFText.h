#pragma once

#include "formats/audiounit/platform/CoreFoundation.h"

#include <string>

namespace TestSupport
{
// The UTF-8 text of a Core Foundation string, for comparing in a test;
// "(none)" when the string has no text to give (none at all, or too long).
inline std::string textOf (CFStringRef string)
{
    char text[256] = {};
    return CFStringGetCString (string, text, sizeof (text), kCFStringEncodingUTF8) ? text : "(none)";
}
} // namespace TestSupport
