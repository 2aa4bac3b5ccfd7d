// The class-info state of AUBase: the dictionary a unit writes, and what a
// dictionary given back applies, whole or not at all.

#include "TestUnit.h"

#include "formats/audiounit/base/CFHolder.h"
#include "formats/audiounit/base/ClassInfoKeys.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A unit that keeps its global parameters by index (four of them) and its
// input's by ID, with render quality and CPU load when asked to answer them.
class StateUnit : public AUBase
{
public:
    // The tests below read GetOutput (1), count two outputs and find one input record in the saved
    // data, so the unit is built with one input and two outputs.
    explicit StateUnit (AudioComponentInstance instance) : AUBase (instance, 1, 2)
    {
        // Global parameters by index are saved with a pair count of 4 and IDs 0 to 3, which is
        // exactly the first record the fresh-unit test expects.
        Globals().GetElement (0)->UseIndexedParameters (4);

        // Each value is 0.125 times one more than the ID: ID 0 gets 0.125 and ID 3 gets 0.5, the
        // four values the expected data holds.
        for (UInt32 id = 0; id < 4; ++id)
            Globals().GetElement (0)->SetParameter (id, 0.125f * (float) (id + 1));
    }

    bool CanScheduleParameters() const override                              { return false; }
    bool IsStreamFormatWritable (AudioUnitScope, AudioUnitElement) override  { return true; }

    // Render quality and CPU load are answered here only while the matching flag is on; otherwise
    // the request goes to AUBase, and the fresh-unit test shows SaveState then writes neither key.
    OSStatus GetProperty (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override
    {
        // Both fields are four bytes; the comma expression copies first and then yields noErr.
        if (id == kAudioUnitProperty_RenderQuality && answersQuality)
            return std::memcpy (data, &quality, 4), noErr;

        if (id == kAudioUnitProperty_CPULoad && answersLoad)
            return std::memcpy (data, &load, 4), noErr;

        return AUBase::GetProperty (id, scope, element, data);
    }

    OSStatus SetProperty (AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                          UInt32 size) override
    {
        // A write with the flag off, or of any size but 4, goes to AUBase; the lenient test shows
        // a restore then leaves quality at its starting 64 and still succeeds.
        if (id == kAudioUnitProperty_RenderQuality && answersQuality && size == 4)
            return std::memcpy (&quality, data, 4), noErr;

        if (id == kAudioUnitProperty_CPULoad && answersLoad && size == 4)
            return std::memcpy (&load, data, 4), noErr;

        return AUBase::SetProperty (id, scope, element, data, size);
    }

    // Off by default, so a plain unit saves no render-quality or cpu-load entry; tests switch them
    // on unit by unit.
    bool answersQuality = false, answersLoad = false;
    // Starting values that the round trip and lenient tests compare against.
    UInt32 quality = 64;
    Float32 load = 0.5f;
};

class OpenedStateUnit : public OpenedUnit<StateUnit>
{
public:
    OpenedStateUnit()
    {
        // SaveState writes type, subtype and manufacturer from this description, and RestoreState
        // checks a dictionary's subtype and manufacturer against it.
        TestHost::instance (handle).description = { fourCC ("aufx"), fourCC ("Qrl2"), fourCC ("TwKx"), 0, 0 };
        // IDs are set as 20 and then 10, yet the saved record lists 10 before 20, which shows the
        // input's parameters are written in ascending ID order.
        unit->GetElement (kAudioUnitScope_Input, 0).SetParameter (20, 0.75f);
        unit->GetElement (kAudioUnitScope_Input, 0).SetParameter (10, 0.25f);
    }
};

using Held = CFHolder<CFTypeRef>;

// The caller owns the returned dictionary and wraps it in Held; on a failed save the EXPECT
// records the failure and the pointer is returned as it stands.
CFTypeRef save (AUBase& unit)
{
    CFPropertyListRef dictionary = nullptr;
    EXPECT_EQ (unit.SaveState (&dictionary), noErr);
    return dictionary;
}

// The caller owns the new string.
CFStringRef makeString (const char* text)
{
    return CFStringCreateWithCString (kCFAllocatorDefault, text, kCFStringEncodingUTF8);
}

// The key string is released on return; the value is borrowed from the dictionary, stays valid
// only while the dictionary does, and is null when the key is missing.
CFTypeRef valueOf (CFTypeRef dictionary, const char* key)
{
    const Held k (makeString (key));
    return CFDictionaryGetValue (static_cast<CFDictionaryRef> (dictionary), k.get());
}

// Callers pass a freshly created value straight in; v holds it for the call as k holds the key,
// while the dictionary keeps its own retain through its callbacks. A null value removes the key
// instead.
void setValue (CFTypeRef dictionary, const char* key, CFTypeRef value)
{
    const Held k (makeString (key)), v (value);
    // Casting away const works only because every dictionary passed here comes from
    // CFDictionaryCreateMutable or CFDictionaryCreateMutableCopy; a dictionary from save is always
    // copied first.
    auto mutableDictionary = const_cast<CFMutableDictionaryRef> (static_cast<CFDictionaryRef> (dictionary));

    if (value != nullptr)
        CFDictionarySetValue (mutableDictionary, k.get(), value);
    else
        CFDictionaryRemoveValue (mutableDictionary, k.get());
}

CFTypeRef number (SInt32 value)
{
    return CFNumberCreate (kCFAllocatorDefault, kCFNumberSInt32Type, &value);
}

// Values are handed over through setValue, so inner dictionaries can be built inline as arguments;
// a null value leaves its key out.
CFTypeRef dictionaryOf (std::initializer_list<std::pair<const char*, CFTypeRef>> entries)
{
    auto dictionary = CFDictionaryCreateMutable (kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                 &kCFTypeDictionaryValueCallBacks);
    for (auto [key, value] : entries)
        setValue (dictionary, key, value);

    return dictionary;
}

// Each word becomes four bytes, most significant first: words ({ 4 }) gives 00 00 00 04. Saved
// data reads as such words: scope, element, pair count, then an ID and the float's bits for each
// pair.
std::vector<UInt8> words (std::initializer_list<UInt32> values)
{
    std::vector<UInt8> bytes;

    for (auto word : values)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back ((UInt8) (word >> shift));

    return bytes;
}

// The float's raw bits, so a value sits in a data record exactly as SaveState writes it.
UInt32 bitsOf (float value)
{
    UInt32 bits;
    std::memcpy (&bits, &value, 4);
    return bits;
}

CFTypeRef data (const std::vector<UInt8>& bytes)
{
    return CFDataCreate (kCFAllocatorDefault, bytes.data(), (CFIndex) bytes.size());
}

// A shallow mutable copy: keys changed on it leave the original untouched, so each case can start
// from the same saved dictionary.
CFTypeRef copyOf (CFTypeRef dictionary)
{
    return CFDictionaryCreateMutableCopy (kCFAllocatorDefault, 0, static_cast<CFDictionaryRef> (dictionary));
}

// Property IDs in the order notifications arrive; each test clears it before adding listeners.
std::vector<AudioUnitPropertyID> heard;

void hear (void*, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement)
{
    heard.push_back (id);
}
} // namespace

//==============================================================================
TEST (AuClassInfo, SavedDictionaryOfAFreshUnit)
{
    OpenedStateUnit unit;
    const Held saved (save (*unit));

    // version, type, subtype, manufacturer, name and data; no optional key is written for a fresh
    // unit.
    EXPECT_EQ (CFDictionaryGetCount (static_cast<CFDictionaryRef> (saved.get())), 6);

    for (auto [key, value] : { std::pair { "version", 0 }, { "type", (SInt32) fourCC ("aufx") },
                               { "subtype", (SInt32) fourCC ("Qrl2") }, { "manufacturer", (SInt32) fourCC ("TwKx") } })
    {
        SInt32 stored = -1;
        EXPECT_TRUE (CFNumberGetValue (static_cast<CFNumberRef> (valueOf (saved.get(), key)), kCFNumberSInt32Type, &stored));
        EXPECT_EQ (stored, value) << key;
    }

    // With no preset chosen, the saved name is the shared untitled string.
    EXPECT_TRUE (CFEqual (valueOf (saved.get(), "name"), GetClassInfoKeys().untitled));

    // The global element by index, the input's by ascending ID, nothing for
    // outputs without parameters.
    const Held expected (data (words ({ 0, 0, 4, 0, bitsOf (0.125f), 1, bitsOf (0.25f), 2, bitsOf (0.375f), 3, bitsOf (0.5f),
                                        1, 0, 2, 10, bitsOf (0.25f), 20, bitsOf (0.75f) })));
    // Worked layout: scope 0 element 0 with 4 pairs, then scope 1 element 0 with 2 pairs, 18 words
    // or 72 bytes in all.
    EXPECT_TRUE (CFEqual (valueOf (saved.get(), "data"), expected.get()));

    // The unit answers neither property and no element has a name, so these keys stay out.
    for (auto absent : { "render-quality", "cpu-load", "element-name", "part" })
        EXPECT_EQ (valueOf (saved.get(), absent), nullptr) << absent;
}

TEST (AuClassInfo, RoundTripCarriesParametersQualityLoadNamesAndPreset)
{
    OpenedStateUnit source, target;

    // Both units must answer: otherwise the source would save no quality or load, and the target
    // would not take them in.
    for (auto* u : { &source, &target })
        (*u)->answersQuality = (*u)->answersLoad = true;

    source->quality = 127;
    source->load = 0.25f;
    // A value other than the constructor's 0.375, so the target shows it came from the dictionary.
    source->Globals().GetElement (0)->SetParameter (2, 0.9f);
    // The temporary Held releases its reference at the end of this statement; the element keeps
    // its own, as the element name test shows SetName retains.
    source->GetOutput (1).SetName (static_cast<CFStringRef> (Held (makeString ("Aux")).get()));
    const Held mine (makeString ("Mine"));
    // Number 4 does not come back: the restored preset below has number -1, and only the name
    // carries over.
    ASSERT_TRUE (source->SetPresetAsCurrent ({ 4, static_cast<CFStringRef> (mine.get()) }));

    const Held saved (save (*source));
    EXPECT_NE (valueOf (saved.get(), "render-quality"), nullptr);
    EXPECT_NE (valueOf (saved.get(), "cpu-load"), nullptr);

    auto names = valueOf (saved.get(), "element-name");
    ASSERT_NE (names, nullptr);
    EXPECT_EQ (CFDictionaryGetCount (static_cast<CFDictionaryRef> (names)), 1);
    const Held aux (makeString ("Aux"));
    // Element names nest by scope and then by element, both as decimal strings: scope 2, the
    // output scope, then element 1.
    EXPECT_TRUE (CFEqual (valueOf (valueOf (names, "2"), "1"), aux.get()));

    heard.clear();
    target->AddPropertyListener (kAudioUnitProperty_PresentPreset, hear, nullptr);
    target->AddPropertyListener (kAudioUnitProperty_RenderQuality, hear, nullptr);
    target->AddPropertyListener (kAudioUnitProperty_CPULoad, hear, nullptr);
    // Restoring notifies the preset first, then render quality, then CPU load.
    ASSERT_EQ (target->RestoreState (saved.get()), noErr);

    EXPECT_EQ (heard, (std::vector<AudioUnitPropertyID> { kAudioUnitProperty_PresentPreset, kAudioUnitProperty_RenderQuality,
                                                          kAudioUnitProperty_CPULoad }));
    EXPECT_EQ (target->quality, 127u);
    EXPECT_EQ (target->load, 0.25f);
    EXPECT_EQ (target->Globals().GetElement (0)->GetParameter (2), 0.9f);
    EXPECT_TRUE (CFEqual (target->GetOutput (1).GetName(), aux.get()));
    EXPECT_EQ (target->GetCurrentPreset().presetNumber, -1);
    EXPECT_TRUE (CFEqual (target->GetCurrentPreset().presetName, mine.get()));

    const Held again (save (*target));
    // Saving the restored target reproduces the source's dictionary, so nothing it holds is lost
    // or changed on the way.
    EXPECT_TRUE (CFEqual (again.get(), saved.get()));
}

TEST (AuClassInfo, WhatADictionaryMayLeaveOutOrCarryBesides)
{
    OpenedStateUnit unit;
    const Held mine (makeString ("Mine"));
    // Number 4 and the name Mine are set so the nameless restore below visibly replaces both.
    ASSERT_TRUE (unit->SetPresetAsCurrent ({ 4, static_cast<CFStringRef> (mine.get()) }));
    const Held saved (save (*unit));

    // No name: the preset becomes number -1, "Untitled".
    const Held nameless (copyOf (saved.get()));
    setValue (nameless.get(), "name", nullptr);
    ASSERT_EQ (unit->RestoreState (nameless.get()), noErr);
    EXPECT_EQ (unit->GetCurrentPreset().presetNumber, -1);
    EXPECT_EQ (unit->GetCurrentPreset().presetName, GetClassInfoKeys().untitled);

    // Another type; records of elements the unit lacks; element names of
    // elements it lacks or keys that are no index; values the unit refuses.
    const Held lenient (copyOf (saved.get()));
    // A different type is accepted, while a different subtype or manufacturer is refused in the
    // next test.
    setValue (lenient.get(), "type", number ((SInt32) fourCC ("aumf")));
    // Two records: scope 1 element 5, which the unit lacks, is skipped; scope 0 element 0 sets ID
    // 3 to 0.0625, as checked below.
    setValue (lenient.get(), "data", data (words ({ 1, 5, 1, 3, bitsOf (0.5f), 0, 0, 1, 3, bitsOf (0.0625f) })));
    // answersQuality is off in this unit, so the value goes to AUBase and quality keeps its 64.
    setValue (lenient.get(), "render-quality", number (1));
    // In scope 2, element 7 does not exist and the key one is no index, so only element 1 is
    // named.
    setValue (lenient.get(), "element-name",
              dictionaryOf ({ { "2", dictionaryOf ({ { "7", makeString ("Seventh") }, { "one", makeString ("One") },
                                                     { "1", makeString ("Second") } }) } }));
    ASSERT_EQ (unit->RestoreState (lenient.get()), noErr);

    EXPECT_EQ (unit->Globals().GetElement (0)->GetParameter (3), 0.0625f);
    EXPECT_FALSE (unit->GetOutput (0).HasName());
    const Held second (makeString ("Second"));
    EXPECT_TRUE (CFEqual (unit->GetOutput (1).GetName(), second.get()));
    // Names for missing elements add no elements: the unit still has two outputs.
    EXPECT_EQ (unit->Outputs().GetNumberOfElements(), 2u);
    EXPECT_EQ (unit->quality, 64u);
}

TEST (AuClassInfo, UntrustedDictionariesChangeNothingUnlessWhollyValid)
{
    OpenedStateUnit unit;
    // The saved dictionary now carries render-quality, so a restore that applied the 5 set below
    // would show in the next save.
    unit->answersQuality = true;
    const Held original (save (*unit));

    // Each case replaces or removes one key of an otherwise valid dictionary and gives the status
    // RestoreState must return.
    struct Case { const char* what; const char* key; CFTypeRef value; OSStatus status; };
    // Among the data cases, the stray byte is a 13th byte after one whole record with no pairs;
    // scope 4 is a scope the unit lacks, though a missing element alone passes; and ID 4 lies past
    // the four indexed parameters, so even the valid pair before it is not applied.
    const Case cases[] = {
        { "a part", "part", number (0), kAudioUnitErr_InvalidPropertyValue },
        { "version 1", "version", number (1), kAudioUnitErr_InvalidPropertyValue },
        { "no version", "version", nullptr, kAudioUnitErr_InvalidPropertyValue },
        { "a version that is text", "version", makeString ("0"), kAudioUnitErr_InvalidPropertyValue },
        { "another subtype", "subtype", number ((SInt32) fourCC ("Qrl3")), kAudioUnitErr_InvalidPropertyValue },
        { "no manufacturer", "manufacturer", nullptr, kAudioUnitErr_InvalidPropertyValue },
        { "another manufacturer", "manufacturer", number (1), kAudioUnitErr_InvalidPropertyValue },
        { "data that is text", "data", makeString ("data"), kAudioUnitErr_InvalidPropertyValue },
        { "data cut inside a header", "data", data (words ({ 0, 0, 4, 0, bitsOf (1.0f) })), kAudioUnitErr_InvalidPropertyValue },
        { "data with a stray byte", "data", data ({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7 }), kAudioUnitErr_InvalidPropertyValue },
        { "data counting more pairs than it holds", "data", data (words ({ 0, 0, 3, 0, bitsOf (1.0f) })), kAudioUnitErr_InvalidPropertyValue },
        { "data of a scope the unit lacks", "data", data (words ({ 0, 0, 1, 0, bitsOf (1.0f), 4, 0, 0 })), kAudioUnitErr_InvalidScope },
        { "data past an indexed element", "data", data (words ({ 0, 0, 2, 0, bitsOf (1.0f), 4, 0 })), kAudioUnitErr_InvalidParameter },
        { "a name that is a number", "name", number (7), kAudioUnitErr_InvalidPropertyValue },
        { "render quality that is text", "render-quality", makeString ("high"), kAudioUnitErr_InvalidPropertyValue },
        { "CPU load that is data", "cpu-load", data ({ 1 }), kAudioUnitErr_InvalidPropertyValue },
        { "element names that are text", "element-name", makeString ("names"), kAudioUnitErr_InvalidPropertyValue },
        { "a scope's names that are text", "element-name", dictionaryOf ({ { "2", makeString ("x") } }), kAudioUnitErr_InvalidPropertyValue },
        { "an element name that is a number", "element-name",
          dictionaryOf ({ { "1", dictionaryOf ({ { "0", number (3) } }) } }), kAudioUnitErr_InvalidPropertyValue },
    };

    for (const auto& c : cases)
    {
        const Held changed (copyOf (original.get()));
        // The name and render quality set here are valid, so if RestoreState applied any part
        // before finding the bad key, the preset name or the quality would differ in the save
        // below.
        setValue (changed.get(), "name", makeString ("After"));
        setValue (changed.get(), "render-quality", number (5));
        setValue (changed.get(), c.key, c.value);

        heard.clear();
        // A listener on the preset catches any change to it, even when the status returned is
        // right.
        unit->AddPropertyListener (kAudioUnitProperty_PresentPreset, hear, nullptr);
        EXPECT_EQ (unit->RestoreState (changed.get()), c.status) << c.what;
        unit->RemovePropertyListener (kAudioUnitProperty_PresentPreset, hear, nullptr, false);

        EXPECT_TRUE (heard.empty()) << c.what;
        const Held after (save (*unit));
        // Equal to the snapshot taken before the loop: each refused dictionary left the unit as it
        // was.
        EXPECT_TRUE (CFEqual (after.get(), original.get())) << c.what;
    }

    const Held text (makeString ("state"));
    EXPECT_EQ (unit->RestoreState (text.get()), kAudioUnitErr_InvalidPropertyValue);
    // A value that is no dictionary, or no value at all, is refused with the same status.
    EXPECT_EQ (unit->RestoreState (nullptr), kAudioUnitErr_InvalidPropertyValue);

    // Oversized: more than the unit would ever write, though every record is whole.
    std::vector<UInt8> huge;
    // One 12-byte record for element 9 of scope 1 with no pairs; the lenient test shows records of
    // missing elements are skipped, so only the size can cause the refusal.
    const auto empty = words ({ 1, 9, 0 });
    // Appends until the data exceeds kMaxClassInfoDataBytes, by at most one record.
    while (huge.size() <= AUBase::kMaxClassInfoDataBytes)
        huge.insert (huge.end(), empty.begin(), empty.end());

    const Held oversized (copyOf (original.get()));
    setValue (oversized.get(), "data", data (huge));
    EXPECT_EQ (unit->RestoreState (oversized.get()), kAudioUnitErr_InvalidPropertyValue);
}
