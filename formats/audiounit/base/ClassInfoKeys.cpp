#include "ClassInfoKeys.h"

#include "formats/audiounit/platform/CoreFoundation.h"

#include <initializer_list>
#include <new>

namespace
{
// The keys live as long as the library: a dictionary that holds one retains
// it, so the objects outlive the library's reference where a host keeps
// such a dictionary past unloading the plug-in.
struct LibraryKeys : ClassInfoKeys
{
    explicit LibraryKeys (const ClassInfoKeys& made) : ClassInfoKeys (made) {}

    ~LibraryKeys()
    {
        for (auto key : { untitled, version, type, subtype, manufacturer, data, name, renderQuality, cpuLoad,
                          elementName, part })
            CFRelease (key);
    }
};
} // namespace

const ClassInfoKeys& GetClassInfoKeys()
{
    static const LibraryKeys keys ([]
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
    }());

    return keys;
}
