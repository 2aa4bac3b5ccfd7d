/*
 * Helpers on the platform's audio records, plus a processor probe whose result sits in one
 * process-wide atomic. The layout count and the stream-description clear and compare touch only
 * the record they are given. CAVectorUnit_Check writes the cache that CAVectorUnit_GetCached
 * reads, so a read before any probe returns -1.
 */
#include "CoreAudioUtilities.h"

#include "formats/audiounit/platform/AudioUnitConstants.h"
#include "formats/audiounit/platform/DarwinServices.h"

#include <atomic>
#include <bitset>
#include <cstring>

namespace
{
// -1 marks that no probe has run yet. Loads and stores are relaxed because no other data is
// published through this value.
std::atomic<SInt32> vectorUnitKind { -1 };
}

UInt32 CAAudioChannelLayout_NumberChannels (const AudioChannelLayout& layout) noexcept
{
    switch (layout.mChannelLayoutTag)
    {
        case kAudioChannelLayoutTag_UseChannelBitmap:        return (UInt32) std::bitset<32> (layout.mChannelBitmap).count();
        case kAudioChannelLayoutTag_UseChannelDescriptions:  return layout.mNumberChannelDescriptions;
        // Any other tag keeps its channel count in its low 16 bits; a tag of 0x00640002, for
        // example, gives 2.
        default:                                             return layout.mChannelLayoutTag & 0xFFFFu;
    }
}

void CAStreamBasicDescription_Clear (AudioStreamBasicDescription& format) noexcept
{
    std::memset (&format, 0, sizeof (format));
}

bool CAStreamBasicDescription_IsEqual (const AudioStreamBasicDescription& a, const AudioStreamBasicDescription& b,
                                       bool) noexcept
{
    // Only the bytes before mReserved are compared, so the loose flag changes nothing, and two
    // records that differ only in the reserved field compare equal.
    return std::memcmp (&a, &b, offsetof (AudioStreamBasicDescription, mReserved)) == 0;
}

SInt32 CAVectorUnit_Check()
{
    static constexpr struct { const char* key; SInt32 kind; } probes[] = {
        { "hw.optional.avx1_0", 110 },
        { "hw.optional.sse3", 101 },
        { "hw.optional.sse2", 100 },
    };

    SInt32 kind = 0;

    // Probes run from the highest kind down and stop at the first nonzero answer, so a machine
    // that answers the AVX key reports 110 even if it also has SSE3.
    for (const auto& probe : probes)
    {
        SInt32 answer = 0;
        std::size_t length = sizeof (answer);

        // A failed lookup counts the same as an answer of 0, and the next probe is tried.
        if (Platform::sysctlbyname (probe.key, &answer, &length, nullptr, 0) == 0 && answer != 0)
        {
            kind = probe.kind;
            break;
        }
    }

    vectorUnitKind.store (kind, std::memory_order_relaxed);
    return kind;
}

SInt32 CAVectorUnit_GetCached() noexcept
{
    return vectorUnitKind.load (std::memory_order_relaxed);
}
