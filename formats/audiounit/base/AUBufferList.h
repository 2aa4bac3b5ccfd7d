#pragma once

// The sample memory of one I/O element and the AudioBufferList laid over it
// for each render. Memory is sized at initialisation (Allocate) and only
// pointed to while rendering (PrepareBuffer, PrepareNullBuffer), so the
// render path never allocates.

#include "formats/audiounit/platform/AudioUnitABI.h"

class AUBufferList
{
public:
    enum PointerState : UInt32
    {
        kPtrsInvalid = 0,         // nothing prepared since the last render
        kPtrsToMyMemory = 1,      // the list points into this object's memory
        kPtrsToExternalMemory = 2 // the list holds pointers from elsewhere (host, source, or none yet)
    };

    // The most memory one element's buffers may take: far more than any
    // host's block of any format the unit takes; a size past it is refused
    // before anything is allocated.
    static constexpr UInt64 kMaxAllocatedBytes = UInt64 (1) << 28;

    // The bytes Allocate takes for frames of format, in 64 bits: each
    // stream's frames rounded up to 16 bytes.
    static UInt64 BytesFor (const AudioStreamBasicDescription& format, UInt32 frames) noexcept;

    AUBufferList() = default;
    ~AUBufferList();

    AUBufferList (const AUBufferList&) = delete;
    AUBufferList& operator= (const AUBufferList&) = delete;

    // Message thread: room for frames of format. Memory only grows. Throws
    // std::bad_alloc, before allocating, when the sizes pass
    // kMaxAllocatedBytes, and when memory runs out.
    void Allocate (const AudioStreamBasicDescription& format, UInt32 frames);
    // Message thread: frees own memory, forgets external memory.
    void Deallocate();

    // Audio thread: the list over own memory for frames of format. Throws
    // kAudioUnitErr_TooManyFramesToProcess beyond the allocated frames or
    // bytes and kAudioUnitErr_FormatNotSupported beyond the allocated streams.
    AudioBufferList& PrepareBuffer (const AudioStreamBasicDescription& format, UInt32 frames);
    // Audio thread: the same list with null data pointers, for a source to fill in.
    AudioBufferList& PrepareNullBuffer (const AudioStreamBasicDescription& format, UInt32 frames);

    // Message thread: adopts a host's block in place of own memory when it
    // holds at least the allocated bytes (rounded down to 16); its frames are
    // as many as PrepareBuffer can lay over it. kAudio_ParamError for a block
    // that cannot serve (too small, none, a format of no bytes); noErr, and
    // nothing adopted, when the list has no memory to replace.
    OSStatus UseExternalBuffer (const AudioStreamBasicDescription& format, const AudioUnitExternalBuffer& buffer);

    // Audio thread: the list as last prepared or set, and its state.
    AudioBufferList& GetBufferList() const noexcept        { return *mPtrs; }
    PointerState GetPointerState() const noexcept          { return mPtrState; }
    void SetPointerState (PointerState state) noexcept     { mPtrState = state; }
    // Buffers the list has room for.
    UInt32 GetAllocatedStreams() const noexcept            { return mAllocatedStreams; }

    UInt32 GetAllocatedFrames() const noexcept             { return mAllocatedFrames; }
    UInt32 GetAllocatedBytes() const noexcept              { return mAllocatedBytes; }
    bool UsesExternalMemory() const noexcept               { return mExternalMemory != 0; }
    const Byte* GetMemory() const noexcept                 { return mMemory; }

private:
    AudioBufferList& prepare (const AudioStreamBasicDescription& format, UInt32 frames, bool withMemory);

    PointerState mPtrState = kPtrsInvalid;
    UInt32 mExternalMemory = 0;
    AudioBufferList* mPtrs = nullptr;
    Byte* mMemory = nullptr;
    UInt32 mAllocatedStreams = 0;
    UInt32 mAllocatedFrames = 0;
    UInt32 mAllocatedBytes = 0;
};
