// The platform layer on its own, in a program that provides none of the
// host's functions: the Core Foundation subset, the Darwin services, and what
// the base does when the component functions cannot be found.

#include "formats/audiounit/base/AUBase.h"
#include "formats/audiounit/base/AUEntryStatus.h"
#include "formats/audiounit/platform/AudioUnitServices.h"
#include "formats/audiounit/platform/CoreFoundation.h"
#include "formats/audiounit/platform/DarwinServices.h"
#include "tests/support/CFText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <thread>
#include <vector>

namespace
{
// The caller owns the returned string and releases it. The result is null when the text cannot be
// made in the given encoding, which the table below relies on.
CFStringRef makeString (const char* text, CFStringEncoding encoding = kCFStringEncodingUTF8)
{
    return CFStringCreateWithCString (kCFAllocatorDefault, text, encoding);
}

using TestSupport::textOf;

// Answers its two overrides with fixed values, no scheduled parameters and every stream format
// writable, so the base can be built and driven with no host behind it.
class BareUnit : public AUBase
{
public:
    explicit BareUnit (AudioComponentInstance instance) : AUBase (instance, 1, 1) {}
    bool CanScheduleParameters() const override { return false; }
    bool IsStreamFormatWritable (AudioUnitScope, AudioUnitElement) override { return true; }
};
} // namespace

//==============================================================================
TEST (AuCoreFoundation, StringsInTheirEncodings)
{
    // `made` says whether makeString should succeed for that text and encoding.
    struct Row { const char* text; CFStringEncoding encoding; bool made; };
    const Row rows[] = {
        { "plain", kCFStringEncodingASCII, true },
        { "", kCFStringEncodingASCII, true },
        { "Gr\xC3\xBC\xC3\x9F" "e", kCFStringEncodingUTF8, true },
        { "Gr\xC3\xBC\xC3\x9F" "e", kCFStringEncodingASCII, false },
        { "\xF0\x9F\x8E\xB8", kCFStringEncodingUTF8, true },
        { "\xC3", kCFStringEncodingUTF8, false },               // cut short
        { "\xC0\xAF", kCFStringEncodingUTF8, false },           // overlong
        { "\xED\xA0\x80", kCFStringEncodingUTF8, false },       // a surrogate
        { "\xF4\x90\x80\x80", kCFStringEncodingUTF8, false },   // past U+10FFFF
        { "plain", 0x0100, false },                             // an encoding the subset does not know
    };

    // For each row, creation must succeed exactly when `made` says so, and a made string must give
    // back the same bytes through textOf.
    for (const auto& row : rows)
    {
        auto string = makeString (row.text, row.encoding);
        EXPECT_EQ (string != nullptr, row.made) << row.text;

        if (string != nullptr)
        {
            EXPECT_EQ (CFGetTypeID (string), CFStringGetTypeID());
            EXPECT_EQ (textOf (string), row.text);
        }

        // Runs for failed rows too, with a null string. This relies on CFRelease ignoring null,
        // which WrongTypesAndNullAreAnsweredSafely checks.
        CFRelease (string);
    }

    auto string = makeString ("caf\xC3\xA9");
    char buffer[8];
    EXPECT_FALSE (CFStringGetCString (string, buffer, 5, kCFStringEncodingUTF8));   // 5 bytes and a zero need 6
    // Six bytes hold the five text bytes and the terminating zero exactly, so this succeeds.
    EXPECT_TRUE (CFStringGetCString (string, buffer, 6, kCFStringEncodingUTF8));
    // There is room here, but the text is not ASCII, so the conversion is refused rather than cut.
    EXPECT_FALSE (CFStringGetCString (string, buffer, sizeof (buffer), kCFStringEncodingASCII));
    // With no buffer there is nowhere to write, so the call fails whatever length is given.
    EXPECT_FALSE (CFStringGetCString (string, nullptr, 8, kCFStringEncodingUTF8));
    CFRelease (string);
}

// Conversion always writes a value, but returns false when that value is not the original one:
// truncated, saturated, infinite or out of range.
TEST (AuCoreFoundation, NumbersConvertAndSayWhenTheyLoseTheValue)
{
    const SInt32 seven = 7;
    const Float32 half = 2.5f;
    const Float64 huge = 1e300, nan = std::numeric_limits<double>::quiet_NaN();
    const SInt64 large = (SInt64) 1 << 40;

    auto fromInt = CFNumberCreate (kCFAllocatorDefault, kCFNumberSInt32Type, &seven);
    auto fromFloat = CFNumberCreate (kCFAllocatorDefault, kCFNumberFloat32Type, &half);
    auto fromHuge = CFNumberCreate (kCFAllocatorDefault, kCFNumberFloat64Type, &huge);
    auto fromNan = CFNumberCreate (kCFAllocatorDefault, kCFNumberFloat64Type, &nan);
    auto fromLarge = CFNumberCreate (kCFAllocatorDefault, kCFNumberSInt64Type, &large);

    SInt32 i32 = 0;
    Float32 f32 = 0;
    SInt64 i64 = 0;

    EXPECT_TRUE (CFNumberGetValue (fromInt, kCFNumberSInt32Type, &i32));
    EXPECT_EQ (i32, 7);
    EXPECT_TRUE (CFNumberGetValue (fromInt, kCFNumberFloat32Type, &f32));
    EXPECT_EQ (f32, 7.0f);
    EXPECT_TRUE (CFNumberGetValue (fromFloat, kCFNumberFloat32Type, &f32));
    EXPECT_EQ (f32, 2.5f);
    // 2.5 has no exact integer, so this reports a loss, yet it still stores the truncated 2, as
    // the next line checks.
    EXPECT_FALSE (CFNumberGetValue (fromFloat, kCFNumberSInt32Type, &i32));
    EXPECT_EQ (i32, 2);
    // 1e300 is far past SInt32, so the stored value saturates at its maximum instead of wrapping.
    EXPECT_FALSE (CFNumberGetValue (fromHuge, kCFNumberSInt32Type, &i32));
    EXPECT_EQ (i32, std::numeric_limits<SInt32>::max());
    // Too large for Float32 as well, so the stored value is infinity, again reported as a loss.
    EXPECT_FALSE (CFNumberGetValue (fromHuge, kCFNumberFloat32Type, &f32));
    EXPECT_TRUE (std::isinf (f32));
    EXPECT_FALSE (CFNumberGetValue (fromNan, kCFNumberSInt64Type, &i64));
    // 2^40 needs more than 32 bits, so it fits only the 64-bit read on the next line.
    EXPECT_FALSE (CFNumberGetValue (fromLarge, kCFNumberSInt32Type, &i32));
    EXPECT_TRUE (CFNumberGetValue (fromLarge, kCFNumberSInt64Type, &i64));
    EXPECT_EQ (i64, large);

    // Type 99 is no known number type, so creation gives null and reading gives false.
    EXPECT_EQ (CFNumberCreate (kCFAllocatorDefault, 99, &seven), nullptr);
    EXPECT_FALSE (CFNumberGetValue (fromInt, 99, &i32));

    const Float64 sevenReal = 7.0;
    auto sameValue = CFNumberCreate (kCFAllocatorDefault, kCFNumberFloat64Type, &sevenReal);
    // Numbers compare by value across types: SInt32 7 equals Float64 7.0, while 7 and 2.5 differ.
    EXPECT_TRUE (CFEqual (fromInt, sameValue));
    EXPECT_FALSE (CFEqual (fromInt, fromFloat));

    for (auto number : { fromInt, fromFloat, fromHuge, fromNan, fromLarge, sameValue })
        CFRelease (number);
}

TEST (AuCoreFoundation, DataGrowsByAppending)
{
    // Starts at capacity 0, so the 300 appends below must grow the storage many times: 300 appends
    // of 3 bytes make 900.
    auto data = CFDataCreateMutable (kCFAllocatorDefault, 0);
    EXPECT_EQ (CFDataGetLength (data), 0);

    std::vector<UInt8> expected;

    for (int i = 0; i < 300; ++i)
    {
        const UInt8 chunk[3] = { (UInt8) i, (UInt8) (i >> 1), 0xAB };
        CFDataAppendBytes (data, chunk, 3);
        expected.insert (expected.end(), chunk, chunk + 3);
    }

    ASSERT_EQ (CFDataGetLength (data), 900);
    EXPECT_EQ (std::memcmp (CFDataGetBytePtr (data), expected.data(), 900), 0);

    auto fixed = CFDataCreate (kCFAllocatorDefault, expected.data(), 10);
    // The cast only gets past the type check. Data made by CFDataCreate is not mutable, so the
    // append is ignored and the length stays 10.
    CFDataAppendBytes (const_cast<CFMutableDataRef> (fixed), expected.data(), 10);   // not mutable: unchanged
    EXPECT_EQ (CFDataGetLength (fixed), 10);
    // A null source with a nonzero length, and a negative length, are both refused with null.
    EXPECT_EQ (CFDataCreate (kCFAllocatorDefault, nullptr, 4), nullptr);
    EXPECT_EQ (CFDataCreate (kCFAllocatorDefault, expected.data(), -1), nullptr);

    CFRelease (data);
    CFRelease (fixed);
}

TEST (AuCoreFoundation, DictionariesRetainTheirEntriesAndFindKeysByValue)
{
    auto dictionary = CFDictionaryCreateMutable (kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                 &kCFTypeDictionaryValueCallBacks);
    auto key = makeString ("version");
    auto sameText = makeString ("version");
    auto other = makeString ("name");
    const SInt32 zero = 0;
    auto value = CFNumberCreate (kCFAllocatorDefault, kCFNumberSInt32Type, &zero);

    CFDictionarySetValue (dictionary, key, value);
    CFDictionarySetValue (dictionary, other, other);
    // The dictionary retains each key and value once: `key` is at 1+1=2, and `other`, which is
    // both key and value of its entry, is at 1+2=3.
    EXPECT_EQ (CFGetRetainCount (key), 2);
    EXPECT_EQ (CFGetRetainCount (value), 2);
    EXPECT_EQ (CFGetRetainCount (other), 3);
    // Lookup compares key contents, not pointers, so a separate string with the same text finds
    // the entry.
    EXPECT_EQ (CFDictionaryGetValue (dictionary, sameText), value);
    EXPECT_EQ (CFDictionaryGetCount (dictionary), 2);

    // Setting an existing key replaces the value and keeps the first key.
    CFDictionarySetValue (dictionary, sameText, other);
    // Replacing the value released the old one back to 1. `sameText` was never retained, because
    // the first key stays.
    EXPECT_EQ (CFGetRetainCount (value), 1);
    EXPECT_EQ (CFGetRetainCount (sameText), 1);
    EXPECT_EQ (CFDictionaryGetValue (dictionary, key), other);

    auto copy = CFDictionaryCreateMutableCopy (kCFAllocatorDefault, 0, dictionary);
    // After the replacement, `other` is one key and two values in each dictionary: 1 of its own
    // plus 3 in the original plus 3 in the copy gives 7.
    EXPECT_EQ (CFGetRetainCount (other), 7);   // its key and its two values
    EXPECT_TRUE (CFEqual (copy, dictionary));

    // Only the copy loses the entry, so the two dictionaries now differ.
    CFDictionaryRemoveValue (copy, key);
    EXPECT_EQ (CFDictionaryGetCount (copy), 1);
    EXPECT_EQ (CFDictionaryGetValue (copy, key), nullptr);
    EXPECT_FALSE (CFEqual (copy, dictionary));

    const void* keys[2] {};
    const void* values[2] {};
    // The test expects the keys back in insertion order: `key` first, then `other`.
    CFDictionaryGetKeysAndValues (dictionary, keys, values);
    EXPECT_EQ (keys[0], key);
    EXPECT_EQ (keys[1], other);

    CFRelease (copy);
    CFRelease (dictionary);
    // With both dictionaries gone, only the test's own references remain.
    EXPECT_EQ (CFGetRetainCount (key), 1);
    EXPECT_EQ (CFGetRetainCount (other), 1);

    for (auto object : { CFTypeRef (key), CFTypeRef (sameText), CFTypeRef (other), CFTypeRef (value) })
        CFRelease (object);
}

TEST (AuCoreFoundation, WrongTypesAndNullAreAnsweredSafely)
{
    auto string = makeString ("text");

    // A string passed where a dictionary, data or number is expected yields the empty answer
    // (null, 0 or false) instead of being read as that type.
    EXPECT_EQ (CFDictionaryGetValue (reinterpret_cast<CFDictionaryRef> (string), string), nullptr);
    EXPECT_EQ (CFDictionaryGetCount (reinterpret_cast<CFDictionaryRef> (string)), 0);
    EXPECT_EQ (CFDataGetLength (reinterpret_cast<CFDataRef> (string)), 0);
    SInt32 number = 0;
    EXPECT_FALSE (CFNumberGetValue (reinterpret_cast<CFNumberRef> (string), kCFNumberSInt32Type, &number));
    EXPECT_EQ (CFGetTypeID (nullptr), 0u);
    // Even two nulls do not compare equal.
    EXPECT_FALSE (CFEqual (nullptr, nullptr));
    CFRelease (nullptr);
    EXPECT_EQ (CFRetain (nullptr), nullptr);

    CFRelease (string);
}

TEST (AuCoreFoundation, ObjectsMadeByAnotherCopyAreReadAndFreedHere)
{
    // What a host's own copy of the subset leaves in memory: the documented
    // layout, from the C library's heap.
    const char text[] = "made elsewhere";
    // Room for the header, the length and the text with its terminator. The atomic count is built
    // in place because malloc does not construct it.
    auto* string = static_cast<CFStringObject*> (std::malloc (offsetof (CFStringObject, bytes) + sizeof (text)));
    new (&string->header.retainCount) std::atomic<SInt32> (1);
    string->header.typeID = kCFStringObjectTypeID;
    string->header.flags = 0;
    string->header.reserved = 0;
    string->length = sizeof (text) - 1;
    std::memcpy (reinterpret_cast<char*> (string) + offsetof (CFStringObject, bytes), text, sizeof (text));

    // calloc leaves every entry field zero, so the dictionary starts empty. Only the header needs
    // setting.
    auto* dictionary = static_cast<CFDictionaryObject*> (std::calloc (1, sizeof (CFDictionaryObject)));
    new (&dictionary->header.retainCount) std::atomic<SInt32> (1);
    dictionary->header.typeID = kCFDictionaryObjectTypeID;
    dictionary->header.flags = kCFObjectFlagMutable | kCFObjectFlagRetainsKeys | kCFObjectFlagRetainsValues;

    auto key = makeString ("made elsewhere");
    // The foreign string is both key and value here, so its count goes from 1 to 3.
    CFDictionarySetValue (dictionary, string, string);
    EXPECT_EQ (CFGetRetainCount (string), 3);
    // A string made by this copy finds the foreign key by its text.
    EXPECT_EQ (CFDictionaryGetValue (dictionary, key), string);
    EXPECT_EQ (textOf (string), "made elsewhere");

    // Releasing the dictionary drops its two references, so the next release is the last one and
    // frees the malloc'd object.
    CFRelease (dictionary);
    CFRelease (string);   // the last reference: freed here, which the sanitizer checks
    CFRelease (key);
}

TEST (AuCoreFoundation, RetainAndReleaseFromManyThreads)
{
    auto string = makeString ("shared");
    std::vector<std::thread> threads;

    // Four threads each do 10000 retain/release pairs. Any lost update would leave the count away
    // from 1.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([string]
        {
            for (int i = 0; i < 10000; ++i)
            {
                CFRetain (string);
                CFRelease (string);
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (CFGetRetainCount (string), 1);
    CFRelease (string);
}

//==============================================================================
TEST (AuDarwinServices, OnceGuardsRunTheirFunctionOnce)
{
    // Static, so the capture-free lambdas can reach them, and the guard starts zeroed. Eight
    // threads race on it, and the function must run once.
    static Platform::dispatch_once_t once;
    static std::atomic<int> runs { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 8; ++t)
        threads.emplace_back ([] { Platform::dispatch_once_f (&once, &runs, [] (void* count) { ++*static_cast<std::atomic<int>*> (count); }); });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (runs.load(), 1);
}

TEST (AuDarwinServices, NoKernelKeysHere)
{
    SInt32 value = 5;
    std::size_t size = sizeof (value);
    errno = 0;
    // The key is not known here. The call fails with ENOENT and leaves the output untouched, so
    // the value stays 5.
    EXPECT_EQ (Platform::sysctlbyname ("hw.optional.sse2", &value, &size, nullptr, 0), -1);
    EXPECT_EQ (errno, ENOENT);
    EXPECT_EQ (value, 5);
}

TEST (AuDarwinServices, FlushToZeroScopeRestoresTheWordExactly)
{
#if defined(__x86_64__) || defined(__i386__)
    // Saves the word, then writes a changed one, so the scope's restore is checked against the
    // changed value and not the starting one.
    const auto original = Platform::readFloatingPointControlWord();
    const auto roundTowardZero = (original & ~0x6000u) | 0x6000u;
    Platform::writeFloatingPointControlWord (roundTowardZero);

    {
        // While the scope lives, it adds the flush-to-zero and denormals-are-zero bits and keeps
        // every other bit.
        const Platform::ScopedFlushToZero scope;
        EXPECT_EQ (Platform::readFloatingPointControlWord(),
                   roundTowardZero | Platform::kFloatingPointFlushToZero | Platform::kFloatingPointDenormalsAreZero);
    }

    EXPECT_EQ (Platform::readFloatingPointControlWord(), roundTowardZero);
    // Puts back the starting word so later tests run with it.
    Platform::writeFloatingPointControlWord (original);
#else
    GTEST_SKIP() << "the control word is x86 only";
#endif
}

//==============================================================================
TEST (AuMissingHostFunctions, DescriptionIsAllZeroAndNothingFails)
{
    // The address of a local int serves as the instance handle.
    int handle = 0;
    auto instance = reinterpret_cast<AudioComponentInstance> (&handle);

    // Each instance kind is tried. The scope sets the kind only while the unit is built.
    for (const auto kind : { ComponentBase::kAudioComponentInstance, ComponentBase::kComponentMgrInstance })
    {
        const ComponentBase::NewInstanceScope scope (kind);
        BareUnit unit (instance);
        const auto description = unit.GetComponentDescription();
        const AudioComponentDescription zero {};
        EXPECT_EQ (std::memcmp (&description, &zero, sizeof (zero)), 0);
    }

    // Without the host's functions, storage reads give null, and a write must return without
    // effect or failure.
    EXPECT_EQ (ComponentBase::GetComponentInstanceStorage (instance), nullptr);
    ComponentBase::SetComponentInstanceStorage (instance, &handle);
}

TEST (AuMissingHostFunctions, AnUpstreamUnitCannotBeReached)
{
    int handle = 0;
    auto instance = reinterpret_cast<AudioComponentInstance> (&handle);
    UInt32 size = 4;
    // A direct property read on the handle reports kAudio_UnimplementedError.
    EXPECT_EQ (Platform::AudioUnitGetProperty (instance, 8, 2, 0, &handle, &size), kAudio_UnimplementedError);

    BareUnit unit (instance);
    // PostConstructor and PreDestructor bracket the connection attempt as a host's lifecycle
    // would. The refused connection leaves input 0 unconnected.
    unit.PostConstructor();
    EXPECT_EQ (unit.SetConnection ({ instance, 0, 0 }), kAudio_UnimplementedError);
    EXPECT_FALSE (unit.GetInput (0).HasConnection());
    unit.PreDestructor();

    // Nor can the host's event listeners be told of a change.
    AudioUnitEvent event {};
    event.mArgument.mParameter.mAudioUnit = instance;
    EXPECT_EQ (Platform::AUEventListenerNotify (nullptr, nullptr, &event), kAudio_UnimplementedError);
}
