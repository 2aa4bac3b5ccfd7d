// Scopes, elements and buffer lists: parameter records, element creation and
// destruction, and how buffer memory is sized, laid out and lent.

#include "TestUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace
{
// Each channel is its own buffer, so a frame is 4 bytes whatever the channel count.
AudioStreamBasicDescription nonInterleavedFloat (UInt32 channels)
{
    AudioStreamBasicDescription format {};
    format.mSampleRate = 44100.0;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    format.mBytesPerPacket = format.mBytesPerFrame = 4;
    format.mFramesPerPacket = 1;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

// One buffer holds every channel, so a frame is 4 bytes per channel, 8 for stereo.
AudioStreamBasicDescription interleavedFloat (UInt32 channels)
{
    auto format = nonInterleavedFloat (channels);
    format.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved;
    format.mBytesPerPacket = format.mBytesPerFrame = 4 * channels;
    return format;
}

// Byte offset from a to b.
std::ptrdiff_t distance (const void* a, const void* b)
{
    return static_cast<const char*> (b) - static_cast<const char*> (a);
}

// 16-byte aligned memory a host lends.
struct alignas (16) LentBlock
{
    // 20000 bytes, more than any size the tests lend from it.
    Byte bytes[20000];
};
} // namespace

//==============================================================================
TEST (AuBufferList, DefaultFormatAtDefaultMaximumFrames)
{
    OpenedUnit<> unit;
    auto& output = unit->GetOutput (0);
    const auto& format = output.GetStreamFormat();

    EXPECT_EQ (format.mSampleRate, 44100.0);
    EXPECT_EQ (format.mFormatID, fourCC ("lpcm"));
    // 41 is float (1), packed (8) and non-interleaved (32).
    EXPECT_EQ (format.mFormatFlags, 41u);
    EXPECT_EQ (format.mBytesPerPacket, 4u);
    EXPECT_EQ (format.mFramesPerPacket, 1u);
    EXPECT_EQ (format.mBytesPerFrame, 4u);
    EXPECT_EQ (format.mChannelsPerFrame, 2u);
    EXPECT_EQ (format.mBitsPerChannel, 32u);
    EXPECT_TRUE (output.WillAllocateBuffer());

    // No memory before the unit begins initializing.
    EXPECT_EQ (output.GetBufferList().GetAllocatedBytes(), 0u);

    ASSERT_EQ (unit->DoInitialize(), noErr);
    auto& buffers = output.GetBufferList();
    EXPECT_EQ (buffers.GetAllocatedStreams(), 2u);
    // 1156 frames of 4 bytes is 4624 bytes per stream, already a multiple of 16; two streams make
    // 9248.
    EXPECT_EQ (buffers.GetAllocatedFrames(), 1156u);
    EXPECT_EQ (buffers.GetAllocatedBytes(), 9248u);

    auto& list = output.PrepareBuffer (512);
    ASSERT_EQ (list.mNumberBuffers, 2u);
    // Buffers sit a whole stream's allocation apart, 4624 bytes, even though only 512 frames are
    // asked for.
    EXPECT_EQ (distance (getAudioBuffers (list)[0].mData, getAudioBuffers (list)[1].mData), 4624);

    for (UInt32 i = 0; i < 2; ++i)
    {
        // 512 frames of 4 bytes.
        EXPECT_EQ (getAudioBuffers (list)[i].mDataByteSize, 2048u);
        EXPECT_EQ (getAudioBuffers (list)[i].mNumberChannels, 1u);
    }

    EXPECT_EQ (buffers.GetPointerState(), AUBufferList::kPtrsToMyMemory);
}

TEST (AuBufferList, BuffersAreRoundedUpTo16BytesAndMemoryOnlyGrows)
{
    AUBufferList buffers;
    buffers.Allocate (nonInterleavedFloat (2), 1155);   // 4620 bytes per channel
    // 4620 rounds up to 4624, the next multiple of 16.
    EXPECT_EQ (buffers.GetAllocatedBytes(), 2 * 4624u);

    auto& list = buffers.PrepareBuffer (nonInterleavedFloat (2), 1155);
    // The stride uses the rounded size, while the size reported below stays exact.
    EXPECT_EQ (distance (getAudioBuffers (list)[0].mData, getAudioBuffers (list)[1].mData), 4624);
    EXPECT_EQ (getAudioBuffers (list)[0].mDataByteSize, 4620u);

    // A smaller request keeps the memory already held but lowers the frame count the list reports.
    buffers.Allocate (nonInterleavedFloat (2), 100);
    EXPECT_EQ (buffers.GetAllocatedBytes(), 2 * 4624u);
    EXPECT_EQ (buffers.GetAllocatedFrames(), 100u);

    // Interleaved: one buffer carrying every channel.
    auto& interleaved = buffers.PrepareBuffer (interleavedFloat (2), 100);
    ASSERT_EQ (interleaved.mNumberBuffers, 1u);
    EXPECT_EQ (getAudioBuffers (interleaved)[0].mNumberChannels, 2u);
    // 100 frames of 8 bytes, well inside the 9248 bytes already held.
    EXPECT_EQ (getAudioBuffers (interleaved)[0].mDataByteSize, 800u);
}

TEST (AuBufferList, PreparingBeyondWhatIsAllocatedIsRefused)
{
    AUBufferList buffers;
    // 256 frames of 4 bytes: 1024 bytes in each of two streams.
    buffers.Allocate (nonInterleavedFloat (2), 256);

    struct Row { const char* what; AudioStreamBasicDescription format; UInt32 frames; OSStatus thrown; };
    // The third row asks for only 256 bytes, 16 frames of 16 bytes, yet is refused, so the check
    // is not on total bytes alone.
    const Row rows[] = {
        { "more frames",                  nonInterleavedFloat (2), 257, kAudioUnitErr_TooManyFramesToProcess },
        { "more streams",                 nonInterleavedFloat (3), 16,  kAudioUnitErr_FormatNotSupported },
        { "wider frames than allocated",  interleavedFloat (4),    16,  kAudioUnitErr_TooManyFramesToProcess },
    };

    for (const auto& row : rows)
        EXPECT_EQ (statusOf ([&] { buffers.PrepareBuffer (row.format, row.frames); return noErr; }), row.thrown) << row.what;

    // A source fills in its own pointers: only the streams are checked.
    auto& list = buffers.PrepareNullBuffer (nonInterleavedFloat (2), 4000);
    EXPECT_EQ (list.mNumberBuffers, 2u);
    EXPECT_EQ (getAudioBuffers (list)[1].mData, nullptr);
    // 4000 frames of 4 bytes, though only 256 frames are allocated: the frame count is not checked
    // here.
    EXPECT_EQ (getAudioBuffers (list)[1].mDataByteSize, 16000u);
    EXPECT_EQ (buffers.GetPointerState(), AUBufferList::kPtrsToExternalMemory);
    EXPECT_EQ (statusOf ([&] { buffers.PrepareNullBuffer (nonInterleavedFloat (3), 1); return noErr; }),
               kAudioUnitErr_FormatNotSupported);

    // Byte sizes past 32 bits are refused, not cut.
    auto wide = interleavedFloat (2);
    wide.mBytesPerFrame = 0x10000;
    // 0x10000 frames of 0x10000 bytes is 2^32, one past the largest 32-bit size.
    EXPECT_EQ (statusOf ([&] { buffers.PrepareNullBuffer (wide, 0x10000); return noErr; }), kAudioUnitErr_TooManyFramesToProcess);
}

TEST (AuBufferList, SizesThatDoNotFitIn32BitsAreOutOfMemory)
{
    struct Row { const char* what; AudioStreamBasicDescription format; UInt32 frames; };
    // With zero frames, only the stream count can make the size too large.
    auto manyStreams = nonInterleavedFloat (0x10000000);
    auto wideFrames = interleavedFloat (1);
    // 0x1000 bytes times 0x100000 frames is 2^32.
    wideFrames.mBytesPerFrame = 0x1000;

    // In the third row each stream fits, 0x100000 frames of 4 bytes being 4 MiB, but 0x1000
    // streams total 16 GiB.
    const Row rows[] = {
        { "streams",                 manyStreams,                  0 },
        { "frames times frame size", wideFrames,                   0x100000 },
        { "total of every stream",   nonInterleavedFloat (0x1000), 0x100000 },
    };

    for (const auto& row : rows)
    {
        AUBufferList buffers;
        // A size that does not fit is reported as std::bad_alloc, like memory that cannot be had.
        EXPECT_THROW (buffers.Allocate (row.format, row.frames), std::bad_alloc) << row.what;
    }
}

TEST (AuBufferList, ExternalMemoryIsAdoptedOnlyWhenItIsLargeEnough)
{
    const auto format = nonInterleavedFloat (2);
    auto lent = std::make_unique<LentBlock>();

    AUBufferList unallocated;
    // A list that holds no memory yet adopts no block, whatever its size.
    unallocated.UseExternalBuffer (format, { lent->bytes, sizeof (lent->bytes) });
    EXPECT_FALSE (unallocated.UsesExternalMemory());

    AUBufferList buffers;
    // 9248 bytes: the size a lent block must reach.
    buffers.Allocate (format, 1156);

    buffers.UseExternalBuffer (format, { lent->bytes, 9247 });     // rounds down to 9232, below 9248
    EXPECT_FALSE (buffers.UsesExternalMemory());
    // A null pointer is refused even with enough bytes.
    buffers.UseExternalBuffer (format, { nullptr, 10000 });
    EXPECT_FALSE (buffers.UsesExternalMemory());
    auto noBytes = format;
    noBytes.mBytesPerFrame = 0;
    // A format with no bytes per frame is refused.
    buffers.UseExternalBuffer (noBytes, { lent->bytes, 10000 });
    EXPECT_FALSE (buffers.UsesExternalMemory());

    buffers.UseExternalBuffer (format, { lent->bytes, 9607 });     // 9600 bytes: 1200 frames of 2 streams
    EXPECT_TRUE (buffers.UsesExternalMemory());
    EXPECT_EQ (buffers.GetMemory(), lent->bytes);
    EXPECT_EQ (buffers.GetAllocatedBytes(), 9600u);
    EXPECT_EQ (buffers.GetAllocatedFrames(), 1200u);
    auto& list = buffers.PrepareBuffer (format, 1200);
    EXPECT_EQ (getAudioBuffers (list)[0].mData, lent->bytes);
    // The second stream starts 1200 frames of 4 bytes in; 4800 is already a multiple of 16.
    EXPECT_EQ (getAudioBuffers (list)[1].mData, lent->bytes + 4800);

    // Growing past the lent block returns to memory of its own; the lent
    // block is not freed (the sanitizer would see it).
    buffers.Allocate (format, 4000);
    EXPECT_FALSE (buffers.UsesExternalMemory());
    EXPECT_NE (buffers.GetMemory(), lent->bytes);

    // Adopting the block again and then deallocating forgets it: no memory and no bytes, while the
    // block stays owned by lent.
    buffers.UseExternalBuffer (format, { lent->bytes, sizeof (lent->bytes) });
    buffers.Deallocate();
    EXPECT_EQ (buffers.GetMemory(), nullptr);
    EXPECT_EQ (buffers.GetAllocatedBytes(), 0u);
}

TEST (AuBufferList, EveryExternalBlockAdoptedCanBePreparedForItsFrames)
{
    // 1156 frames of each format take 9248 bytes of the list's own memory.
    struct Row { const char* what; AudioStreamBasicDescription format; UInt32 size; OSStatus status; };
    // 9272 rounds down to 9264, as the row's name says; the interleaved row has one stream of
    // 8-byte frames.
    const Row rows[] = {
        { "stereo, exactly the allocated bytes", nonInterleavedFloat (2), 9248, noErr },
        { "stereo, 16 bytes more", nonInterleavedFloat (2), 9264, noErr },
        { "stereo, 24 bytes more (rounds down to 16 more)", nonInterleavedFloat (2), 9272, noErr },
        { "stereo, an odd size", nonInterleavedFloat (2), 12345, noErr },
        { "interleaved stereo, 16 bytes more", interleavedFloat (2), 9264, noErr },
        { "stereo, too small", nonInterleavedFloat (2), 9247, kAudio_ParamError },
    };

    for (const auto& row : rows)
    {
        auto lent = std::make_unique<LentBlock>();
        AUBufferList buffers;
        // Own memory first, since an unallocated list adopts nothing.
        buffers.Allocate (row.format, 1156);
        ASSERT_EQ (buffers.GetAllocatedBytes(), 9248u) << row.what;

        EXPECT_EQ (buffers.UseExternalBuffer (row.format, { lent->bytes, row.size }), row.status) << row.what;
        EXPECT_EQ (buffers.UsesExternalMemory(), row.status == noErr) << row.what;
        // An adopted block never lowers the frame count; a refused block leaves the list's own
        // 1156 frames.
        EXPECT_GE (buffers.GetAllocatedFrames(), 1156u) << row.what;

        // Every frame it now claims can be prepared, inside the block.
        const auto frames = buffers.GetAllocatedFrames();
        // Preparing every claimed frame must not be refused, whether the block was adopted or
        // refused.
        auto& list = buffers.PrepareBuffer (row.format, frames);

        // A refused block's buffers point into the list's own memory, so there is nothing to check
        // against the block.
        if (row.status != noErr)
            continue;

        for (UInt32 b = 0; b < list.mNumberBuffers; ++b)
        {
            const auto& buffer = getAudioBuffers (list)[b];
            // Each buffer must end inside the lent block.
            EXPECT_LE (static_cast<Byte*> (buffer.mData) + buffer.mDataByteSize, lent->bytes + row.size) << row.what;
        }
    }
}

//==============================================================================
TEST (AuElement, MapParametersAreAddedOnlyBeforeInitialization)
{
    OpenedUnit<> unit;
    auto& global = *unit->Globals().GetElement (0);

    // The default global element, from the test unit, has map parameters 0, 1 and 7.
    std::vector<AudioUnitParameterID> ids (global.GetNumberOfParameters());
    global.GetParameterList (ids.data());
    EXPECT_EQ (ids, (std::vector<AudioUnitParameterID> { 0, 1, 7 }));

    EXPECT_EQ (statusOf ([&] { global.GetParameter (3); return noErr; }), kAudioUnitErr_InvalidParameter);

    ASSERT_EQ (unit->DoInitialize(), noErr);
    // After initialization the unit-level set of an absent ID still returns noErr but adds
    // nothing.
    EXPECT_EQ (unit->SetParameter (3, kAudioUnitScope_Global, 0, 0.25f, 0), noErr);
    EXPECT_EQ (statusOf ([&] { global.GetParameter (3); return noErr; }), kAudioUnitErr_InvalidParameter);

    // The element-level set with true adds the ID even while the unit is initialized.
    global.SetParameter (3, 0.25f, true);
    EXPECT_EQ (global.GetParameter (3), 0.25f);

    unit->DoCleanup();
    // After cleanup the unit-level set adds ID 4; the count of 5 is IDs 0, 1, 7, 3 and 4.
    EXPECT_EQ (unit->SetParameter (4, kAudioUnitScope_Global, 0, 0.75f, 0), noErr);
    AudioUnitParameterValue value = 0;
    EXPECT_EQ (unit->GetParameter (4, kAudioUnitScope_Global, 0, value), noErr);
    EXPECT_EQ (value, 0.75f);
    EXPECT_EQ (global.GetNumberOfParameters(), 5u);
}

TEST (AuElement, IndexedParametersStopAtTheirCount)
{
    OpenedUnit<> unit;
    // A standalone element made for the unit, outside its scopes.
    AUElement element (*unit);
    element.UseIndexedParameters (4);

    std::vector<AudioUnitParameterID> ids (4);
    element.GetParameterList (ids.data());
    EXPECT_EQ (ids, (std::vector<AudioUnitParameterID> { 0, 1, 2, 3 }));
    // Fresh indexed values start at 0 with an immediate event.
    EXPECT_EQ (element.GetParameter (3), 0.0f);
    EXPECT_EQ (element.GetParameterEvent (3).mEventType, kParameterEvent_Immediate);

    element.SetParameter (3, 0.5f);
    EXPECT_EQ (element.GetParameter (3), 0.5f);
    EXPECT_EQ (statusOf ([&] { element.GetParameter (4); return noErr; }), kAudioUnitErr_InvalidParameter);
    // Index 4 is past the count for reading and for setting, with true or without.
    EXPECT_EQ (statusOf ([&] { element.SetParameter (4, 1.0f, true); return noErr; }), kAudioUnitErr_InvalidParameter);

    // Shrinking the count to 2 hides ID 3 as well.
    element.UseIndexedParameters (2);
    EXPECT_EQ (element.GetNumberOfParameters(), 2u);
    EXPECT_EQ (statusOf ([&] { element.GetParameter (3); return noErr; }), kAudioUnitErr_InvalidParameter);
}

TEST (AuElement, ScheduledEventsAreRecordedRelativeToTheSlice)
{
    OpenedUnit<> unit;
    auto& global = *unit->Globals().GetElement (0);

    AudioUnitParameterEvent ramp {};
    ramp.eventType = kParameterEvent_Ramped;
    ramp.eventValues.ramp = { 100, 300, 0.0f, 1.0f };
    // Slice offset 64, slice length 128.
    global.SetScheduledEvent (1, ramp, 64, 128);

    const auto& ramped = global.GetParameterEvent (1);
    EXPECT_EQ (ramped.mEventType, kParameterEvent_Ramped);
    // The ramp's start of 100 minus the slice offset of 64.
    EXPECT_EQ (ramped.mBufferOffset, 36);
    EXPECT_EQ (ramped.mDurationInFrames, 300u);
    EXPECT_EQ (ramped.mValue1, 0.0f);
    EXPECT_EQ (ramped.mValue2, 1.0f);
    EXPECT_EQ (ramped.mSliceDurationFrames, 128u);

    AudioUnitParameterEvent immediate {};
    immediate.eventType = kParameterEvent_Immediate;
    immediate.eventValues.immediate = { 10, 0.3f };
    global.SetScheduledEvent (1, immediate, 64, 128);

    const auto& set = global.GetParameterEvent (1);
    EXPECT_EQ (set.mEventType, kParameterEvent_Immediate);
    // An immediate event is recorded at offset 0 for the whole 128-frame slice, with its one value
    // in both fields, whatever its own offset of 10.
    EXPECT_EQ (set.mBufferOffset, 0);
    EXPECT_EQ (set.mDurationInFrames, 128u);
    EXPECT_EQ (set.mValue1, 0.3f);
    EXPECT_EQ (set.mValue2, 0.3f);

    // A plain set keeps the slice fields and makes the value immediate.
    global.SetScheduledEvent (1, ramp, 0, 32);
    global.SetParameter (1, 0.9f);
    EXPECT_EQ (global.GetParameterEvent (1).mEventType, kParameterEvent_Immediate);
    EXPECT_EQ (global.GetParameterEvent (1).mSliceDurationFrames, 32u);
    EXPECT_EQ (global.GetParameterEvent (1).mValue2, 0.9f);

    ASSERT_EQ (unit->DoInitialize(), noErr);
    // After initialization a scheduled event for ID 9, which the element lacks, does not create
    // it.
    global.SetScheduledEvent (9, ramp, 0, 32);
    EXPECT_EQ (statusOf ([&] { global.GetParameter (9); return noErr; }), kAudioUnitErr_InvalidParameter);
}

TEST (AuElement, NamesAreRetainedWhileHeld)
{
    OpenedUnit<> unit;
    auto first = CFStringCreateWithCString (kCFAllocatorDefault, "Main", kCFStringEncodingUTF8);
    auto second = CFStringCreateWithCString (kCFAllocatorDefault, "Side", kCFStringEncodingUTF8);

    {
        AUElement element (*unit);
        element.SetName (first);
        // SetName retains: the creator's reference plus the element's.
        EXPECT_EQ (CFGetRetainCount (first), 2);
        element.SetName (first);
        // Setting the same name again adds no retain.
        EXPECT_EQ (CFGetRetainCount (first), 2);
        element.SetName (second);
        // Replacing the name releases the old one.
        EXPECT_EQ (CFGetRetainCount (first), 1);
        EXPECT_EQ (CFGetRetainCount (second), 2);
    }

    // Destroying the element releases its name.
    EXPECT_EQ (CFGetRetainCount (second), 1);
    CFRelease (first);
    CFRelease (second);
}

//==============================================================================
TEST (AuScope, EachScopeCreatesItsKindOfElement)
{
    OpenedUnit<> unit;

    struct Row { AudioUnitScope scope; bool io; bool input; };
    // Scopes 0 to 4 are global, input, output, group and part; only input and output make I/O
    // elements, and only input makes an AUInputElement.
    const Row rows[] = { { 0, false, false }, { 1, true, true }, { 2, true, false }, { 3, false, false }, { 4, false, false } };

    for (const auto& row : rows)
    {
        // The qualified call runs AUBase's own version, not any override in the test unit.
        std::unique_ptr<AUElement> element (unit->AUBase::CreateElement (row.scope, 0));
        EXPECT_EQ (element->AsIOElement() != nullptr, row.io) << row.scope;
        EXPECT_EQ (dynamic_cast<AUInputElement*> (element.get()) != nullptr, row.input) << row.scope;
    }

    // Had an element been returned, delete would free it; for scope 5 the call gives
    // kAudioUnitErr_InvalidScope instead.
    EXPECT_EQ (statusOf ([&] { delete unit->AUBase::CreateElement (5, 0); return noErr; }), kAudioUnitErr_InvalidScope);
}

TEST (AuScope, ShrinkingDeletesFromTheEnd)
{
    std::vector<std::string> destroyed;
    OpenedUnit<> unit;
    // The test unit records destroyed group elements here.
    unit->groupElementLog = &destroyed;
    ASSERT_EQ (unit->SetBusCount (kAudioUnitScope_Group, 3), noErr);
    EXPECT_EQ (unit->Groups().GetNumberOfElements(), 3u);

    ASSERT_EQ (unit->SetBusCount (kAudioUnitScope_Group, 1), noErr);
    // Elements go from the highest index down.
    EXPECT_EQ (destroyed, (std::vector<std::string> { "~element 2", "~element 1" }));
    EXPECT_EQ (unit->Groups().GetNumberOfElements(), 1u);
    // An index past the new count gives null.
    EXPECT_EQ (unit->Groups().GetElement (1), nullptr);
}
