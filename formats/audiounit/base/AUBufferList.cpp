/*
 * Owns one I/O element's sample memory and the AudioBufferList header laid over it. Allocate grows
 * the header to one AudioBuffer per stream and grows the memory to BytesFor bytes, reallocating
 * only when more is asked. prepare then lays the buffers over that memory, or leaves their data
 * null, at a stride of the allocated frames' bytes rounded up to 16. UseExternalBuffer swaps the
 * memory for a host block, and mExternalMemory decides whether Deallocate and the destructor free
 * it. After each Allocate the pointers stay invalid until the next prepare.
 */
#include "AUBufferList.h"

#include "formats/audiounit/platform/AudioUnitConstants.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace
{
// Upper bound on the stream count that Allocate accepts before it sizes the header.
constexpr UInt32 kMaxStreams = 0x10000000;

bool isNonInterleaved (const AudioStreamBasicDescription& format) noexcept
{
    return (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) != 0;
}

// Non-interleaved formats take one buffer per channel and interleaved ones a single buffer. For
// example, 2-channel non-interleaved gives 2 and interleaved stereo gives 1.
UInt32 streamsOf (const AudioStreamBasicDescription& format) noexcept
{
    return isNonInterleaved (format) ? format.mChannelsPerFrame : 1;
}

// For example, 20 becomes 32, 32 stays 32 and 0 stays 0.
constexpr UInt64 roundUpTo16 (UInt64 bytes) noexcept
{
    return (bytes + 15) & ~UInt64 (15);
}
} // namespace

// For example, 4 bytes per frame, 3 frames and 2 streams give 12 rounded to 16, times 2, which is
// 32 bytes.
UInt64 AUBufferList::BytesFor (const AudioStreamBasicDescription& format, UInt32 frames) noexcept
{
    return roundUpTo16 ((UInt64) format.mBytesPerFrame * frames) * streamsOf (format);
}

AUBufferList::~AUBufferList()
{
    // Only memory of our own is freed; the header in mPtrs is always our own.
    if (mExternalMemory == 0)
        std::free (mMemory);

    std::free (mPtrs);
}

void AUBufferList::Allocate (const AudioStreamBasicDescription& format, UInt32 frames)
{
    const UInt32 streams = streamsOf (format);

    // Also runs on the first call even for zero streams, so that prepare later finds a non-null
    // header.
    if (streams > mAllocatedStreams || mPtrs == nullptr)
    {
        if (streams >= kMaxStreams)
            throw std::bad_alloc();

        auto* grown = static_cast<AudioBufferList*> (std::realloc (mPtrs, (std::size_t) getAudioBufferListSize (streams)));

        if (grown == nullptr)
            throw std::bad_alloc();

        mPtrs = grown;
        // The list describes no buffers until prepare fills it.
        mPtrs->mNumberBuffers = 0;
        mAllocatedStreams = streams;
    }

    // Zero frames or a zero-byte format leave the memory as it is, but the frames are still
    // recorded and the pointers invalidated.
    if (frames != 0 && format.mBytesPerFrame != 0)
    {
        // 64-bit sizes: a 32-bit product could wrap to a small one.
        const UInt64 total = BytesFor (format, frames);

        if (total > kMaxAllocatedBytes)
            throw std::bad_alloc();

        // Memory only grows; a smaller request reuses the block it has.
        if (total > mAllocatedBytes)
        {
            // Dropping the host pointer first makes realloc act as a fresh allocation rather than
            // resize a block we do not own.
            if (mExternalMemory != 0)
            {
                // Not ours to free; from here on the memory is our own.
                mMemory = nullptr;
                mAllocatedBytes = 0;
                mExternalMemory = 0;
            }

            auto* grown = static_cast<Byte*> (std::realloc (mMemory, (std::size_t) total));

            if (grown == nullptr)
                throw std::bad_alloc();

            mMemory = grown;
            // The cast fits because total has already passed the kMaxAllocatedBytes check.
            mAllocatedBytes = (UInt32) total;
        }
    }

    mAllocatedFrames = frames;
    // A list prepared earlier may point into memory that realloc has moved, so it must be prepared
    // again.
    mPtrState = kPtrsInvalid;
}

void AUBufferList::Deallocate()
{
    // Zero streams forces the next Allocate to resize the header, which stays allocated until the
    // destructor.
    mAllocatedStreams = 0;
    mAllocatedFrames = 0;
    mAllocatedBytes = 0;

    if (mExternalMemory == 0)
        std::free (mMemory);

    mExternalMemory = 0;
    mMemory = nullptr;
    mPtrState = kPtrsInvalid;
}

AudioBufferList& AUBufferList::prepare (const AudioStreamBasicDescription& format, UInt32 frames, bool withMemory)
{
    // Only lists over our own memory are bound by the allocated frames; a null list may describe
    // any count whose byte size fits 32 bits.
    if (withMemory && frames > mAllocatedFrames)
        throw kAudioUnitErr_TooManyFramesToProcess;

    const bool nonInterleaved = isNonInterleaved (format);
    const UInt32 numberBuffers = nonInterleaved ? format.mChannelsPerFrame : 1;
    const UInt32 channelsPerBuffer = nonInterleaved ? 1 : format.mChannelsPerFrame;

    if (numberBuffers > mAllocatedStreams)
        throw kAudioUnitErr_FormatNotSupported;

    if (mPtrs == nullptr)
        throw kAUBase_GenericError;

    const UInt64 byteSize = (UInt64) frames * format.mBytesPerFrame;
    // The stride uses the allocated frames, not frames, so buffers sit where Allocate planned. For
    // example, 512 frames of 4 bytes give a stride of 2048, and preparing 100 frames gives
    // 400-byte buffers at offsets 0 and 2048.
    const UInt64 stride = roundUpTo16 ((UInt64) mAllocatedFrames * format.mBytesPerFrame);

    // The byte check catches a format with more bytes or streams than the one the memory was sized
    // for.
    if (byteSize > std::numeric_limits<UInt32>::max()
        || (withMemory && stride * numberBuffers > mAllocatedBytes))
        throw kAudioUnitErr_TooManyFramesToProcess;

    mPtrs->mNumberBuffers = numberBuffers;
    auto* buffers = getAudioBuffers (*mPtrs);

    for (UInt32 i = 0; i < numberBuffers; ++i)
    {
        buffers[i].mNumberChannels = channelsPerBuffer;
        buffers[i].mDataByteSize = (UInt32) byteSize;
        // mMemory is null when no memory was ever allocated; the data pointers are then null even
        // for PrepareBuffer.
        buffers[i].mData = withMemory && mMemory != nullptr ? mMemory + stride * i : nullptr;
    }

    mPtrState = withMemory ? kPtrsToMyMemory : kPtrsToExternalMemory;
    return *mPtrs;
}

AudioBufferList& AUBufferList::PrepareBuffer (const AudioStreamBasicDescription& format, UInt32 frames)
{
    return prepare (format, frames, true);
}

AudioBufferList& AUBufferList::PrepareNullBuffer (const AudioStreamBasicDescription& format, UInt32 frames)
{
    return prepare (format, frames, false);
}

OSStatus AUBufferList::UseExternalBuffer (const AudioStreamBasicDescription& format, const AudioUnitExternalBuffer& buffer)
{
    // No memory means the element does not allocate, so there is nothing to replace.
    if (mMemory == nullptr)
        return noErr;

    // For example, a 4100-byte block counts as 4096.
    const UInt32 rounded = buffer.size & ~15u;
    const UInt32 streams = streamsOf (format);

    // A block smaller than what is allocated, or a format of no bytes whose
    // frames cannot be counted, cannot serve.
    if (rounded < mAllocatedBytes || format.mBytesPerFrame == 0 || streams == 0 || buffer.buffer == nullptr)
        return kAudio_ParamError;

    // Own memory is freed before the host block takes its place.
    if (mExternalMemory == 0)
        std::free (mMemory);

    // Each stream starts on a 16-byte boundary, as PrepareBuffer lays them:
    // the frames are what one stream's share, rounded down to 16, holds.
    const UInt32 bytesPerStream = (rounded / streams) & ~15u;

    mMemory = buffer.buffer;
    mAllocatedBytes = rounded;
    mAllocatedFrames = bytesPerStream / format.mBytesPerFrame;
    mExternalMemory = 1;
    return noErr;
}
