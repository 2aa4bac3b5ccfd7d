/*
 * Gives I/O elements a default stream format and sizes their buffer list from it. AllocateBuffer
 * passes frames to AUBufferList::Allocate only when the element allocates and needs space;
 * otherwise it passes zero, which sizes the header and keeps any existing memory. BufferFits
 * applies the same test to check a frame count in advance against the list's byte limit.
 * AUOutputElement always needs space and runs AllocateBuffer again after each accepted format.
 */
#include "AUIOElement.h"

#include "AUBase.h"

#include "formats/audiounit/platform/AudioUnitConstants.h"

AUIOElement::AUIOElement (AUBase& audioUnit)
    : AUElement (audioUnit)
{
    mStreamFormat.mSampleRate = 44100.0;
    mStreamFormat.mFormatID = kAudioFormatLinearPCM;
    mStreamFormat.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    mStreamFormat.mBytesPerPacket = 4;
    mStreamFormat.mFramesPerPacket = 1;
    // Four bytes per frame because each non-interleaved buffer holds one 32-bit channel.
    mStreamFormat.mBytesPerFrame = 4;
    mStreamFormat.mChannelsPerFrame = 2;
    mStreamFormat.mBitsPerChannel = 32;
    mStreamFormat.mReserved = 0;
}

OSStatus AUIOElement::SetStreamFormat (const AudioStreamBasicDescription& format)
{
    mStreamFormat = format;
    return noErr;
}

void AUIOElement::AllocateBuffer (UInt32 frames)
{
    // Until the unit has begun initializing, format changes cost no allocation.
    if (! GetAudioUnit().HasBegunInitializing())
        return;

    if (frames == 0)
        frames = GetAudioUnit().GetMaxFramesPerSlice();

    // Zero frames still gives the header room for the format's streams.
    mIOBuffer.Allocate (mStreamFormat, mWillAllocate && NeedsBufferSpace() ? frames : 0);
}

bool AUIOElement::BufferFits (UInt32 frames) const
{
    if (! (mWillAllocate && NeedsBufferSpace()))
        return true;

    // Uses the same BytesFor figure Allocate checks, so true means Allocate passes its
    // kMaxAllocatedBytes test for these frames.
    return AUBufferList::BytesFor (mStreamFormat, frames) <= AUBufferList::kMaxAllocatedBytes;
}

UInt32 AUIOElement::GetChannelLayoutTags (AudioChannelLayoutTag*)            { return 0; }
UInt32 AUIOElement::GetAudioChannelLayout (AudioChannelLayout*, Boolean&)   { return 0; }
OSStatus AUIOElement::SetAudioChannelLayout (const AudioChannelLayout&)      { return kAudioUnitErr_InvalidProperty; }
OSStatus AUIOElement::RemoveAudioChannelLayout()                             { return kAudioUnitErr_InvalidPropertyValue; }

//==============================================================================
AUOutputElement::AUOutputElement (AUBase& audioUnit)
    : AUIOElement (audioUnit)
{
    // Sizes the list at once only if the unit has already begun initializing.
    AllocateBuffer();
}

OSStatus AUOutputElement::SetStreamFormat (const AudioStreamBasicDescription& format)
{
    const auto result = AUIOElement::SetStreamFormat (format);

    // The list is resized only when the format was accepted.
    if (result == noErr)
        AllocateBuffer();

    return result;
}
