// The render path of AUBase: the checks and bookkeeping around each render
// call of the host, the choice between the host's buffers and the output
// element's own, the once-per-time-stamp rule, the render notifications, and
// the input side through which a unit pulls its audio.

#include "AUBase.h"

#include "formats/audiounit/platform/AudioUnitServices.h"
#include "formats/audiounit/platform/DarwinServices.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <syslog.h>

namespace
{
// When the last line about too many frames was written, process-wide; a
// lost update between two units costs at most one extra line.
std::atomic<std::time_t> lastTooManyFramesLog { 0 };

void logTooManyFrames (UInt32 frames, UInt32 maxFrames)
{
    const auto now = std::time (nullptr);

    if (now != lastTooManyFramesLog.load (std::memory_order_relaxed))
    {
        lastTooManyFramesLog.store (now, std::memory_order_relaxed);
        syslog (LOG_ERR, "kAudioUnitErr_TooManyFramesToProcess : inFramesToProcess=%u, mMaxFramesPerSlice=%u",
                (unsigned) frames, (unsigned) maxFrames);
    }
}

bool isNonInterleaved (const AudioStreamBasicDescription& format) noexcept
{
    return (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) != 0;
}
} // namespace

//==============================================================================
OSStatus AUBase::DoRender (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                           UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList& ioData)
{
    // Denormal arithmetic stays out of the processing for the whole call.
    const Platform::ScopedFlushToZero flushToZero;
    OSStatus result;

    try
    {
        return renderChecked (ioActionFlags, inTimeStamp, inBusNumber, inNumberFrames, ioData);
    }
    catch (OSStatus error)
    {
        result = error;
    }
    catch (...)
    {
        result = kAUBase_GenericError;
    }

    if (result != noErr)
        setLastRenderError (result);

    return result;
}

OSStatus AUBase::renderChecked (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                                UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList& ioData)
{
    const auto fail = [this] (OSStatus error)
    {
        setLastRenderError (error);
        return error;
    };

    if (! IsInitialized())
        return fail (kAudioUnitErr_Uninitialized);

    if (const auto maxFrames = GetMaxFramesPerSlice(); inNumberFrames > maxFrames)
    {
        logTooManyFrames (inNumberFrames, maxFrames);
        return fail (kAudioUnitErr_TooManyFramesToProcess);
    }

    AUIOElement* output = nullptr;
    UInt64 byteSize = 0;

    if (Outputs().GetNumberOfElements() > 0)
    {
        output = &GetOutput (inBusNumber);
        const auto& format = output->GetStreamFormat();

        if (ioData.mNumberBuffers != (isNonInterleaved (format) ? format.mChannelsPerFrame : 1))
            return fail (kAudio_ParamError);

        byteSize = (UInt64) format.mBytesPerFrame * inNumberFrames;
    }

    // Every host buffer is checked before any is touched.
    AudioBuffer* buffers = getAudioBuffers (ioData);

    for (UInt32 i = 0; i < ioData.mNumberBuffers; ++i)
        if (buffers[i].mData != nullptr && buffers[i].mDataByteSize < byteSize)
            return fail (kAudio_ParamError);

    for (UInt32 i = 0; i < ioData.mNumberBuffers; ++i)
        if (buffers[i].mData != nullptr)
            buffers[i].mDataByteSize = (UInt32) byteSize;

    const bool notify = mRenderCallbacksTouched.load (std::memory_order_relaxed);

    if (notify)
    {
        mRenderCallbacks.Update();
        callRenderNotifications (ioActionFlags | kAudioUnitRenderAction_PreRender, inTimeStamp, inBusNumber,
                                 inNumberFrames, ioData);
    }

    const auto result = DoRenderBus (ioActionFlags, inTimeStamp, inBusNumber, output, inNumberFrames, ioData);

    if (notify)
    {
        auto flags = ioActionFlags | kAudioUnitRenderAction_PostRender;

        if (result != noErr)
        {
            setLastRenderError (result);
            flags |= kAudioUnitRenderAction_PostRenderError;
        }

        callRenderNotifications (flags, inTimeStamp, inBusNumber, inNumberFrames, ioData);
    }

    mParamList.clear();
    return result;
}

void AUBase::callRenderNotifications (AudioUnitRenderActionFlags flags, const AudioTimeStamp& inTimeStamp,
                                      UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList& ioData)
{
    // Their results are not read: a failing notification changes nothing.
    for (const auto& callback : mRenderCallbacks)
        callback.mRenderNotify (callback.mRenderNotifyRefCon, &flags, &inTimeStamp, inBusNumber, inNumberFrames, &ioData);
}

void AUBase::setLastRenderError (OSStatus error)
{
    OSStatus none = noErr;

    // The listeners are the host's, called with whatever they take: they hear
    // of it from the notification thread, never from this one, which only
    // posts its wake-up.
    if (mLastRenderError.compare_exchange_strong (none, error, std::memory_order_relaxed))
        mNotificationThread.Wake();
}

//==============================================================================
OSStatus AUBase::DoRenderBus (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                              UInt32 inBusNumber, AUIOElement* theOutput, UInt32 inNumberFrames, AudioBufferList& ioData)
{
    if (theOutput == nullptr)
        return RenderBus (ioActionFlags, inTimeStamp, inBusNumber, inNumberFrames);

    AUBufferList& bufferList = theOutput->GetBufferList();
    const UInt32 hostCount = ioData.mNumberBuffers;
    AudioBuffer* hostBuffers = getAudioBuffers (ioData);

    bool hostHasAllData = hostCount > 0;

    for (UInt32 i = 0; i < hostCount; ++i)
        hostHasAllData = hostHasAllData && hostBuffers[i].mData != nullptr;

    if (hostHasAllData && ! (theOutput->WillAllocateBuffer() && Outputs().GetNumberOfElements() >= 2))
    {
        if (bufferList.GetAllocatedStreams() < hostCount)
            throw kAUBase_GenericError;

        bufferList.SetPointerState (AUBufferList::kPtrsToExternalMemory);
        std::memcpy (&bufferList.GetBufferList(), &ioData, (std::size_t) getAudioBufferListSize (hostCount));
    }
    else
    {
        if (! theOutput->WillAllocateBuffer())
            throw kAudioUnitErr_InvalidPropertyValue;

        theOutput->PrepareBuffer (inNumberFrames);
    }

    if (const auto result = RenderBus (ioActionFlags, inTimeStamp, inBusNumber, inNumberFrames); result != noErr)
        return result;

    if (bufferList.GetPointerState() == AUBufferList::kPtrsInvalid)
        throw kAUBase_GenericError;

    const AudioBufferList& rendered = bufferList.GetBufferList();
    const AudioBuffer* sources = getAudioBuffers (rendered);
    const UInt32 sourceCount = rendered.mNumberBuffers;

    if (hostCount > 0 && sourceCount == 0)
        throw kAUBase_GenericError;

    const auto sourceFor = [&] (UInt32 i) -> const AudioBuffer& { return sources[std::min (i, sourceCount - 1)]; };

    // A host buffer never receives more bytes than it declares.
    for (UInt32 i = 0; i < hostCount; ++i)
        if (hostBuffers[i].mData != nullptr && hostBuffers[i].mData != sourceFor (i).mData
            && sourceFor (i).mDataByteSize > hostBuffers[i].mDataByteSize)
            return kAudio_ParamError;

    for (UInt32 i = 0; i < hostCount; ++i)
    {
        const AudioBuffer& source = sourceFor (i);
        AudioBuffer& host = hostBuffers[i];

        if (host.mData == nullptr)
        {
            // The host asked for the unit's own memory.
            host = source;
            continue;
        }

        if (host.mData != source.mData && source.mData != nullptr && source.mDataByteSize > 0)
            std::memmove (host.mData, source.mData, source.mDataByteSize);

        host.mDataByteSize = source.mDataByteSize;
    }

    bufferList.SetPointerState (AUBufferList::kPtrsInvalid);
    return noErr;
}

OSStatus AUBase::RenderBus (AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                            UInt32, UInt32 inNumberFrames)
{
    // Several outputs of one cycle render once; a NaN sample time never matches.
    // Only a render that produced the frames asked for stands for another: after
    // one of 0 frames, or one that failed, the host's buffers hold nothing of it.
    if (inTimeStamp.mSampleTime == mCurrentRenderTime.loadFirst<Float64>()
        && inNumberFrames == mCurrentRenderFrames.load (std::memory_order_relaxed))
        return noErr;

    mCurrentRenderFrames.store (kNoFramesRendered, std::memory_order_relaxed);
    mCurrentRenderTime.store (inTimeStamp);
    const auto result = Render (ioActionFlags, inTimeStamp, inNumberFrames);

    if (result == noErr)
        mCurrentRenderFrames.store (inNumberFrames, std::memory_order_relaxed);

    return result;
}

OSStatus AUBase::Render (AudioUnitRenderActionFlags&, const AudioTimeStamp&, UInt32)
{
    return noErr;
}

//==============================================================================
OSStatus AUBase::SetConnection (const AudioUnitConnection& inConnection)
{
    AUInputElement& input = GetInput (inConnection.destInputNumber);

    if (inConnection.sourceAudioUnit != nullptr)
    {
        AudioStreamBasicDescription format {};
        UInt32 size = sizeof (format);

        if (const auto result = Platform::AudioUnitGetProperty (inConnection.sourceAudioUnit, kAudioUnitProperty_StreamFormat,
                                                                kAudioUnitScope_Output, inConnection.sourceOutputNumber,
                                                                &format, &size);
            result != noErr)
            return result;

        // A source that answers fewer bytes than a format is refused by the size check.
        if (const auto result = DispatchSetProperty (kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input,
                                                     inConnection.destInputNumber, &format,
                                                     std::min<UInt32> (size, sizeof (format)));
            result != noErr)
            return result;
    }

    input.SetConnection (inConnection);
    PropertyChanged (kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, inConnection.destInputNumber);
    return noErr;
}

OSStatus AUBase::SetInputCallback (AudioUnitPropertyID inPropertyID, AudioUnitElement inElement,
                                   AURenderCallback inProc, void* inRefCon)
{
    GetInput (inElement).SetInputCallback (inProc, inRefCon);
    PropertyChanged (inPropertyID, kAudioUnitScope_Input, inElement);
    return noErr;
}
