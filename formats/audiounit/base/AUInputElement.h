#pragma once

// An element of the input scope, and where its audio comes from: nothing, an
// upstream unit (a connection) or the host's render callback.

#include "AUIOElement.h"

#include <atomic>

class AUInputElement : public AUIOElement
{
public:
    enum InputKind : UInt32
    {
        kNoInput = 0,
        kFromConnection = 1,
        kFromCallback = 2
    };

    // Message thread.
    explicit AUInputElement (AUBase& audioUnit);

    // Message thread: the format, then the buffer list resized for it.
    OSStatus SetStreamFormat (const AudioStreamBasicDescription& format) override;
    // Only input fed by a callback needs memory of its own: an upstream unit
    // hands over its own buffers.
    bool NeedsBufferSpace() const override                       { return IsCallback(); }

    // Message thread: feeds the element from an upstream unit, or from nothing
    // when the connection has no source. Asks the source for its fast render entry.
    void SetConnection (const AudioUnitConnection& connection);
    // Message thread: feeds the element from a render callback, or from
    // nothing when the procedure is null.
    void SetInputCallback (AURenderCallback procedure, void* reference);

    // Audio thread: asks the source for frames of audio, which the element's
    // buffer list holds afterwards. kAudioUnitErr_NoConnection without a source.
    OSStatus PullInput (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& timeStamp,
                        AudioUnitElement elementIndex, UInt32 frames);

    InputKind GetInputKind() const noexcept                      { return mInputKind.load (std::memory_order_relaxed); }
    bool HasConnection() const noexcept                          { return GetInputKind() == kFromConnection; }
    bool IsCallback() const noexcept                             { return GetInputKind() == kFromCallback; }
    const AudioUnitConnection& GetConnection() const noexcept    { return mConnection; }
    AudioUnitRenderProc GetConnectionRenderProc() const noexcept { return mConnRenderProc; }

private:
    // Read by the render that pulls, changed by the host's thread.
    std::atomic<InputKind> mInputKind { kNoInput };
    AURenderCallbackStruct mInputProc {};
    AudioUnitConnection mConnection {};
    AudioUnitRenderProc mConnRenderProc = nullptr;
    void* mConnInstanceStorage = nullptr;
};
