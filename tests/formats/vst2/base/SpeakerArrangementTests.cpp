// The speaker-arrangement tools: records sized by their channel count,
// speakers copied with their names cut to fit, and no crash on null.

#include "TestEffects.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <string>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
 // Set when building with AddressSanitizer: GCC announces it with __SANITIZE_ADDRESS__, Clang
 // through __has_feature (address_sanitizer).
 #define QUORLIN_TEST_ASAN 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define QUORLIN_TEST_ASAN 1
 #endif
#endif

#if defined(QUORLIN_TEST_ASAN)
constexpr bool allocatorReportsExactSize = true;   // the sanitizer's allocator knows the requested size
#else
// Without the sanitizer, malloc may round a request up, so malloc_usable_size is only checked as a
// lower bound below.
constexpr bool allocatorReportsExactSize = false;
#endif

// Builds a speaker whose fields all differ, so a copy that swaps or skips one fails: azimuth -30
// gives elevation -29, radius -28 and reserved -27. The name is copied up to the field's size with
// no terminator added, so a name as long as the field or longer leaves it unterminated.
VstSpeakerProperties makeSpeaker (float azimuth, const std::string& name, VstInt32 type, char futureFill)
{
    VstSpeakerProperties speaker;
    // Zeroing first is what terminates any shorter name.
    std::memset (&speaker, 0, sizeof (speaker));
    speaker.azimuth = azimuth;
    speaker.elevation = azimuth + 1.0f;
    speaker.radius = azimuth + 2.0f;
    speaker.reserved = azimuth + 3.0f;
    std::memcpy (speaker.name, name.data(), std::min (name.size(), sizeof (speaker.name)));
    speaker.type = type;
    std::memset (speaker.future, futureFill, sizeof (speaker.future));
    return speaker;
}

// Every field but the name must match exactly. The name must equal at most the source's first 63
// characters and end with a terminator at index 63. strnlen keeps an unterminated source from
// being read past 63 bytes, so a 70-character source yields 63 characters.
void expectSameSpeakerWithNameCut (const VstSpeakerProperties& copy, const VstSpeakerProperties& source)
{
    EXPECT_EQ (copy.azimuth, source.azimuth);
    EXPECT_EQ (copy.elevation, source.elevation);
    EXPECT_EQ (copy.radius, source.radius);
    EXPECT_EQ (copy.reserved, source.reserved);
    EXPECT_EQ (std::string (copy.name), std::string (source.name, strnlen (source.name, 63)));
    EXPECT_EQ (copy.name[63], 0);
    EXPECT_EQ (copy.type, source.type);
    EXPECT_EQ (std::memcmp (copy.future, source.future, sizeof (copy.future)), 0);
}

// One pointer is reused for every count, so each allocation must replace the record the previous
// one left.
TEST (Vst2Speakers, AllocationSizesTheRecordByItsChannelsAndZeroesIt)
{
    PlainEffect effect;
    VstSpeakerArrangement* arrangement = nullptr;

    // 0 checks that a record with no speakers is still allocated and non-null.
    for (VstInt32 channels : { 2, 0, 8, 24 })
    {
        SCOPED_TRACE (channels);

        // The previous record is freed on the way (the leak checker would say otherwise).
        ASSERT_TRUE (effect.allocateArrangement (&arrangement, channels));
        ASSERT_NE (arrangement, nullptr);
        EXPECT_EQ (arrangement->numChannels, channels);
        EXPECT_EQ (arrangement->type, 0);

        const auto size = getSpeakerArrangementSize (channels);
        const auto* bytes = reinterpret_cast<const unsigned char*> (arrangement);

        // Starts where sizeof (VstSpeakerArrangement) ends and scans to the computed size. ASSERT
        // stops at the first non-zero byte rather than reporting every one.
        for (size_t i = sizeof (VstSpeakerArrangement); i < size; ++i)
            ASSERT_EQ (bytes[i], 0) << "byte " << i;

        if (allocatorReportsExactSize)
        {
            EXPECT_EQ (malloc_usable_size (arrangement), size);
        }
        else
        {
            EXPECT_GE (malloc_usable_size (arrangement), size);
        }
    }

    EXPECT_TRUE (effect.deallocateArrangement (&arrangement));
    EXPECT_EQ (arrangement, nullptr);
    // Deallocating through a pointer that is already null still succeeds.
    EXPECT_TRUE (effect.deallocateArrangement (&arrangement));
}

TEST (Vst2Speakers, ToolsRefuseWhatTheyCannotUse)
{
    PlainEffect effect;
    VstSpeakerArrangement* arrangement = nullptr;
    ASSERT_TRUE (effect.allocateArrangement (&arrangement, 2));

    // A negative channel count frees the old record and allocates nothing.
    EXPECT_FALSE (effect.allocateArrangement (&arrangement, -1));
    EXPECT_EQ (arrangement, nullptr);

    EXPECT_FALSE (effect.allocateArrangement (nullptr, 2));
    // Unlike the call above with a null record, a null address for the pointer itself is refused.
    EXPECT_FALSE (effect.deallocateArrangement (nullptr));

    VstSpeakerProperties speaker = makeSpeaker (1.0f, "L", 1, 'f');
    const VstSpeakerProperties original = speaker;
    EXPECT_FALSE (effect.copySpeaker (nullptr, &speaker));
    EXPECT_FALSE (effect.copySpeaker (&speaker, nullptr));
    // Refused copies must leave the speaker unchanged byte for byte.
    EXPECT_EQ (std::memcmp (&speaker, &original, sizeof (speaker)), 0);

    ASSERT_TRUE (effect.allocateArrangement (&arrangement, 1));
    VstSpeakerArrangement* const kept = arrangement;
    EXPECT_FALSE (effect.matchArrangement (&arrangement, nullptr));
    // A match with no source fails without freeing or replacing the destination's record.
    EXPECT_EQ (arrangement, kept);

    EXPECT_FALSE (effect.matchArrangement (nullptr, arrangement));
    EXPECT_TRUE (effect.deallocateArrangement (&arrangement));
}

TEST (Vst2Speakers, CopySpeakerCutsTheNameTo63Characters)
{
    PlainEffect effect;

    struct Row { const char* name; std::string sourceName; };
    const Row rows[] = {
        { "short name",             "Left" },
        { "63 characters",          std::string (63, 'a') },
        { "64, unterminated",       std::string (64, 'b') },
        { "empty",                  "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const VstSpeakerProperties source = makeSpeaker (-30.0f, row.sourceName, 7, 'r');
        // The destination starts with 64 'z' bytes in its name and a zero-filled future, so any
        // byte the copy fails to write shows up in the check.
        VstSpeakerProperties copy = makeSpeaker (0.0f, std::string (64, 'z'), 0, 0);
        // copySpeaker takes a non-const source, so it gets a copy and the check compares against
        // the untouched original.
        VstSpeakerProperties sourceCopy = source;

        EXPECT_TRUE (effect.copySpeaker (&copy, &sourceCopy));
        expectSameSpeakerWithNameCut (copy, source);
    }
}

TEST (Vst2Speakers, MatchingATwoChannelArrangementBuildsA232ByteCopy)
{
    PlainEffect effect;
    VstSpeakerArrangement* source = nullptr;
    ASSERT_TRUE (effect.allocateArrangement (&source, 2));
    // Speaker 1's 70-character name fills its name field unterminated, so the copied arrangement
    // must cut it to 63 characters.
    source->type = 1;
    *getSpeaker (source, 0) = makeSpeaker (-30.0f, "Left", 1, 'l');
    *getSpeaker (source, 1) = makeSpeaker (30.0f, std::string (70, 'R'), 2, 'r');

    // The destination's old record, of another size, is replaced.
    VstSpeakerArrangement* copy = nullptr;
    // Five channels, so the match must reallocate rather than reuse this record.
    ASSERT_TRUE (effect.allocateArrangement (&copy, 5));

    ASSERT_TRUE (effect.matchArrangement (&copy, source));
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (copy, source);
    EXPECT_EQ (getSpeakerArrangementSize (copy->numChannels), 232u);

    if (allocatorReportsExactSize)
    {
        // Under the sanitizer the new record must be exactly 232 bytes, not the larger
        // five-channel block it replaced.
        EXPECT_EQ (malloc_usable_size (copy), 232u);
    }

    EXPECT_EQ (copy->type, 1);
    EXPECT_EQ (copy->numChannels, 2);

    for (VstInt32 channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel);
        expectSameSpeakerWithNameCut (*getSpeaker (copy, channel), *getSpeaker (source, channel));
    }

    EXPECT_EQ (std::string (getSpeaker (copy, 1)->name), std::string (63, 'R'));

    effect.deallocateArrangement (&copy);
    effect.deallocateArrangement (&source);
}

// A plug-in that notes the steps of a match and can refuse to copy a speaker.
class StepNotingEffect : public PlainEffect
{
public:
    bool allocateArrangement (VstSpeakerArrangement** a, VstInt32 channels) override
    {
        steps.push_back ("allocate " + std::to_string (channels));
        return PlainEffect::allocateArrangement (a, channels);
    }

    bool deallocateArrangement (VstSpeakerArrangement** a) override
    {
        steps.push_back ("deallocate");
        return PlainEffect::deallocateArrangement (a);
    }

    bool copySpeaker (VstSpeakerProperties* to, VstSpeakerProperties* from) override
    {
        steps.push_back ("copy");
        // The count includes the "copy" just noted and the deallocate and allocate before it. With
        // refuseAtStep 4, the first copy sees 3 steps and proceeds; the second sees 4 and is
        // refused without reaching the base.
        return steps.size() < refuseAtStep && PlainEffect::copySpeaker (to, from);
    }

    std::vector<std::string> steps;
    // 100 is far above the five steps a three-channel match takes, so nothing is refused.
    size_t refuseAtStep = 100;
};

TEST (Vst2Speakers, MatchRunsItsStepsThroughOverridesAndStopsAtTheFirstRefusal)
{
    StepNotingEffect effect;
    VstSpeakerArrangement* source = nullptr;
    // The qualified call bypasses the override, so setting up the source leaves steps empty.
    ASSERT_TRUE (effect.PlainEffect::allocateArrangement (&source, 3));

    VstSpeakerArrangement* copy = nullptr;
    EXPECT_TRUE (effect.matchArrangement (&copy, source));
    // Even with a null destination, the match deallocates first, then allocates for the source's
    // three channels and copies each speaker, all through the virtual overrides.
    EXPECT_EQ (effect.steps, (std::vector<std::string> { "deallocate", "allocate 3", "copy", "copy", "copy" }));

    effect.steps.clear();
    effect.refuseAtStep = 4;
    // The refusal ends the match with false, and the third speaker is never copied.
    EXPECT_FALSE (effect.matchArrangement (&copy, source));
    EXPECT_EQ (effect.steps, (std::vector<std::string> { "deallocate", "allocate 3", "copy", "copy" }));

    effect.PlainEffect::deallocateArrangement (&copy);
    effect.PlainEffect::deallocateArrangement (&source);
}
} // namespace
