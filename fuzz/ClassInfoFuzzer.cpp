// Class-info dictionaries built from the input, given to the AudioUnit glue
// as a host gives them back: keys the state knows and others, values of
// every type, parameter blobs of whole, cut and odd records, processor
// states whole, cut or changed, and nested element names. Never a crash,
// and a dictionary that is refused changes nothing the unit saves.
//
// Every input meets a unit as new: a refused dictionary leaves it so (the
// input checks that), and a unit that took one is replaced by a new one.
//
// The check compares what the unit's state is made of rather than the state
// itself: writing the whole state cost more than the rest of an input. The
// saved state is the base's dictionary, whose global parameters are copied
// from the processor, plus the processor's state blob, which holds nothing
// but its parameters and editor settings; so the base's own dictionary and
// those values, read directly, change whenever the saved state can. Only
// when they moved is the whole state saved and compared, and that decides.

#include "FuzzSupport.h"
#include "ProcessorSnapshot.h"

#include "formats/audiounit/base/AUEntryStatus.h"
#include "formats/audiounit/glue/JuceAU.h"
#include "formats/audiounit/platform/CoreFoundation.h"
#include "processor/QuorlinAudioProcessor.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr const char* knownKeys[] = { "version", "type", "subtype", "manufacturer", "data", "name", "render-quality",
                                      "cpu-load", "element-name", "part", "jucePluginState" };

std::unique_ptr<JuceAU> makeUnit()
{
    getFuzzHome();
    static int handle = 0;
    auto unit = std::make_unique<JuceAU> (reinterpret_cast<AudioComponentInstance> (&handle), std::make_unique<QuorlinAudioProcessor>());
    unit->PostConstructor();
    return unit;
}

CFTypeRef saveState (JuceAU& unit);

const QuorlinAudioProcessor& processorOf (const JuceAU& unit)
{
    return static_cast<const QuorlinAudioProcessor&> (unit.getProcessor());
}

CFTypeRef saveBaseState (JuceAU& unit);

// The unit every input goes to, and what it saved when new. A refused
// dictionary leaves the unit as it was, which the input checks; one that is
// taken changes the unit, which then makes way for a new one, so that every
// input meets a unit as new and a crash reproduces on its own. Every new
// unit saves the same, so what the first one saved stands for all.
struct UnitAsNew
{
    std::unique_ptr<JuceAU> unit = makeUnit();
    CFTypeRef saved = saveState (*unit);
    CFTypeRef savedByBase = saveBaseState (*unit);
    ProcessorSnapshot processor { processorOf (*unit) };

    void replace()
    {
        static NewObjects<JuceAU> newUnits (makeUnit);
        unit->PreDestructor();
        unit = newUnits.take();
    }

    // True when neither the base's dictionary nor the processor's values
    // differ from the new unit's, and so neither can what the unit saves.
    bool looksUnchanged()
    {
        const CFTypeRef base = saveBaseState (*unit);
        const bool same = CFEqual (base, savedByBase) && ProcessorSnapshot (processorOf (*unit)) == processor;
        CFRelease (base);
        return same;
    }
};

UnitAsNew& getUnitAsNew()
{
    static auto* unit = new UnitAsNew();
    return *unit;
}

// A state as the processor writes it, for the fuzzer to cut and change.
const std::vector<UInt8>& getProcessorState()
{
    static const std::vector<UInt8> state = []
    {
        QuorlinAudioProcessor processor;
        processor.getParameters()[3]->setValue (0.8f);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return std::vector<UInt8> (static_cast<const UInt8*> (block.getData()),
                                   static_cast<const UInt8*> (block.getData()) + block.getSize());
    }();

    return state;
}

// Objects the run owns, released at its end.
struct Objects
{
    std::vector<CFTypeRef> held;

    ~Objects()
    {
        for (auto object : held)
            CFRelease (object);
    }

    CFTypeRef keep (CFTypeRef object)
    {
        if (object != nullptr)
            held.push_back (object);

        return object;
    }

    CFTypeRef string (const std::string& text)
    {
        return keep (CFStringCreateWithCString (kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8));
    }

    CFTypeRef number (SInt32 value)
    {
        return keep (CFNumberCreate (kCFAllocatorDefault, kCFNumberSInt32Type, &value));
    }

    CFTypeRef data (const std::vector<UInt8>& bytes)
    {
        return keep (CFDataCreate (kCFAllocatorDefault, bytes.data(), (CFIndex) bytes.size()));
    }

    CFMutableDictionaryRef dictionary()
    {
        return static_cast<CFMutableDictionaryRef> (const_cast<void*> (
            keep (CFDictionaryCreateMutable (kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks))));
    }
};

// Records of the parameter blob: scope, element, a count and pairs, each
// part of it what the input says, the whole perhaps cut.
std::vector<UInt8> parameterBlob (FuzzedDataProvider& input)
{
    std::vector<UInt8> bytes;
    const auto word = [&bytes] (UInt32 w) { for (int s = 24; s >= 0; s -= 8) bytes.push_back ((UInt8) (w >> s)); };
    const int records = input.ConsumeIntegralInRange (0, 4);

    for (int r = 0; r < records; ++r)
    {
        word (input.ConsumeBool() ? input.ConsumeIntegralInRange<UInt32> (0, 4) : input.ConsumeIntegral<UInt32>());
        word (input.ConsumeIntegralInRange<UInt32> (0, 2));
        const auto pairs = input.ConsumeIntegralInRange<UInt32> (0, 24);
        word (input.ConsumeBool() ? pairs : input.ConsumeIntegral<UInt32>());

        for (UInt32 p = 0; p < pairs; ++p)
        {
            word (input.ConsumeIntegralInRange<UInt32> (0, 21));
            word (input.ConsumeIntegral<UInt32>());
        }
    }

    if (input.ConsumeBool() && ! bytes.empty())
        bytes.resize (input.ConsumeIntegralInRange<size_t> (0, bytes.size() - 1));

    return bytes;
}

std::vector<UInt8> processorState (FuzzedDataProvider& input)
{
    auto state = getProcessorState();

    switch (input.ConsumeIntegralInRange (0, 3))
    {
        case 0:  break;
        case 1:  state.resize (input.ConsumeIntegralInRange<size_t> (0, state.size())); break;
        case 2:
        {
            const auto changes = input.ConsumeIntegralInRange (1, 8);
            for (int i = 0; i < changes; ++i)
                state[input.ConsumeIntegralInRange<size_t> (0, state.size() - 1)] = input.ConsumeIntegral<UInt8>();
            break;
        }
        default: state = input.ConsumeBytes<UInt8> (input.ConsumeIntegralInRange<size_t> (0, 256)); break;
    }

    return state;
}

CFTypeRef value (FuzzedDataProvider& input, Objects& objects, const AudioComponentDescription& description, int depth);

CFTypeRef elementNames (FuzzedDataProvider& input, Objects& objects, const AudioComponentDescription& description, int depth)
{
    auto names = objects.dictionary();
    const int scopes = input.ConsumeIntegralInRange (0, 4);

    for (int s = 0; s < scopes; ++s)
    {
        auto scopeNames = objects.dictionary();
        const int entries = input.ConsumeIntegralInRange (0, 3);

        for (int e = 0; e < entries; ++e)
            CFDictionarySetValue (scopeNames, objects.string (input.ConsumeRandomLengthString (6)),
                                  input.ConsumeBool() ? objects.string (input.ConsumeRandomLengthString (12))
                                                      : value (input, objects, description, depth + 1));

        CFDictionarySetValue (names, objects.string (std::to_string (input.ConsumeIntegralInRange (0, 4))),
                              input.ConsumeBool() ? static_cast<CFTypeRef> (scopeNames) : value (input, objects, description, depth + 1));
    }

    return names;
}

CFTypeRef value (FuzzedDataProvider& input, Objects& objects, const AudioComponentDescription& description, int depth)
{
    switch (input.ConsumeIntegralInRange (0, depth > 2 ? 6 : 8))
    {
        case 0:  return nullptr;
        case 1:  return objects.number (input.ConsumeIntegral<SInt32>());
        case 2:  return objects.number (input.PickValueInArray ({ 0, 1, (SInt32) description.componentSubType,
                                                                  (SInt32) description.componentManufacturer }));
        case 3:
        {
            const double real = input.ConsumeFloatingPoint<double>();
            return objects.keep (CFNumberCreate (kCFAllocatorDefault, kCFNumberFloat64Type, &real));
        }
        case 4:  return objects.string (input.ConsumeRandomLengthString (24));
        case 5:  return objects.data (parameterBlob (input));
        case 6:  return objects.data (processorState (input));
        case 7:  return elementNames (input, objects, description, depth);
        default: return objects.data (input.ConsumeBytes<UInt8> (input.ConsumeIntegralInRange<size_t> (0, 64)));
    }
}

CFTypeRef saveState (JuceAU& unit)
{
    CFPropertyListRef saved = nullptr;

    if (AUCallReturningStatus ([&] { return unit.SaveState (&saved); }) != noErr || saved == nullptr)
        std::abort();

    return saved;
}

// The base's part of the saved state. The unit copies the processor's
// values into the base's global parameters before saving; so does this, so
// that they are compared as the unit would save them.
CFTypeRef saveBaseState (JuceAU& unit)
{
    auto& globals = *unit.Globals().GetElement (0);
    const auto& parameters = unit.getProcessor().getParameters();

    for (int i = 0; i < parameters.size(); ++i)
        globals.SetParameter ((AudioUnitParameterID) i, parameters.getUnchecked (i)->getValue());

    CFPropertyListRef saved = nullptr;

    if (AUCallReturningStatus ([&] { return unit.MusicDeviceBase::SaveState (&saved); }) != noErr || saved == nullptr)
        std::abort();

    return saved;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& asNew = getUnitAsNew();
    auto& unit = *asNew.unit;
    FuzzedDataProvider input (data, size);
    Objects objects;
    const auto description = unit.GetComponentDescription();

    // Most dictionaries start as the unit's own, so that the checks past the
    // identity are reached; some start empty.
    const CFTypeRef before = asNew.saved;
    auto dictionary = input.ConsumeBool()
                          ? static_cast<CFMutableDictionaryRef> (const_cast<void*> (objects.keep (
                                CFDictionaryCreateMutableCopy (kCFAllocatorDefault, 0, static_cast<CFDictionaryRef> (before)))))
                          : objects.dictionary();

    const int changes = input.ConsumeIntegralInRange (0, 8);

    for (int i = 0; i < changes; ++i)
    {
        const CFTypeRef key = input.ConsumeIntegralInRange (0, 15) < 14
                                  ? objects.string (input.PickValueInArray (knownKeys))
                                  : objects.string (input.ConsumeRandomLengthString (16));
        const CFTypeRef given = value (input, objects, description, 0);

        if (given == nullptr)
            CFDictionaryRemoveValue (dictionary, key);
        else
            CFDictionarySetValue (dictionary, key, given);
    }

    const CFPropertyListRef given = input.ConsumeIntegralInRange (0, 31) == 0 ? objects.string ("not a dictionary") : dictionary;
    const auto status = AUCallReturningStatus ([&]
    {
        return unit.DispatchSetProperty (kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &given, sizeof (given));
    });

    // Refused means untouched. A unit whose parts moved without changing
    // what it saves is replaced all the same, so that the cheap look holds
    // for the next input.
    if (status != noErr)
    {
        const bool looksUnchanged = asNew.looksUnchanged();

        if (! looksUnchanged || isCheckingFixedStart())
        {
            if (! CFEqual (objects.keep (saveState (unit)), before))
                std::abort();
        }

        if (! looksUnchanged)
            asNew.replace();
    }
    else
    {
        asNew.replace();
    }

    forgetPooledStrings();
    return 0;
}
