#include "ClassInfoKeys.h"

#include "formats/audiounit/platform/CoreFoundation.h"

#include <new>

const ClassInfoKeys& GetClassInfoKeys()
{
    // Made on the heap and never released: a host may still hold a dictionary
    // with these keys after the plug-in's code has been unloaded.
    static const ClassInfoKeys keys = []
    {
        const auto make = [] (const char* text)
        {
            auto string = CFStringCreateWithCString (kCFAllocatorDefault, text, kCFStringEncodingASCII);

            if (string == nullptr)
                throw std::bad_alloc();

            return string;
        };

        return ClassInfoKeys { make ("Untitled"), make ("version"), make ("type"), make ("subtype"),
                               make ("manufacturer"), make ("data"), make ("name"), make ("render-quality"),
                               make ("cpu-load"), make ("element-name"), make ("part") };
    }();

    return keys;
}
