// The Core Audio utilities: channel counts of layouts, stream descriptions
// and the format rule of AUBase.

#include "TestUnit.h"

#include "formats/audiounit/base/CoreAudioUtilities.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Builds a 48 kHz, 32-bit, packed float linear-PCM description. A non-interleaved format holds one
// channel per buffer, so a frame takes 4 bytes whatever the channel count. An interleaved frame
// carries every channel, so 2 channels give 8 bytes.
AudioStreamBasicDescription floatFormat (UInt32 channels, bool nonInterleaved)
{
    AudioStreamBasicDescription format {};
    format.mSampleRate = 48000.0;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked
                        | (nonInterleaved ? kAudioFormatFlagIsNonInterleaved : 0);
    format.mBytesPerFrame = format.mBytesPerPacket = nonInterleaved ? 4 : 4 * channels;
    format.mFramesPerPacket = 1;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}
} // namespace

TEST (AuUtilities, ChannelCountOfEachLayoutKind)
{
    // Each row gives a layout's tag, bitmap and description count, and the channel count the
    // layout is expected to report.
    struct Row { AudioChannelLayoutTag tag; AudioChannelBitmap bitmap; UInt32 descriptions; UInt32 channels; };

    // The rows pick the source of the count by the tag's kind. A bitmap tag counts set bits:
    // 0x8000000F has five, and its 9 descriptions are ignored. A descriptions tag takes its count
    // of 6, and its 0xFF bitmap does no harm. Any other tag reads its low 16 bits, so 0x00650002
    // gives 2 despite its 3 descriptions.
    const Row rows[] = {
        { kAudioChannelLayoutTag_UseChannelBitmap,       0x3,        0, 2 },
        { kAudioChannelLayoutTag_UseChannelBitmap,       0x8000000F, 9, 5 },
        { kAudioChannelLayoutTag_UseChannelDescriptions, 0xFF,       6, 6 },
        { 0x00650002,                                    0xFF,       3, 2 },   // a stereo tag: its low 16 bits
        { 0x00640001,                                    0,          0, 1 },
    };

    for (const auto& row : rows)
    {
        AudioChannelLayout layout {};
        layout.mChannelLayoutTag = row.tag;
        layout.mChannelBitmap = row.bitmap;
        layout.mNumberChannelDescriptions = row.descriptions;
        // The tag is printed in hex so that a failure shows which row failed.
        EXPECT_EQ (CAAudioChannelLayout_NumberChannels (layout), row.channels) << std::hex << row.tag;
    }
}

TEST (AuUtilities, DescriptionsCompareEveryFieldButTheReservedOne)
{
    auto a = floatFormat (2, true);
    auto b = a;
    // Only mReserved differs here, and the descriptions still compare equal, so that field takes
    // no part in the comparison.
    b.mReserved = 99;
    EXPECT_TRUE (CAStreamBasicDescription_IsEqual (a, b));

    b.mBitsPerChannel = 24;
    EXPECT_FALSE (CAStreamBasicDescription_IsEqual (a, b));

    b = a;
    // A sample rate that differs by a millionth of a hertz must already count as unequal, so the
    // rates are expected to match exactly.
    b.mSampleRate = 48000.000001;
    EXPECT_FALSE (CAStreamBasicDescription_IsEqual (a, b));

    // Clear must zero every byte, mReserved included, which memcmp checks against a
    // value-initialised description.
    CAStreamBasicDescription_Clear (b);
    const AudioStreamBasicDescription zero {};
    EXPECT_EQ (std::memcmp (&b, &zero, sizeof (b)), 0);
}

TEST (AuUtilities, ValidFormatTakesOnlyNativeFloat)
{
    OpenedUnit<> unit;

    struct Row { const char* what; AudioStreamBasicDescription format; bool valid; };
    // Non-interleaved float is accepted at every channel count tried. Mono interleaved is accepted
    // too, since with one channel its 4-byte frame matches the non-interleaved layout. Stereo
    // interleaved, with its 8-byte frame, is refused.
    std::vector<Row> rows = {
        { "stereo non-interleaved float",  floatFormat (2, true),  true },
        { "mono interleaved float",        floatFormat (1, false), true },
        { "mono non-interleaved float",    floatFormat (1, true),  true },
        { "8 channels non-interleaved",    floatFormat (8, true),  true },
        { "stereo interleaved",            floatFormat (2, false), false },
    };

    // Applies one change to a copy of a format, so each row pushed below differs from the stereo
    // non-interleaved base in one way only. The other fields that change with it are kept
    // consistent.
    auto with = [] (AudioStreamBasicDescription format, auto change) { change (format); return format; };
    const auto stereo = floatFormat (2, true);

    rows.push_back ({ "16-bit",              with (stereo, [] (auto& f) { f.mBitsPerChannel = 16; f.mBytesPerFrame = f.mBytesPerPacket = 2; }), false });
    rows.push_back ({ "integer",             with (stereo, [] (auto& f) { f.mFormatFlags &= ~kAudioFormatFlagIsFloat; }), false });
    rows.push_back ({ "2 frames per packet", with (stereo, [] (auto& f) { f.mFramesPerPacket = 2; f.mBytesPerPacket = 8; }), false });
    rows.push_back ({ "big-endian",          with (stereo, [] (auto& f) { f.mFormatFlags |= kAudioFormatFlagIsBigEndian; }), false });
    rows.push_back ({ "big-endian mono",     with (floatFormat (1, false), [] (auto& f) { f.mFormatFlags |= kAudioFormatFlagIsBigEndian; }), false });
    rows.push_back ({ "not linear PCM",      with (stereo, [] (auto& f) { f.mFormatID = auFourCharCode ('a', 'a', 'c', ' '); }), false });
    // Here bytes per packet are 8 while a frame takes 4 bytes and a packet holds one frame. The
    // sizes disagree, and the format is refused although every other field is native float.
    rows.push_back ({ "packet and frame differ", with (stereo, [] (auto& f) { f.mBytesPerPacket = 8; }), false });
    rows.push_back ({ "64-bit float",        with (stereo, [] (auto& f) { f.mBitsPerChannel = 64; f.mBytesPerFrame = f.mBytesPerPacket = 8; }), false });

    for (const auto& row : rows)
        EXPECT_EQ (unit->ValidFormat (kAudioUnitScope_Output, 0, row.format), row.valid) << row.what;
}

TEST (AuUtilities, VectorUnitProbeFindsNoKeyHere)
{
    // Both the probe and its cached answer are expected to be 0 in this environment.
    EXPECT_EQ (CAVectorUnit_Check(), 0);
    EXPECT_EQ (CAVectorUnit_GetCached(), 0);
}
