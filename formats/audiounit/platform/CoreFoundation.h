#pragma once

// The part of Core Foundation that the AudioUnit layer and its hosts use:
// reference-counted strings, numbers, data and dictionaries under their
// platform names. The objects' layout is fixed in AudioUnitABI.h, so a host
// that links its own copy of these functions shares objects with the
// plug-in freely in both directions.
//
// Unlike the platform, every function accepts null and objects of the wrong
// type and then answers null, 0 or false (or does nothing), since these
// objects arrive from outside. Out of memory leaves an object as it was and
// makes a create function answer null. Any thread; a mutable object must not
// be changed on two threads at once.

#include "AudioUnitABI.h"

constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;   // the C library's heap is the only allocator

constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;

constexpr CFNumberType kCFNumberSInt32Type = 3;
constexpr CFNumberType kCFNumberSInt64Type = 4;
constexpr CFNumberType kCFNumberFloat32Type = 5;
constexpr CFNumberType kCFNumberFloat64Type = 6;

// Dictionaries use the CFType semantics (entries retained, keys compared
// with CFEqual) for whatever callbacks are given; with null key callbacks the
// keys are neither retained nor looked into, and compared by address; with
// null value callbacks the values are not retained.
struct CFDictionaryKeyCallBacks { CFIndex version; };
struct CFDictionaryValueCallBacks { CFIndex version; };

extern "C" {

extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

CFTypeRef CFRetain (CFTypeRef object);
void CFRelease (CFTypeRef object);
CFIndex CFGetRetainCount (CFTypeRef object);
CFTypeID CFGetTypeID (CFTypeRef object);
Boolean CFEqual (CFTypeRef a, CFTypeRef b);

CFTypeID CFStringGetTypeID();
// ASCII text must hold only 7-bit bytes, UTF-8 text must be well formed; else null.
CFStringRef CFStringCreateWithCString (CFAllocatorRef allocator, const char* text, CFStringEncoding encoding);
// Copies the text and a zero byte; false when it does not fit or cannot be given in that encoding.
Boolean CFStringGetCString (CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);

CFTypeID CFNumberGetTypeID();
CFNumberRef CFNumberCreate (CFAllocatorRef allocator, CFNumberType type, const void* value);
// Converts to the type asked for; false when the conversion loses the value.
Boolean CFNumberGetValue (CFNumberRef number, CFNumberType type, void* value);

CFTypeID CFDataGetTypeID();
CFDataRef CFDataCreate (CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
CFMutableDataRef CFDataCreateMutable (CFAllocatorRef allocator, CFIndex capacity);
void CFDataAppendBytes (CFMutableDataRef data, const UInt8* bytes, CFIndex length);
CFIndex CFDataGetLength (CFDataRef data);
const UInt8* CFDataGetBytePtr (CFDataRef data);

CFTypeID CFDictionaryGetTypeID();
CFMutableDictionaryRef CFDictionaryCreateMutable (CFAllocatorRef allocator, CFIndex capacity,
                                                  const CFDictionaryKeyCallBacks* keyCallBacks,
                                                  const CFDictionaryValueCallBacks* valueCallBacks);
CFMutableDictionaryRef CFDictionaryCreateMutableCopy (CFAllocatorRef allocator, CFIndex capacity,
                                                      CFDictionaryRef dictionary);
CFIndex CFDictionaryGetCount (CFDictionaryRef dictionary);
const void* CFDictionaryGetValue (CFDictionaryRef dictionary, const void* key);
// Entries in the order they were added; either array may be null.
void CFDictionaryGetKeysAndValues (CFDictionaryRef dictionary, const void** keys, const void** values);
void CFDictionarySetValue (CFMutableDictionaryRef dictionary, const void* key, const void* value);
void CFDictionaryRemoveValue (CFMutableDictionaryRef dictionary, const void* key);

} // extern "C"
