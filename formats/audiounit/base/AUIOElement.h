#pragma once

// The elements of the input and output scopes: an element with a stream
// format, the buffer list that holds its audio during a render and the flag
// that says whether the unit provides that memory itself.

#include "AUBufferList.h"
#include "AUElement.h"

class AUIOElement : public AUElement
{
public:
    // Message thread: the default format, 2-channel non-interleaved 32-bit float at 44100 Hz.
    explicit AUIOElement (AUBase& audioUnit);

    AUIOElement* AsIOElement() override                            { return this; }

    // Message thread: takes the 40 bytes of the format.
    virtual OSStatus SetStreamFormat (const AudioStreamBasicDescription& format);
    // Message thread: sizes the buffer list for frames (0: the unit's maximum
    // frames per slice) once the unit has begun initializing; memory only when
    // the element allocates and needs buffer space.
    virtual void AllocateBuffer (UInt32 frames = 0);
    // Message thread: whether the element needs memory of its own to render.
    virtual bool NeedsBufferSpace() const = 0;
    // Message thread: whether AllocateBuffer (frames) stays within the
    // buffer list's limit (AUBufferList::kMaxAllocatedBytes).
    bool BufferFits (UInt32 frames) const;

    // Message thread: the element's channel layouts. By default it has none,
    // supports no tags and refuses to set or remove one.
    virtual UInt32 GetChannelLayoutTags (AudioChannelLayoutTag* outTags);
    virtual UInt32 GetAudioChannelLayout (AudioChannelLayout* outLayout, Boolean& outWritable);
    virtual OSStatus SetAudioChannelLayout (const AudioChannelLayout& layout);
    virtual OSStatus RemoveAudioChannelLayout();

    // Message thread.
    void DeallocateBuffer()                                        { mIOBuffer.Deallocate(); }
    // Message thread, initialized: lends the element a host's memory; see
    // AUBufferList::UseExternalBuffer.
    OSStatus UseExternalBuffer (const AudioUnitExternalBuffer& buffer)
    {
        return mIOBuffer.UseExternalBuffer (mStreamFormat, buffer);
    }

    // Audio thread: the buffer list over the element's memory for frames.
    AudioBufferList& PrepareBuffer (UInt32 frames)                 { return mIOBuffer.PrepareBuffer (mStreamFormat, frames); }
    // Audio thread: the buffer list with null data pointers.
    AudioBufferList& PrepareNullBuffer (UInt32 frames)             { return mIOBuffer.PrepareNullBuffer (mStreamFormat, frames); }

    const AudioStreamBasicDescription& GetStreamFormat() const noexcept  { return mStreamFormat; }
    AUBufferList& GetBufferList() noexcept                         { return mIOBuffer; }
    bool WillAllocateBuffer() const noexcept                       { return mWillAllocate; }
    void SetWillAllocateBuffer (bool willAllocate) noexcept        { mWillAllocate = willAllocate; }

protected:
    AudioStreamBasicDescription mStreamFormat;
    AUBufferList mIOBuffer;
    bool mWillAllocate = true;
};

// An element of the output scope: it always renders into memory of its own
// unless the host lends its buffers.
class AUOutputElement : public AUIOElement
{
public:
    // Message thread: sizes its buffer list at once when the unit has begun initializing.
    explicit AUOutputElement (AUBase& audioUnit);

    // Message thread: the format, then the buffer list resized for it.
    OSStatus SetStreamFormat (const AudioStreamBasicDescription& format) override;
    bool NeedsBufferSpace() const override                         { return true; }
};
