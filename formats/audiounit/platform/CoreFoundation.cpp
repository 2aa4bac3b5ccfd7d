/*
 * Provides a small in-process version of the Core Foundation calls this layer uses: reference
 * counting, equality, and string, number, data and mutable dictionary objects. Every object is one
 * calloc block that begins with a CFObjectHeader holding an atomic retain count, a type ID and
 * flags. Strings keep their bytes inline after the header. Numbers keep an integer or a double
 * plus the CFNumberType they came from. Data points at a separate malloc buffer. Dictionaries hold
 * parallel key and value arrays that are searched linearly. CFRelease frees an object through
 * destroy when its count reaches zero, releasing whatever it owns. Allocator and capacity
 * arguments are ignored.
 */
#include "CoreFoundation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

extern "C" {
// Only the addresses of these zero-filled structs matter. CFDictionaryCreateMutable turns a
// non-null callbacks pointer into a retain flag and never reads the callbacks themselves.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks { 0 };
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks { 0 };
}

namespace
{
// Valid because every object made here starts with its header. const is cast away because
// retaining or releasing changes the count even through a const reference.
CFObjectHeader* headerOf (CFTypeRef object) noexcept
{
    return const_cast<CFObjectHeader*> (static_cast<const CFObjectHeader*> (object));
}

// Null, or an object of another type, gives false; the public calls below use this to reject wrong
// arguments without touching them.
bool hasType (CFTypeRef object, UInt32 typeID) noexcept
{
    return object != nullptr && headerOf (object)->typeID == typeID;
}

// Allocates size bytes and starts them with a header holding one reference.
void* createObject (std::size_t size, UInt32 typeID, UInt32 flags) noexcept
{
    // calloc zero-fills the block, so every field after the header (lengths, counts, capacities,
    // pointers) starts at zero or null. The data and dictionary constructors set nothing else and
    // rely on this.
    void* block = std::calloc (1, size);

    if (block != nullptr)
    {
        // Placement new constructs the header, with its atomic count, in the raw block; destroy
        // runs the matching destructor before free.
        auto* header = new (block) CFObjectHeader;
        // Relaxed is enough because no other thread can see the object until this function returns
        // it.
        header->retainCount.store (1, std::memory_order_relaxed);
        header->typeID = typeID;
        header->flags = flags;
        header->reserved = 0;
    }

    return block;
}

const char* stringBytes (const CFStringObject* string) noexcept
{
    // A string's bytes live inside its own block, right after the fixed fields.
    // CFStringCreateWithCString sizes the block as this offset plus the length plus one byte for
    // the NUL.
    return reinterpret_cast<const char*> (string) + offsetof (CFStringObject, bytes);
}

// Accepts only shortest-form UTF-8 for code points up to 0x10FFFF, excluding the surrogates
// D800–DFFF. For example, C0 80 decodes to 0, below the 0x80 minimum for two bytes, and is
// rejected. ED A0 80 decodes to D800 and is rejected too.
bool isWellFormedUtf8 (const unsigned char* text, std::size_t length) noexcept
{
    for (std::size_t i = 0; i < length;)
    {
        const unsigned char lead = text[i];
        std::size_t extra = 0;
        std::uint32_t codePoint = 0;

        // A byte below 0x80 is a whole character. Lead bytes 80–BF and F8–FF match none of the
        // patterns and fail.
        if (lead < 0x80)                { ++i; continue; }
        else if ((lead & 0xE0) == 0xC0) { extra = 1; codePoint = lead & 0x1Fu; }
        else if ((lead & 0xF0) == 0xE0) { extra = 2; codePoint = lead & 0x0Fu; }
        else if ((lead & 0xF8) == 0xF0) { extra = 3; codePoint = lead & 0x07u; }
        else return false;

        // Fewer than extra bytes follow the lead. With length 2, i 0 and a three-byte lead (extra
        // 2), 2 - 0 <= 2 rejects the sequence before anything is read past the end.
        if (length - i <= extra)
            return false;

        for (std::size_t k = 1; k <= extra; ++k)
        {
            if ((text[i + k] & 0xC0) != 0x80)
                return false;

            // Each continuation byte adds its low six bits below the bits gathered so far.
            codePoint = (codePoint << 6) | (text[i + k] & 0x3Fu);
        }

        // Indexed by extra: a two-, three- or four-byte sequence must decode to at least 0x80,
        // 0x800 or 0x10000, or a shorter form would have existed. Index 0 is never used, because
        // ASCII bytes continue above.
        static constexpr std::uint32_t smallestForLength[] = { 0, 0x80, 0x800, 0x10000 };

        if (codePoint < smallestForLength[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;

        i += extra + 1;
    }

    return true;
}

bool isAscii (const char* text, std::size_t length) noexcept
{
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char> (text[i]) >= 0x80)
            return false;

    return true;
}

// Only SInt32 and SInt64 are stored as integers; Float32 and Float64 are stored as doubles.
// isKnownNumberType refuses any other CFNumberType.
bool isIntegerType (SInt64 type) noexcept   { return type == kCFNumberSInt32Type || type == kCFNumberSInt64Type; }
bool isKnownNumberType (SInt64 type) noexcept
{
    return isIntegerType (type) || type == kCFNumberFloat32Type || type == kCFNumberFloat64Type;
}

// The real value converted to an integer of [low, high], and whether that kept it exactly.
template <typename Integer>
bool realToInteger (Float64 real, Integer& out) noexcept
{
    // low is -2^31 for SInt32 and -2^63 for SInt64, both exact doubles, so the range test below
    // does no rounding at its edges.
    constexpr auto low = static_cast<Float64> (std::numeric_limits<Integer>::min());
    constexpr auto highExclusive = -low;   // 2^31 or 2^63, exactly representable

    // The negated form also catches NaN, for which both comparisons are false. Out-of-range values
    // saturate to the type's limit with the sign of real, NaN gives 0, and all of these are
    // reported inexact.
    if (! (real >= low && real < highExclusive))
    {
        out = std::isnan (real) ? 0 : (real < 0 ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max());
        return false;
    }

    // The cast truncates toward zero. So 2.5 becomes 2 and the comparison back reports it inexact,
    // while -3.0 becomes -3 exactly.
    out = static_cast<Integer> (real);
    return static_cast<Float64> (out) == real;
}

// Whether an integer comes back unchanged from its nearest double.
bool integerSurvives (SInt64 integer, Float64 real) noexcept
{
    // real is the integer already converted to double. SInt64 2^53 + 1 rounds to 2^53 and comes
    // back different. The SInt64 maximum rounds to 2^63, which realToInteger rejects as out of
    // range.
    SInt64 back = 0;
    return realToInteger (real, back) && back == integer;
}

Float32 realToFloat (Float64 real) noexcept
{
    // Finite magnitudes above the largest float map to a signed infinity here rather than through
    // the cast, whose result C++ leaves undefined for values it cannot represent. Infinities and
    // NaN go through the cast unchanged.
    if (std::isfinite (real) && std::fabs (real) > static_cast<Float64> (std::numeric_limits<Float32>::max()))
        return real > 0 ? std::numeric_limits<Float32>::infinity() : -std::numeric_limits<Float32>::infinity();

    return static_cast<Float32> (real);
}

bool retainsKeys (const CFDictionaryObject* dictionary) noexcept
{
    return (dictionary->header.flags & kCFObjectFlagRetainsKeys) != 0;
}

bool retainsValues (const CFDictionaryObject* dictionary) noexcept
{
    return (dictionary->header.flags & kCFObjectFlagRetainsValues) != 0;
}

// Retained keys are compared by content with CFEqual. Otherwise only the same pointer matches, so
// two equal strings at different addresses are two different keys.
bool keysMatch (const CFDictionaryObject* dictionary, const void* a, const void* b) noexcept
{
    return retainsKeys (dictionary) ? CFEqual (a, b) : a == b;
}

// The index of key, or count when it is absent.
UInt64 findKey (const CFDictionaryObject* dictionary, const void* key) noexcept
{
    // A linear scan, so each lookup costs time in proportion to the entry count.
    for (UInt64 i = 0; i < dictionary->count; ++i)
        if (keysMatch (dictionary, dictionary->keys[i], key))
            return i;

    // Returning count for an absent key doubles as the append slot: CFDictionarySetValue writes a
    // new entry at exactly that index.
    return dictionary->count;
}

bool reserveEntries (CFDictionaryObject* dictionary, UInt64 wanted) noexcept
{
    if (wanted <= dictionary->capacity)
        return true;

    // Grows to 4 first, then doubles, but never stays below wanted. Capacity 0 asking for 1 gets
    // 4, capacity 4 asking for 5 gets 8, and capacity 0 asking for 10 gets 10.
    UInt64 capacity = dictionary->capacity < 4 ? 4 : dictionary->capacity * 2;

    if (capacity < wanted)
        capacity = wanted;

    // Refuses a capacity whose byte size would overflow size_t in the multiplications below.
    if (capacity > std::numeric_limits<std::size_t>::max() / sizeof (void*))
        return false;

    // The keys pointer is stored back at once, because realloc may have moved the array and freed
    // the old block even if the values step then fails.
    auto* keys = static_cast<const void**> (std::realloc (dictionary->keys, capacity * sizeof (void*)));

    if (keys == nullptr)
        return false;

    dictionary->keys = keys;

    auto* values = static_cast<const void**> (std::realloc (dictionary->values, capacity * sizeof (void*)));

    if (values == nullptr)
        return false;   // the keys array is merely larger than needed; capacity stays

    dictionary->values = values;
    dictionary->capacity = capacity;
    return true;
}

// Frees what the object owns, then the block itself. Data frees its byte buffer; a dictionary
// releases each retained key and value and frees both arrays. Strings and numbers own nothing
// outside their block.
void destroy (CFObjectHeader* header) noexcept
{
    switch (header->typeID)
    {
        case kCFDataObjectTypeID:
            std::free (reinterpret_cast<CFDataObject*> (header)->bytes);
            break;

        case kCFDictionaryObjectTypeID:
        {
            auto* dictionary = reinterpret_cast<CFDictionaryObject*> (header);

            for (UInt64 i = 0; i < dictionary->count; ++i)
            {
                if (retainsKeys (dictionary))
                    CFRelease (dictionary->keys[i]);

                if (retainsValues (dictionary))
                    CFRelease (dictionary->values[i]);
            }

            std::free (dictionary->keys);
            std::free (dictionary->values);
            break;
        }

        default:
            break;
    }

    // Ends the header's lifetime, begun by the placement new in createObject, before the storage
    // is freed.
    header->~CFObjectHeader();
    std::free (header);
}

// Two integers compare exactly; otherwise both sides are compared as doubles. So integer 3 equals
// real 3.0, and a NaN equals nothing.
bool numbersEqual (const CFNumberObject* a, const CFNumberObject* b) noexcept
{
    if (isIntegerType (a->numberType) && isIntegerType (b->numberType))
        return a->value.integer == b->value.integer;

    const auto realOf = [] (const CFNumberObject* n) { return isIntegerType (n->numberType) ? static_cast<Float64> (n->value.integer) : n->value.real; };
    return realOf (a) == realOf (b);
}

// Order does not matter: each key of a is looked up in b by b's own key rule. Values are compared
// with CFEqual only when both dictionaries retain values, and by pointer otherwise.
bool dictionariesEqual (const CFDictionaryObject* a, const CFDictionaryObject* b) noexcept
{
    // CFDictionarySetValue never stores a key twice, so equal counts plus every key of a being
    // found in b mean both hold the same keys.
    if (a->count != b->count)
        return false;

    for (UInt64 i = 0; i < a->count; ++i)
    {
        const auto j = findKey (b, a->keys[i]);

        if (j == b->count)
            return false;

        const bool valuesAreObjects = retainsValues (a) && retainsValues (b);

        if (valuesAreObjects ? ! CFEqual (a->values[i], b->values[j]) : a->values[i] != b->values[j])
            return false;
    }

    return true;
}
} // namespace

extern "C" {

//==============================================================================
CFTypeRef CFRetain (CFTypeRef object)
{
    // Relaxed suffices for an increment, since the caller must already hold a reference and the
    // object cannot reach zero meanwhile.
    if (object != nullptr)
        headerOf (object)->retainCount.fetch_add (1, std::memory_order_relaxed);

    return object;
}

void CFRelease (CFTypeRef object)
{
    if (object == nullptr)
        return;

    auto* header = headerOf (object);

    // fetch_sub returns the count from before the decrement, so 1 means this was the last
    // reference. acq_rel makes the other holders' earlier writes visible to the thread that
    // destroys the object.
    if (header->retainCount.fetch_sub (1, std::memory_order_acq_rel) == 1)
        destroy (header);
}

CFIndex CFGetRetainCount (CFTypeRef object)
{
    return object != nullptr ? headerOf (object)->retainCount.load (std::memory_order_relaxed) : 0;
}

CFTypeID CFGetTypeID (CFTypeRef object)
{
    return object != nullptr ? headerOf (object)->typeID : 0;
}

Boolean CFEqual (CFTypeRef a, CFTypeRef b)
{
    // The same pointer is equal to itself, except that two nulls are unequal. This also makes a
    // NaN number equal to itself when both arguments are that same object.
    if (a == b)
        return a != nullptr;

    // Mismatched types are unequal without looking at their contents, and unknown type IDs fall to
    // the default below.
    if (a == nullptr || b == nullptr || CFGetTypeID (a) != CFGetTypeID (b))
        return false;

    switch (CFGetTypeID (a))
    {
        case kCFStringObjectTypeID:
        {
            const auto* x = static_cast<const CFStringObject*> (a);
            const auto* y = static_cast<const CFStringObject*> (b);
            // Lengths are compared first, so memcmp never reads past the shorter string.
            return x->length == y->length && std::memcmp (stringBytes (x), stringBytes (y), x->length) == 0;
        }

        case kCFNumberObjectTypeID:
            return numbersEqual (static_cast<const CFNumberObject*> (a), static_cast<const CFNumberObject*> (b));

        case kCFDataObjectTypeID:
        {
            const auto* x = static_cast<const CFDataObject*> (a);
            const auto* y = static_cast<const CFDataObject*> (b);
            // An empty data object can have a null bytes pointer (CFDataCreateMutable and a
            // zero-length CFDataCreate leave it null), so memcmp is skipped at length 0.
            return x->length == y->length && (x->length == 0 || std::memcmp (x->bytes, y->bytes, x->length) == 0);
        }

        case kCFDictionaryObjectTypeID:
            return dictionariesEqual (static_cast<const CFDictionaryObject*> (a), static_cast<const CFDictionaryObject*> (b));

        default:
            return false;
    }
}

//==============================================================================
CFTypeID CFStringGetTypeID()   { return kCFStringObjectTypeID; }

CFStringRef CFStringCreateWithCString (CFAllocatorRef, const char* text, CFStringEncoding encoding)
{
    if (text == nullptr)
        return nullptr;

    const auto length = std::strlen (text);

    // ASCII requires every byte to be below 0x80 and UTF-8 requires well-formed UTF-8. Any other
    // encoding gives null, as do null text and a failed allocation.
    const bool representable = encoding == kCFStringEncodingASCII ? isAscii (text, length)
                             : encoding == kCFStringEncodingUTF8 && isWellFormedUtf8 (reinterpret_cast<const unsigned char*> (text), length);

    if (! representable)
        return nullptr;

    // The stored length excludes the NUL, but the copy includes it, so stringBytes always points
    // at a terminated C string.
    auto* string = static_cast<CFStringObject*> (createObject (offsetof (CFStringObject, bytes) + length + 1, kCFStringObjectTypeID, 0));

    if (string != nullptr)
    {
        string->length = length;
        std::memcpy (const_cast<char*> (stringBytes (string)), text, length + 1);
    }

    return string;
}

Boolean CFStringGetCString (CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding)
{
    if (! hasType (string, kCFStringObjectTypeID) || buffer == nullptr || bufferSize <= 0)
        return false;

    const auto* bytes = stringBytes (string);

    // length must be smaller than bufferSize to leave room for the NUL, so a 5-byte string needs a
    // buffer of at least 6. An ASCII request also fails on non-ASCII bytes. On any refusal the
    // buffer is left untouched.
    if (string->length >= static_cast<UInt64> (bufferSize)
        || (encoding != kCFStringEncodingUTF8 && encoding != kCFStringEncodingASCII)
        || (encoding == kCFStringEncodingASCII && ! isAscii (bytes, string->length)))
        return false;

    std::memcpy (buffer, bytes, string->length + 1);
    return true;
}

//==============================================================================
CFTypeID CFNumberGetTypeID()   { return kCFNumberObjectTypeID; }

CFNumberRef CFNumberCreate (CFAllocatorRef, CFNumberType type, const void* value)
{
    if (value == nullptr || ! isKnownNumberType (type))
        return nullptr;

    auto* number = static_cast<CFNumberObject*> (createObject (sizeof (CFNumberObject), kCFNumberObjectTypeID, 0));

    if (number == nullptr)
        return nullptr;

    // The original type is kept so that CFNumberGetValue knows which union member holds the value.
    number->numberType = type;

    // value is read with memcpy at exactly the named type's size, so it need not be aligned for
    // that type.
    switch (type)
    {
        case kCFNumberSInt32Type:  { SInt32 v;  std::memcpy (&v, value, sizeof v); number->value.integer = v; break; }
        case kCFNumberSInt64Type:  { SInt64 v;  std::memcpy (&v, value, sizeof v); number->value.integer = v; break; }
        case kCFNumberFloat32Type: { Float32 v; std::memcpy (&v, value, sizeof v); number->value.real = v; break; }
        // Only Float64 can reach the default, since unknown types were refused above.
        default:                   { Float64 v; std::memcpy (&v, value, sizeof v); number->value.real = v; break; }
    }

    return number;
}

Boolean CFNumberGetValue (CFNumberRef number, CFNumberType type, void* value)
{
    if (! hasType (number, kCFNumberObjectTypeID) || value == nullptr || ! isKnownNumberType (type))
        return false;

    const bool storedInteger = isIntegerType (number->numberType);
    const SInt64 integer = number->value.integer;
    const Float64 real = storedInteger ? static_cast<Float64> (integer) : number->value.real;
    // Whenever the arguments are accepted a converted value is written, and the return value only
    // says whether the conversion was exact. So false can still come with a usable saturated or
    // rounded value.
    bool exact = true;

    switch (type)
    {
        case kCFNumberSInt32Type:
        {
            SInt32 v;

            if (storedInteger)
            {
                // Saturates out-of-range integers: a stored 5000000000 is written as 2147483647
                // and reported inexact.
                exact = integer >= std::numeric_limits<SInt32>::min() && integer <= std::numeric_limits<SInt32>::max();
                v = exact ? static_cast<SInt32> (integer) : (integer < 0 ? std::numeric_limits<SInt32>::min() : std::numeric_limits<SInt32>::max());
            }
            else
            {
                exact = realToInteger (real, v);
            }

            std::memcpy (value, &v, sizeof v);
            break;
        }

        case kCFNumberSInt64Type:
        {
            SInt64 v = integer;

            // A stored integer always fits SInt64; a stored real goes through realToInteger's
            // truncation and saturation.
            if (! storedInteger)
                exact = realToInteger (real, v);

            std::memcpy (value, &v, sizeof v);
            break;
        }

        case kCFNumberFloat32Type:
        {
            const Float32 v = realToFloat (real);
            // Exact only if a stored integer survives the double and the float matches that
            // double. A double 0.1 is written as the nearest float and reported inexact, while NaN
            // counts as exact.
            exact = (! storedInteger || integerSurvives (integer, real)) && (static_cast<Float64> (v) == real || std::isnan (real));
            std::memcpy (value, &v, sizeof v);
            break;
        }

        default:
        {
            // A stored real is returned unchanged. A stored integer is exact only if its double
            // round-trips, so 2^53 + 1 reports false.
            exact = ! storedInteger || integerSurvives (integer, real);
            std::memcpy (value, &real, sizeof real);
            break;
        }
    }

    return exact;
}

//==============================================================================
CFTypeID CFDataGetTypeID()   { return kCFDataObjectTypeID; }

CFMutableDataRef CFDataCreateMutable (CFAllocatorRef, CFIndex)
{
    // The capacity hint is ignored. calloc leaves the object empty with a null byte pointer, and
    // the mutable flag is what lets CFDataAppendBytes grow it.
    return static_cast<CFDataObject*> (createObject (sizeof (CFDataObject), kCFDataObjectTypeID, kCFObjectFlagMutable));
}

CFDataRef CFDataCreate (CFAllocatorRef, const UInt8* bytes, CFIndex length)
{
    // Negative lengths, and missing bytes for a non-empty copy, are refused. A zero length yields
    // an empty object with no buffer.
    if (length < 0 || (length > 0 && bytes == nullptr))
        return nullptr;

    // Created without the mutable flag, so CFDataAppendBytes ignores this object.
    auto* data = static_cast<CFDataObject*> (createObject (sizeof (CFDataObject), kCFDataObjectTypeID, 0));

    if (data != nullptr && length > 0)
    {
        data->bytes = static_cast<UInt8*> (std::malloc (static_cast<std::size_t> (length)));

        if (data->bytes == nullptr)
        {
            // Releasing the half-built object frees it through destroy; its byte pointer is still
            // null, which free accepts.
            CFRelease (data);
            return nullptr;
        }

        std::memcpy (data->bytes, bytes, static_cast<std::size_t> (length));
        data->length = data->capacity = static_cast<UInt64> (length);
    }

    return data;
}

void CFDataAppendBytes (CFMutableDataRef data, const UInt8* bytes, CFIndex length)
{
    // Appends to immutable data, and those with null bytes or a non-positive length, are ignored
    // without any signal.
    if (! hasType (data, kCFDataObjectTypeID) || (data->header.flags & kCFObjectFlagMutable) == 0
        || bytes == nullptr || length <= 0)
        return;

    const auto added = static_cast<UInt64> (length);

    // Refuses an append whose total length would not fit in size_t.
    if (added > std::numeric_limits<std::size_t>::max() - data->length)
        return;

    const UInt64 needed = data->length + added;

    if (needed > data->capacity)
    {
        // Starts at 64 bytes and doubles until needed fits: length 60 in 64 bytes plus 10 more
        // needs 70 and gets 128. Near the top of size_t, doubling would overflow, so capacity
        // jumps straight to needed.
        UInt64 capacity = data->capacity < 64 ? 64 : data->capacity;

        while (capacity < needed)
            capacity = capacity > std::numeric_limits<std::size_t>::max() / 2 ? needed : capacity * 2;

        auto* grown = static_cast<UInt8*> (std::realloc (data->bytes, capacity));

        // If realloc fails, the old buffer is kept and nothing is appended, and the caller is not
        // told.
        if (grown == nullptr)
            return;

        data->bytes = grown;
        data->capacity = capacity;
    }

    std::memcpy (data->bytes + data->length, bytes, added);
    data->length = needed;
}

CFIndex CFDataGetLength (CFDataRef data)
{
    return hasType (data, kCFDataObjectTypeID) ? static_cast<CFIndex> (data->length) : 0;
}

const UInt8* CFDataGetBytePtr (CFDataRef data)
{
    // Empty data also returns null here, not only a wrong-type argument.
    return hasType (data, kCFDataObjectTypeID) ? data->bytes : nullptr;
}

//==============================================================================
CFTypeID CFDictionaryGetTypeID()   { return kCFDictionaryObjectTypeID; }

CFMutableDictionaryRef CFDictionaryCreateMutable (CFAllocatorRef, CFIndex,
                                                  const CFDictionaryKeyCallBacks* keyCallBacks,
                                                  const CFDictionaryValueCallBacks* valueCallBacks)
{
    // Only whether each callbacks pointer is null matters. A non-null pointer makes the dictionary
    // retain and release that side, and for keys also compare them with CFEqual.
    const UInt32 flags = kCFObjectFlagMutable
                       | (keyCallBacks != nullptr ? kCFObjectFlagRetainsKeys : 0)
                       | (valueCallBacks != nullptr ? kCFObjectFlagRetainsValues : 0);
    return static_cast<CFDictionaryObject*> (createObject (sizeof (CFDictionaryObject), kCFDictionaryObjectTypeID, flags));
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy (CFAllocatorRef, CFIndex, CFDictionaryRef dictionary)
{
    if (! hasType (dictionary, kCFDictionaryObjectTypeID))
        return nullptr;

    // The copy keeps the source's retain rules and is always mutable, even if the source is not.
    const UInt32 flags = (dictionary->header.flags & (kCFObjectFlagRetainsKeys | kCFObjectFlagRetainsValues)) | kCFObjectFlagMutable;
    auto* copy = static_cast<CFDictionaryObject*> (createObject (sizeof (CFDictionaryObject), kCFDictionaryObjectTypeID, flags));

    if (copy == nullptr)
        return nullptr;

    // Space for every entry is reserved before copying, so the loop cannot fail halfway. An empty
    // source reserves nothing and leaves null arrays.
    if (! reserveEntries (copy, dictionary->count))
    {
        CFRelease (copy);
        return nullptr;
    }

    for (UInt64 i = 0; i < dictionary->count; ++i)
    {
        // Each retained entry gets one more reference, so the copy and the source release their
        // entries independently.
        copy->keys[i] = retainsKeys (copy) ? CFRetain (dictionary->keys[i]) : dictionary->keys[i];
        copy->values[i] = retainsValues (copy) ? CFRetain (dictionary->values[i]) : dictionary->values[i];
    }

    copy->count = dictionary->count;
    return copy;
}

CFIndex CFDictionaryGetCount (CFDictionaryRef dictionary)
{
    return hasType (dictionary, kCFDictionaryObjectTypeID) ? static_cast<CFIndex> (dictionary->count) : 0;
}

const void* CFDictionaryGetValue (CFDictionaryRef dictionary, const void* key)
{
    if (! hasType (dictionary, kCFDictionaryObjectTypeID) || key == nullptr)
        return nullptr;

    const auto i = findKey (dictionary, key);
    // The value is returned without being retained; it stays valid only while the dictionary still
    // holds it.
    return i < dictionary->count ? dictionary->values[i] : nullptr;
}

void CFDictionaryGetKeysAndValues (CFDictionaryRef dictionary, const void** keys, const void** values)
{
    if (! hasType (dictionary, kCFDictionaryObjectTypeID))
        return;

    // Writes count entries into each non-null array in insertion order, since entries are appended
    // and removal closes the gaps. The arrays must hold CFDictionaryGetCount entries.
    for (UInt64 i = 0; i < dictionary->count; ++i)
    {
        if (keys != nullptr)
            keys[i] = dictionary->keys[i];

        if (values != nullptr)
            values[i] = dictionary->values[i];
    }
}

void CFDictionarySetValue (CFMutableDictionaryRef dictionary, const void* key, const void* value)
{
    // Null keys or values, and immutable or wrong-type dictionaries, are ignored silently.
    if (! hasType (dictionary, kCFDictionaryObjectTypeID) || (dictionary->header.flags & kCFObjectFlagMutable) == 0
        || key == nullptr || value == nullptr)
        return;

    const auto i = findKey (dictionary, key);

    if (i < dictionary->count)
    {
        // Retaining the new value before releasing the old one keeps it alive when both are the
        // same object holding its last reference. The stored key is kept, not replaced by the key
        // passed in.
        if (retainsValues (dictionary))
        {
            CFRetain (value);
            CFRelease (dictionary->values[i]);
        }

        dictionary->values[i] = value;
        return;
    }

    // If growing fails, the new entry is dropped without notice.
    if (! reserveEntries (dictionary, dictionary->count + 1))
        return;

    // i equals count here, so the new pair is appended at the end.
    dictionary->keys[i] = retainsKeys (dictionary) ? CFRetain (key) : key;
    dictionary->values[i] = retainsValues (dictionary) ? CFRetain (value) : value;
    ++dictionary->count;
}

void CFDictionaryRemoveValue (CFMutableDictionaryRef dictionary, const void* key)
{
    if (! hasType (dictionary, kCFDictionaryObjectTypeID) || (dictionary->header.flags & kCFObjectFlagMutable) == 0
        || key == nullptr)
        return;

    const auto i = findKey (dictionary, key);

    if (i == dictionary->count)
        return;

    const void* removedKey = dictionary->keys[i];
    const void* removedValue = dictionary->values[i];
    // The byte size of the entries after i. With count 5 and i 1, three pointers move down one
    // slot in each array, and the remaining entries keep their order.
    const auto after = (dictionary->count - i - 1) * sizeof (void*);

    std::memmove (dictionary->keys + i, dictionary->keys + i + 1, after);
    std::memmove (dictionary->values + i, dictionary->values + i + 1, after);
    --dictionary->count;

    // Released last: the key given may be the one held.
    if (retainsKeys (dictionary))
        CFRelease (removedKey);

    if (retainsValues (dictionary))
        CFRelease (removedValue);
}

} // extern "C"
