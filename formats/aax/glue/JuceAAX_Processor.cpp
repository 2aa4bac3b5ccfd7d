/*
 * Adapts a JUCE audio processor to the AAX effect-parameters interface. Host calls about
 * parameters are routed by identifier: decimal index text goes to the processor's parameter list,
 * and any other identifier goes to the base class. Values flow both ways. The base stores the
 * host's updates before the processor takes them, and changes made inside the processor go back
 * out as requests through the listener callbacks. The processor's state travels in one extra chunk
 * placed after the base's chunks; GetChunkSize measures it and GetChunk hands it over once. Audio
 * enters through a static procedure that recovers each instance from the pointer ResetFieldData
 * wrote, then runs the host's buffer in pieces through a scratch buffer, with a play head shifted
 * by each piece's start.
 */
#include "JuceAAX_Processor.h"

#include "formats/aax/base/AAX_CBinaryDisplayDelegate.h"
#include "formats/aax/base/AAX_CBinaryTaperDelegate.h"
#include "formats/aax/base/AAX_CLinearTaperDelegate.h"
#include "formats/aax/base/AAX_CNumberDisplayDelegate.h"
#include "formats/aax/base/AAX_CPacketHandler.h"
#include "formats/aax/base/AAX_CParameter.h"
#include "formats/aax/base/AAX_EntryResult.h"
#include "formats/aax/base/AAX_TextOfLength.h"
#include "formats/aax/base/AAX_VController.h"
#include "formats/aax/base/AAX_VTransport.h"
#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/common/EntryBarrier.h"
#include "formats/common/HostText.h"
#include "formats/common/PluginCreation.h"
#include "formats/common/PluginMessageThread.h"
#include "formats/common/ProcessorPiece.h"
#include "processor/PieceOfHostCall.h"
#include "processor/QuorlinAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace AAXClasses
{
namespace
{
// Used when the host reports no usable rate, both to prepare the processor and by the play head
// until prepareProcessor sets the real rate.
constexpr double fallbackSampleRate = 44100.0;
// Limit passed to getName wherever the full name is wanted: the host's table entries and
// GetParameterName.
constexpr int longestName = 1024;

// A 'juce' chunk whose data the processor does not take as its state: the
// state is the processor's text, which it did not accept.
constexpr AAX_Result stateRefused = AAXResult::textNotAccepted;

// The transport counts this many ticks per quarter note.
constexpr double ticksPerQuarterNote = 960000.0;

// A processor parameter's identifier: its index as decimal text.
struct ParameterID
{
    // Twelve bytes hold any int, sign and terminator included: "-2147483648" is 11 characters plus
    // the NUL.
    explicit ParameterID (int index) noexcept   { std::snprintf (text, sizeof (text), "%d", index); }
    char text[12];
};

// At most maxLength bytes, as the host counts, of whole characters.
std::string cutToLength (const juce::String& text, int maxLength)
{
    return std::string (AAX_TextOfLength (text.toRawUTF8(), maxLength));
}

// The host sees normalized values; a processor value outside 0..1 (an odd
// state restored) is reported at the nearer end.
float hostValueOf (const juce::AudioProcessorParameter& parameter)
{
    // A processor value of 1.2 is reported as 1.0, and -0.1 as 0.0.
    return juce::jlimit (0.0f, 1.0f, parameter.getValue());
}

void setText (AAX_IString& out, const juce::String& text)
{
    out.Set (text.toRawUTF8());
}

void setText (AAX_IString& out, const std::string& text)
{
    out.Set (text.c_str());
}

// What the host learns of a processor parameter beyond its name and value:
// its steps (a count past 1000 makes it continuous), how its control is
// drawn, and its name for four places.
void describeControl (AAX_IParameter& aaxParameter, const juce::AudioProcessorParameter& parameter)
{
    // For example, a parameter with 5 steps is discrete and one with 1001 is continuous; exactly
    // 1000 still counts as discrete.
    constexpr int continuousAbove = 1000;
    constexpr int shortNameLength = 4;

    const int steps = parameter.getNumSteps();
    aaxParameter.SetNumberOfSteps ((acfUInt32) steps);
    aaxParameter.SetType (steps > continuousAbove ? AAXParameterType::continuous : AAXParameterType::discrete);
    aaxParameter.SetOrientation (parameter.isOrientationInverted() ? AAXParameterOrientation::inverted
                                                                    : AAXParameterOrientation::standard);
    // getName limits characters, so the result is also cut to 4 bytes for names whose characters
    // take more than one byte each.
    const std::string shortName (AAX_TextOfLength (parameter.getName (shortNameLength).toRawUTF8(), shortNameLength));
    aaxParameter.AddShortenedName (shortName.c_str());
}

// The timecode rate codes of the host's transport.
std::optional<juce::AudioPlayHead::FrameRate> frameRateOf (acfSInt32 code) noexcept
{
    using FrameRate = juce::AudioPlayHead::FrameRate;

    // Codes outside 1 to 7, including the 0 a caller starts from, give no frame rate.
    switch (code)
    {
        case 1: return FrameRate().withBaseRate (24);
        case 2: return FrameRate().withBaseRate (25);
        case 3: return FrameRate().withBaseRate (30).withPullDown();
        case 4: return FrameRate().withBaseRate (30).withPullDown().withDrop();
        case 5: return FrameRate().withBaseRate (30);
        case 6: return FrameRate().withBaseRate (30).withDrop();
        case 7: return FrameRate().withBaseRate (24).withPullDown();
        default: return std::nullopt;
    }
}
} // namespace

//==============================================================================
// The host's transport as the processor asks for it, once per piece, from
// the audio thread.
class JuceAAX_Processor::HostPlayHead : public juce::AudioPlayHead,
                                        public PieceOfHostCall
{
public:
    // The transport is fetched from the owner on each getPosition call, never kept here.
    explicit HostPlayHead (JuceAAX_Processor& ownerToUse) : owner (ownerToUse) {}

    // Main thread, while processing cannot run.
    void setSampleRate (double rate) noexcept   { sampleRate = rate; }

    // Audio thread: the piece being processed starts this many samples into the host's buffer.
    void setOffset (int samples) noexcept   { offset = samples; }

    int getOffsetInHostCall() const noexcept override { return offset; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        // With no transport the processor gets an empty position rather than invented values.
        auto* transport = owner.Transport();

        if (transport == nullptr)
            return {};

        PositionInfo info;
        double bpm = 0.0;
        // The tempo counts only when the call succeeds and the value is a finite, positive number;
        // the same flag later decides whether the ppq position is advanced by the piece's offset.
        const bool tempoKnown = transport->GetCurrentTempo (&bpm) == AAXResult::success && std::isfinite (bpm) && bpm > 0.0;

        if (tempoKnown)
            info.setBpm (bpm);

        // The values start at 4/4, so a call that leaves them untouched reports 4/4; a zero or
        // negative part drops the time signature.
        acfSInt32 numerator = 4, denominator = 4;
        transport->GetCurrentMeter (&numerator, &denominator);

        if (numerator > 0 && denominator > 0)
            info.setTimeSignature (TimeSignature { numerator, denominator });

        AAX_CBoolean playing = 0;

        // A failed query counts as stopped.
        if (transport->IsTransportPlaying (&playing) != AAXResult::success)
            playing = 0;

        info.setIsPlaying (playing != 0);

        // Stopped, the selection's start is where playback would begin.
        acfSInt64 samples = 0;
        // While playing, only the current location is used. While stopped, the selection start is
        // tried first and the current location is the fallback.
        const bool samplesKnown = playing != 0
                                ? transport->GetCurrentSampleLocation (&samples) == AAXResult::success
                                : (transport->GetSelectionStartPosition (&samples) == AAXResult::success
                                   || transport->GetCurrentSampleLocation (&samples) == AAXResult::success);

        if (samplesKnown)
        {
            // For example, location 48000 with offset 256 at 48000 Hz gives 48256 samples and
            // about 1.0053 seconds.
            const auto position = samples + offset;
            info.setTimeInSamples (position);
            info.setTimeInSeconds ((double) position / sampleRate);
        }

        acfSInt64 ticks = 0;

        if (transport->GetCurrentTickPosition (&ticks) == AAXResult::success)
        {
            // The offset is turned into quarter notes: 480 samples at 48000 Hz and 120 bpm is 0.01
            // s times 2 beats per second, 0.02. Ticks of 1920000 then give 2.0 + 0.02 = 2.02.
            const double advance = tempoKnown ? offset / sampleRate * bpm / 60.0 : 0.0;
            info.setPpqPosition ((double) ticks / ticksPerQuarterNote + advance);
        }

        AAX_CBoolean looping = 0;
        acfSInt64 loopStart = 0, loopEnd = 0;

        if (transport->GetCurrentLoopPosition (&looping, &loopStart, &loopEnd) == AAXResult::success)
        {
            info.setIsLooping (looping != 0);
            // Loop points come as ticks and are converted to quarter notes with the same 960000
            // per quarter note.
            info.setLoopPoints (LoopPoints { (double) loopStart / ticksPerQuarterNote, (double) loopEnd / ticksPerQuarterNote });
        }

        acfSInt32 rateCode = 0, originFrames = 0;
        const auto frameRate = transport->GetTimeCodeInfo (&rateCode, &originFrames) == AAXResult::success
                             ? frameRateOf (rateCode) : std::nullopt;

        if (frameRate.has_value())
            info.setFrameRate (*frameRate);

        // The origin is in frames: 90 frames at a plain 30 fps give 3 seconds. Without a known
        // rate the origin is 0.
        info.setEditOriginTime (frameRate.has_value() ? originFrames / frameRate->getEffectiveRate() : 0.0);
        return info;
    }

private:
    JuceAAX_Processor& owner;
    // Written in prepareProcessor under the processor's callback lock and read on the audio
    // thread, which holds that lock while processing.
    double sampleRate = fallbackSampleRate;
    int offset = 0;
};

//==============================================================================
JuceAAX_Processor::JuceAAX_Processor()
    : libraryReference (std::make_unique<JuceLibraryReference>()),
      processor (createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX)),
      playHead (std::make_unique<HostPlayHead> (*this))
{
    // The play head is registered before the listener, so the processor can ask for a position
    // from its first callback on.
    processor->setPlayHead (playHead.get());
    processor->addListener (this);
}

JuceAAX_Processor::~JuceAAX_Processor()
{
    // Both links to this object are cut before the processor goes, so it cannot call back into a
    // half-destroyed wrapper.
    processor->removeListener (this);
    processor->setPlayHead (nullptr);

    // Another instance's editor may keep the plug-in's message thread
    // running: the processor goes while nothing else runs the framework's code.
    const PluginMessageThread::ScopedRole role;
    // Reset explicitly inside the role's scope, rather than left to member destruction after the
    // body.
    processor.reset();
}

IACFUnknown* JuceAAX_Processor::Create()
{
    // The null given first is what the creation procedure answers when construction throws.
    return callAnsweringOnFailure<IACFUnknown*> (nullptr, []
    {
        return static_cast<AAX_IACFEffectParameters_V2*> (new JuceAAX_Processor());
    });
}

// The rejected forms are checked before parsing: null, "" and "07" give -1, while "0" alone
// passes.
int JuceAAX_Processor::parameterIndexOf (AAX_CParamID id) const
{
    // Only the canonical decimal form: no sign, no leading zero, no blank.
    if (id == nullptr || id[0] == '\0' || (id[0] == '0' && id[1] != '\0'))
        return -1;

    const int count = processor->getParameters().size();
    int index = 0;

    for (const char* digit = id; *digit != '\0'; ++digit)
    {
        // The bound is checked before multiplying, so the index cannot overflow. With 12
        // parameters, "123" reaches 12 after two digits and is rejected at the third; "13" parses
        // fully and fails the final check.
        if (*digit < '0' || *digit > '9' || index >= count)
            return -1;

        index = index * 10 + (*digit - '0');
    }

    return index < count ? index : -1;
}

juce::AudioProcessorParameter* JuceAAX_Processor::parameterFor (AAX_CParamID id) const
{
    const int index = parameterIndexOf (id);
    // The index is already below the parameter count here.
    return index >= 0 ? processor->getParameters().getUnchecked (index) : nullptr;
}

//==============================================================================
AAX_Result JuceAAX_Processor::Initialize (IACFUnknown* host)
{
    // The role is held while the base builds its parameters, so an editor running on the plug-in's
    // message thread waits meanwhile.
    const PluginMessageThread::ScopedRole role;
    return AAX_CallReturningResult ([&] { return AAX_CEffectParameters::Initialize (host); });
}

AAX_Result JuceAAX_Processor::Uninitialize()
{
    const PluginMessageThread::ScopedRole role;
    return AAX_CallReturningResult ([&] { return AAX_CEffectParameters::Uninitialize(); });
}

AAX_Result JuceAAX_Processor::EffectInit()
{
    auto& table = GetParameterTable();
    // The bypass is added first. Its identifier is not a decimal index, so parameterIndexOf gives
    // -1 and every Get or Set on it falls to the base.
    auto* bypass = new AAX_CParameter<bool> (masterBypassID, "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                             AAX_CBinaryDisplayDelegate<bool> ("bypass", "on"), true);
    bypass->SetNumberOfSteps (2);
    bypass->SetType (AAXParameterType::discrete);
    table.AddParameter (bypass);

    const auto& parameters = processor->getParameters();

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& parameter = *parameters.getUnchecked (index);
        // The taper is linear over 0 to 1, so the host's normalized value is the processor's
        // normalized value unchanged. The default and the automatable flag come straight from the
        // processor parameter.
        auto* aaxParameter = new AAX_CParameter<float> (ParameterID (index).text,
                                                        parameter.getName (longestName).toRawUTF8(),
                                                        parameter.getDefaultValue(),
                                                        AAX_CLinearTaperDelegate<float, 0> (0.0f, 1.0f),
                                                        AAX_CNumberDisplayDelegate<float, 3u, 0u>(),
                                                        parameter.isAutomatable());
        describeControl (*aaxParameter, parameter);
        table.AddParameter (aaxParameter);

        // A preset loaded at construction may have moved it from its default; the host hears of it.
        aaxParameter->UpdateNormalizedValue (hostValueOf (parameter));
    }

    // The dispatcher sends the bypass value into the bypass port field, which process reads
    // through the render context's bypassPort.
    auto& dispatcher = GetPacketDispatcher();
    dispatcher.RegisterPacket (masterBypassID, AAXField::bypassPort,
                               AAX_CPacketHandler<AAX_CPacketDispatcher> (&dispatcher, &AAX_CPacketDispatcher::GenerateSingleValuePacket));

    // Preparation comes last, once every parameter is registered with the host.
    prepareProcessor();
    return AAXResult::success;
}

void JuceAAX_Processor::prepareProcessor()
{
    // Without a controller, the rate stays 0 and the stems stay unknown, which leads to the
    // fallbacks below.
    float rate = 0.0f;
    acfSInt32 inputStem = AAXStemFormat::unknown, outputStem = AAXStemFormat::unknown;

    if (auto* hostController = Controller())
    {
        hostController->GetSampleRate (&rate);
        hostController->GetInputStemFormat (&inputStem);
        hostController->GetOutputStemFormat (&outputStem);
    }

    // A rate of 0, a negative rate or NaN gives 44100.
    const double sampleRate = std::isfinite (rate) && rate > 0.0f ? (double) rate : fallbackSampleRate;
    const int hostInputs = AAXStemFormat::channelsOf (inputStem);
    const int hostOutputs = AAXStemFormat::channelsOf (outputStem);
    // Both sides must be known; otherwise the bus layout is left alone and the channel counts come
    // from the processor.
    const bool stemsKnown = hostInputs > 0 && hostOutputs > 0;

    {
        // The audio thread takes this same lock in process, so the layout, scratch and channel
        // counts never change in the middle of a block.
        const juce::ScopedLock lock (processor->getCallbackLock());

        if (stemsKnown)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (hostInputs));
            layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (hostOutputs));

            // A layout the processor does not support leaves its current layout in place.
            if (processor->checkBusesLayoutSupported (layout))
                processor->setBusesLayout (layout);
        }

        // The host's buffers follow its stems, whatever the processor took.
        constexpr int widest = 2;
        // The scratch buffer's sample count becomes the piece length in process. Until this runs
        // the buffer holds no samples, and no piece is processed.
        scratch.setSize (widest, preparedBlockSize, false, false, true);
        // For example, a mono input and a stereo output give 1 and 2, and a six-channel stem is
        // capped at 2.
        inputChannels = std::min (widest, stemsKnown ? hostInputs : processor->getTotalNumInputChannels());
        outputChannels = std::min (widest, stemsKnown ? hostOutputs : processor->getTotalNumOutputChannels());
        playHead->setSampleRate (sampleRate);
    }

    // Preparation runs outside the lock. The processor may set its latency here, so latency is
    // reported only afterwards.
    processor->setRateAndBufferSizeDetails (sampleRate, preparedBlockSize);
    processor->prepareToPlay (sampleRate, preparedBlockSize);

    if (auto* hostController = Controller())
        hostController->SetSignalLatency (processor->getLatencySamples());
}

AAX_Result JuceAAX_Processor::NotificationReceived (AAX_CTypeID type, const void* data, acfUInt32 size)
{
    return AAX_CEffectParameters::NotificationReceived (type, data, size);
}

//==============================================================================
AAX_Result JuceAAX_Processor::GetParameterName (AAX_CParamID id, AAX_IString* outName)
{
    // Each getter below follows the same shape: a processor parameter and a usable output pointer
    // are answered from the processor, and anything else goes to the base.
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        auto* parameter = parameterFor (id);

        if (parameter == nullptr || outName == nullptr)
            return AAX_CEffectParameters::GetParameterName (id, outName);

        setText (*outName, parameter->getName (longestName));
        return AAXResult::success;
    });
}

AAX_Result JuceAAX_Processor::GetParameterNameOfLength (AAX_CParamID id, AAX_IString* outName, acfSInt32 length)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        auto* parameter = parameterFor (id);

        if (parameter == nullptr || outName == nullptr)
            return AAX_CEffectParameters::GetParameterNameOfLength (id, outName, length);

        // getName limits characters, and the cut then limits bytes, so multi-byte names also fit
        // the host's length.
        setText (*outName, cutToLength (parameter->getName (length), length));
        return AAXResult::success;
    });
}

AAX_Result JuceAAX_Processor::GetParameterDefaultNormalizedValue (AAX_CParamID id, double* outValue)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        // The processor's default is already normalized, matching the linear 0 to 1 taper given in
        // EffectInit.
        auto* parameter = parameterFor (id);

        if (parameter == nullptr || outValue == nullptr)
            return AAX_CEffectParameters::GetParameterDefaultNormalizedValue (id, outValue);

        *outValue = parameter->getDefaultValue();
        return AAXResult::success;
    });
}

AAX_Result JuceAAX_Processor::GetParameterValueFromString (AAX_CParamID id, double* outValue, const AAX_IString& text)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        auto* parameter = parameterFor (id);

        if (parameter == nullptr || outValue == nullptr)
            return AAX_CEffectParameters::GetParameterValueFromString (id, outValue, text);

        *outValue = parameter->getValueForText (fromHostText (text.Get()));
        return AAXResult::success;
    });
}

AAX_Result JuceAAX_Processor::GetParameterStringFromValue (AAX_CParamID id, double normalized, AAX_IString* outText,
                                                           acfSInt32 maxLength)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        auto* parameter = parameterFor (id);

        if (parameter == nullptr)
            return AAX_CEffectParameters::GetParameterStringFromValue (id, normalized, outText, maxLength);

        // NaN and infinities are refused before clamping, because clamping would turn them into an
        // arbitrary end of the range.
        if (outText == nullptr || ! std::isfinite (normalized))
            return AAXResult::textNotAccepted;

        // Finite values outside the range are clamped, so 1.5 is shown as the text for 1.0.
        const auto value = (float) juce::jlimit (0.0, 1.0, normalized);
        setText (*outText, cutToLength (parameter->getText (value, maxLength), maxLength));
        return AAXResult::success;
    });
}

AAX_Result JuceAAX_Processor::GetParameterNormalizedValue (AAX_CParamID id, double* outValue)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        auto* parameter = parameterFor (id);

        if (parameter == nullptr || outValue == nullptr)
            return AAX_CEffectParameters::GetParameterNormalizedValue (id, outValue);

        *outValue = hostValueOf (*parameter);
        return AAXResult::success;
    });
}

AAX_Result JuceAAX_Processor::SetParameterNormalizedValue (AAX_CParamID id, double value)
{
    // A request: the processor takes the value when the host answers with an update.
    return AAX_CEffectParameters::SetParameterNormalizedValue (id, value);
}

AAX_Result JuceAAX_Processor::SetParameterNormalizedRelative (AAX_CParamID id, double delta)
{
    // Relative to the processor's value (read through GetParameterNormalizedValue), as a request.
    return AAX_CEffectParameters::SetParameterNormalizedRelative (id, delta);
}

AAX_Result JuceAAX_Processor::UpdateParameterNormalizedValue (AAX_CParamID id, double value, acfSInt32 source)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        // The base stores the value first; its stored copy is then read back, so the processor
        // gets the value as the host's parameter kept it.
        const auto updated = AAX_CEffectParameters::UpdateParameterNormalizedValue (id, value, source);

        // The value as the host's parameter took it (in range, never a NaN). A
        // value the processor holds already, often the echo of its own change,
        // is not applied again.
        double stored = 0.0;

        // The comparison is in float, the processor's precision. A processor change of 0.25 comes
        // back from the host as 0.25 and is not set again.
        if (auto* parameter = parameterFor (id);
            parameter != nullptr && AAX_CEffectParameters::GetParameterNormalizedValue (id, &stored) == AAXResult::success
            && (float) stored != hostValueOf (*parameter))
            parameter->setValue ((float) stored);

        return updated;
    });
}

AAX_Result JuceAAX_Processor::ResetFieldData (AAX_CFieldIndex field, void* data, acfUInt32 size)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        AAX_CEffectParameters::ResetFieldData (field, data, size);

        // Only the instance-data field receives the pointer, and only when the host's space can
        // hold one.
        if (field == AAXField::instanceData && data != nullptr && size >= sizeof (JuceAAX_Processor*))
        {
            const auto* self = this;
            // The pointer's bytes are copied, not the object. memcpy is used because the host's
            // field need not be aligned for a pointer, and algorithmProcessProc reads it back the
            // same way.
            std::memcpy (data, &self, sizeof (self));
        }

        return AAXResult::success;
    });
}

//==============================================================================
AAX_Result JuceAAX_Processor::GetNumberOfChunks (acfSInt32* outCount)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        // The count rises only when the base succeeds: with one base chunk the answer is 2, and
        // 'juce' sits at index 1.
        const auto counted = AAX_CEffectParameters::GetNumberOfChunks (outCount);

        if (counted == AAXResult::success)
            ++*outCount;

        return counted;
    });
}

AAX_Result JuceAAX_Processor::GetChunkIDFromIndex (acfSInt32 index, AAX_CTypeID* outChunkID)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        acfSInt32 baseChunks = 0;
        AAX_CEffectParameters::GetNumberOfChunks (&baseChunks);

        // Only the index equal to the base's count is 'juce'; every other index, in range or not,
        // is the base's to answer.
        if (index != baseChunks || outChunkID == nullptr)
            return AAX_CEffectParameters::GetChunkIDFromIndex (index, outChunkID);

        *outChunkID = stateChunkID;
        return AAXResult::success;
    });
}

AAX_Result JuceAAX_Processor::GetChunkSize (AAX_CTypeID chunkID, acfUInt32* outSize)
{
    return AAX_CallReturningResult ([&]
    {
        if (chunkID != stateChunkID)
            return AAX_CEffectParameters::GetChunkSize (chunkID, outSize);

        // The state is captured here, not in GetChunk, so the size given to the host and the bytes
        // it later receives come from the same capture.
        stateChunk.reset();
        processor->getStateInformation (stateChunk);
        stateChunkMeasured = true;

        if (outSize == nullptr)
            return AAXResult::hostObjectMissing;

        *outSize = (acfUInt32) stateChunk.getSize();
        return AAXResult::success;
    });
}

AAX_Result JuceAAX_Processor::GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* outChunk)
{
    return AAX_CallReturningResult ([&]
    {
        if (chunkID != stateChunkID)
            return AAX_CEffectParameters::GetChunk (chunkID, outChunk);

        if (outChunk == nullptr)
            return AAXResult::hostObjectMissing;

        // The state as GetChunkSize measured it, which the host's record was
        // sized for: automation running meanwhile may change the length of the
        // state's texts. Handed out once, so that it is never stale.
        if (! stateChunkMeasured)
            return AAXResult::chunkSizeChanged;

        // The flag is cleared, so a second GetChunk without a new GetChunkSize answers
        // chunkSizeChanged.
        stateChunkMeasured = false;
        outChunk->dataSize = (acfSInt32) stateChunk.getSize();
        outChunk->version = 0;
        // The chunk's name is left empty, all zero bytes.
        std::memset (outChunk->name, 0, sizeof (outChunk->name));
        stateChunk.copyTo (outChunk->data, 0, stateChunk.getSize());
        return AAXResult::success;
    });
}

AAX_Result JuceAAX_Processor::SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    return AAX_CallReturningResult ([&]
    {
        if (chunkID != stateChunkID)
            return AAX_CEffectParameters::SetChunk (chunkID, chunk);

        if (chunk == nullptr)
            return AAXResult::hostObjectMissing;

        // Whatever is not a whole state of the processor's own changes
        // nothing, and the host hears that it was not restored.
        if (chunk->dataSize <= 0)
            return stateRefused;

        // A QuorlinAudioProcessor reports whether it accepted the data and gets the refusal answer
        // if not. Any other processor is given the data and is answered success.
        if (auto* quorlin = dynamic_cast<QuorlinAudioProcessor*> (processor.get()))
            return quorlin->restoreState (chunk->data, chunk->dataSize) ? AAXResult::success : stateRefused;

        processor->setStateInformation (chunk->data, chunk->dataSize);
        return AAXResult::success;
    });
}

AAX_Result JuceAAX_Processor::CompareActiveChunk (const AAX_SPlugInChunk* chunk, AAX_CBoolean* outIsEqual)
{
    return AAX_CallReturningResult ([&]
    {
        if (chunk == nullptr || outIsEqual == nullptr || chunk->chunkID != stateChunkID)
            return AAX_CEffectParameters::CompareActiveChunk (chunk, outIsEqual);

        // A fresh state is captured for the comparison, leaving the measured chunk and its flag
        // untouched for a GetChunk in progress.
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        *outIsEqual = chunk->dataSize >= 0 && (size_t) chunk->dataSize == state.getSize()
                   && std::memcmp (chunk->data, state.getData(), state.getSize()) == 0;
        return AAXResult::success;
    });
}

//==============================================================================
void JuceAAX_Processor::algorithmProcessProc (void* const* instancesBegin, void* const* instancesEnd)
{
    // A null bound on either side processes nothing.
    if (instancesBegin == nullptr || instancesEnd == nullptr)
        return;

    for (auto* each = instancesBegin; each < instancesEnd; ++each)
    {
        const auto* context = static_cast<const AAX_RenderContext*> (*each);

        if (context == nullptr || context->instanceData == nullptr)
            continue;

        JuceAAX_Processor* instance = nullptr;
        // The pointer's bytes are copied back the same way ResetFieldData wrote them.
        std::memcpy (&instance, context->instanceData, sizeof (instance));

        if (instance != nullptr)
            instance->process (*context);
    }
}

void JuceAAX_Processor::process (const AAX_RenderContext& context) noexcept
{
    if (context.bufferLength == nullptr || context.audioOut == nullptr)
        return;

    const int length = *context.bufferLength;

    // Lengths outside 1 to AAX_maxBufferLength produce no output at all.
    if (length < 1 || length > AAX_maxBufferLength)
        return;

    // Any nonzero value in the bypass port means bypassed; a missing port means active.
    const bool bypassed = context.bypassPort != nullptr && *context.bypassPort != 0;
    const juce::ScopedNoDenormals noDenormals;
    // The lock is held across all pieces of the host's buffer, so preparation on the main thread
    // cannot interleave with them.
    const juce::ScopedLock lock (processor->getCallbackLock());
    const int pieceLength = scratch.getNumSamples();

    // Not prepared yet (the host skipped Initialize): no pieces. Whatever
    // goes wrong stays here rather than ending the host.
    callIgnoringFailure ([&]
    {
        // Each piece is at most the scratch length long and is processed at its offset into the
        // host's buffers.
        PreparedBlock::forEachPiece (length, pieceLength, [&] (int offset, int numSamples)
        {
            processPiece (context, offset, numSamples, bypassed);
        });
    });
}

void JuceAAX_Processor::processPiece (const AAX_RenderContext& context, int offset, int numSamples,
                                      bool bypassed)
{
    // Both directions share one block: mono in and stereo out give two channels, so the processor
    // writes to a channel that had no input.
    const int numChannels = std::max (inputChannels, outputChannels);

    ProcessorPiece::copyInputsAside (scratch, context.audioIn, inputChannels, numChannels, offset, numSamples);
    // The block wraps the scratch channels without allocating; numSamples never exceeds the
    // scratch length.
    juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), numChannels, numSamples);

    // The offset is set before running, so any getPosition call made during processBlock describes
    // this piece and not the start of the host's buffer.
    playHead->setOffset (offset);
    ProcessorPiece::run (*processor, block, midi, bypassed);
    ProcessorPiece::copyOutputsBack (scratch, context.audioOut, outputChannels, offset, numSamples);
}

//==============================================================================
void JuceAAX_Processor::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // A processor change is sent as a request through the same base path the host's requests use.
    // The host's answer then reaches UpdateParameterNormalizedValue, which finds the value already
    // held.
    AAX_CEffectParameters::SetParameterNormalizedValue (ParameterID (index).text, newValue);
}

void JuceAAX_Processor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // The touch and release pair lets the host group a gesture's changes, for example for
    // automation writing.
    AAX_CEffectParameters::TouchParameter (ParameterID (index).text);
}

void JuceAAX_Processor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    AAX_CEffectParameters::ReleaseParameter (ParameterID (index).text);
}

void JuceAAX_Processor::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // Of the processor's changes, only latency reaches the host; each such change re-reports the
    // current latency.
    if (details.latencyChanged)
        if (auto* hostController = Controller())
            hostController->SetSignalLatency (processor->getLatencySamples());
}
} // namespace AAXClasses
