/*
 * Tracks where an input element's audio comes from and pulls it when the unit renders.
 * SetConnection and SetInputCallback set the atomic input kind, allocate or free the buffer list,
 * and record either the upstream unit (with its fast render entry when it offers one) or the
 * host's callback. PullInput reads that kind on the audio thread and calls the matching source
 * into a buffer list. SetStreamFormat resizes the buffer only when the base class accepts the
 * format.
 */
#include "AUInputElement.h"

#include "ComponentBase.h"

#include "formats/audiounit/platform/AudioUnitConstants.h"
#include "formats/audiounit/platform/AudioUnitServices.h"

AUInputElement::AUInputElement (AUBase& audioUnit)
    : AUIOElement (audioUnit)
{
}

OSStatus AUInputElement::SetStreamFormat (const AudioStreamBasicDescription& format)
{
    const auto result = AUIOElement::SetStreamFormat (format);

    // A rejected format leaves the buffer list untouched.
    if (result == noErr)
        AllocateBuffer();

    return result;
}

void AUInputElement::SetConnection (const AudioUnitConnection& connection)
{
    // A connection with no source unit disconnects. The stored connection and render entry are
    // kept as they were, but PullInput never reads them while the kind is kNoInput.
    if (connection.sourceAudioUnit == nullptr)
    {
        mInputKind.store (kNoInput, std::memory_order_relaxed);
        mIOBuffer.Deallocate();
        return;
    }

    mInputKind.store (kFromConnection, std::memory_order_relaxed);
    mConnection = connection;
    AllocateBuffer();

    // Cleared before the query so that a source which lacks the fast entry is rendered through
    // Platform::AudioUnitRender, not through an earlier source's entry.
    mConnRenderProc = nullptr;
    mConnInstanceStorage = nullptr;

    AudioUnitRenderProc renderProc = nullptr;
    UInt32 size = sizeof (renderProc);

    // The entry is kept only when the call succeeds and returns exactly one procedure pointer.
    if (Platform::AudioUnitGetProperty (connection.sourceAudioUnit, kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global,
                                        (AudioUnitElement) kAudioUnitRenderSelect, &renderProc, &size) == noErr
        && size == sizeof (renderProc))
    {
        // The fast entry needs the source's storage; without it the source is
        // rendered through the host's service instead.
        if (void* storage = ComponentBase::GetComponentInstanceStorage (connection.sourceAudioUnit))
        {
            mConnRenderProc = renderProc;
            mConnInstanceStorage = storage;
        }
    }
}

void AUInputElement::SetInputCallback (AURenderCallback procedure, void* reference)
{
    if (procedure == nullptr)
    {
        mInputKind.store (kNoInput, std::memory_order_relaxed);
        mIOBuffer.Deallocate();
        return;
    }

    mInputKind.store (kFromCallback, std::memory_order_relaxed);
    mInputProc.inputProc = procedure;
    mInputProc.inputProcRefCon = reference;
    AllocateBuffer();
}

OSStatus AUInputElement::PullInput (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& timeStamp,
                                    AudioUnitElement elementIndex, UInt32 frames)
{
    const auto kind = GetInputKind();

    if (kind == kNoInput)
        return kAudioUnitErr_NoConnection;

    // A connected source, or an element that does not allocate, gets the list from
    // PrepareNullBuffer, so the source supplies the memory. Only a callback on an allocating
    // element renders into the element's own buffer.
    AudioBufferList& list = (kind == kFromConnection || ! mWillAllocate) ? PrepareNullBuffer (frames)
                                                                          : PrepareBuffer (frames);
    OSStatus result;

    // A callback receives this element's index. A connection passes the source's output number
    // instead, through the fast entry and storage that SetConnection found, when it found them.
    if (kind == kFromCallback)
        result = mInputProc.inputProc (mInputProc.inputProcRefCon, &ioActionFlags, &timeStamp, elementIndex, frames, &list);
    else if (mConnRenderProc != nullptr)
        result = mConnRenderProc (mConnInstanceStorage, &ioActionFlags, &timeStamp, mConnection.sourceOutputNumber, frames, &list);
    else
        result = Platform::AudioUnitRender (mConnection.sourceAudioUnit, &ioActionFlags, &timeStamp,
                                            mConnection.sourceOutputNumber, frames, &list);

    // The source may have disconnected this input while it rendered.
    if (GetInputKind() == kNoInput)
        return kAudioUnitErr_NoConnection;

    return result;
}
