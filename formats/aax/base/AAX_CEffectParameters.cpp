/*
 * Answers the host's parameter and state queries for one plug-in instance from its parameter
 * table. Nearly every query looks a parameter up by ID inside AAX_CallReturningResult, which turns
 * exceptions into result codes, and maps an unknown ID, a null output or a refused text onto
 * codes. Host-side value updates reach the parameter, mark its packet dirty for the next
 * GenerateCoefficients and add to a change count. State is a single controls chunk, rebuilt from
 * the parameters on every GetChunkSize and GetChunk and read back through the same parser on
 * SetChunk and CompareActiveChunk. GetChunk refuses a size other than the one GetChunkSize last
 * reported.
 */
#include "AAX_CEffectParameters.h"

#include "AAX_EntryResult.h"
#include "AAX_TextOfLength.h"
#include "AAX_VAutomationDelegate.h"
#include "AAX_VController.h"
#include "AAX_VTransport.h"

#include "formats/aax/platform/AAX_ResultCodes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr AAX_Result missingOutput = AAXResult::hostObjectMissing;
constexpr AAX_Result missingText = AAXResult::textNotAccepted;

constexpr const char* controlsChunkName = "Complete Controls State";

// The longest name text that the line search looks at.
constexpr std::size_t longestNameCopy = 255;

// A display's text as the host receives it for a length: some displays
// (the on/off texts) give their whole text whatever the length.
void setTextOfLength (AAX_IString& out, const AAX_CString& text, acfSInt32 maxLength)
{
    // Copied into a std::string so that the text stays alive for the c_str passed to Set.
    out.Set (std::string (AAX_TextOfLength (text.StdString(), maxLength)).c_str());
}

// One answer read from the identified parameter: unknown -20001, no output -20004.
template <typename Out, typename Read>
AAX_Result readFrom (const AAX_CParameterTable& table, AAX_CParamID id, Out* out, Read read)
{
    // The unknown ID is checked before the output, so it is reported even when no output is given.
    const auto* parameter = table.GetParameterByID (id);

    if (parameter == nullptr)
        return AAXResult::unknownParameter;

    if (out == nullptr)
        return missingOutput;

    *out = read (*parameter);
    return AAXResult::success;
}

// One operation on the identified parameter: unknown -20001.
template <typename Apply>
AAX_Result applyTo (AAX_CParameterTable& table, AAX_CParamID id, Apply apply)
{
    auto* parameter = table.GetParameterByID (id);

    if (parameter == nullptr)
        return AAXResult::unknownParameter;

    apply (*parameter);
    return AAXResult::success;
}
} // namespace

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters() = default;

//==============================================================================
AAX_Result AAX_CEffectParameters::Initialize (IACFUnknown* host)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        // A second Initialize first undoes the first.
        if (controller != nullptr)
            Uninitialize();

        controller = std::make_unique<AAX_VController> (host);
        automationDelegate = std::make_unique<AAX_VAutomationDelegate> (host);
        transport = std::make_unique<AAX_VTransport> (host);

        // The delegate and the dispatcher are wired before EffectInit runs, so anything EffectInit
        // does with the table or dispatcher finds them set.
        parameterTable.SetAutomationDelegate (automationDelegate.get());
        packetDispatcher.Initialize (controller.get(), this);

        // A failing EffectInit returns its own code, skips the bypass exclusion and leaves the
        // host wrappers held.
        if (const auto initialised = EffectInit(); initialised != AAXResult::success)
            return initialised;

        AAX_CString bypassID;
        // Gives an empty ID when there is no bypass parameter.
        GetMasterBypassParameter (&bypassID);
        // The bypass parameter is left out of saved state, so SetChunk never changes it.
        ExcludeFromControlsChunk (bypassID.CString());
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        // Parameters unregister from the automation delegate while it still exists.
        parameterTable.RemoveAllParameters();
        // The delegate is unset only after the parameters are removed.
        parameterTable.SetAutomationDelegate (nullptr);
        // The dispatcher is detached before the controller it holds is destroyed.
        packetDispatcher.Initialize (nullptr, this);

        controller.reset();
        automationDelegate.reset();
        transport.reset();
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::EffectInit()
{
    return AAXResult::success;
}

AAX_Result AAX_CEffectParameters::NotificationReceived (AAX_CTypeID type, const void* data, acfUInt32 size)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        // Other notifications, and preview notifications too short to hold a 32-bit flag, are
        // accepted with no effect.
        if (type != previewNotification || data == nullptr || size < sizeof (acfSInt32))
            return AAXResult::success;

        if (auto* preview = parameterTable.GetParameterByID (previewID))
        {
            acfSInt32 previewing = 0;
            // memcpy reads the flag whatever the alignment of data.
            std::memcpy (&previewing, data, sizeof (previewing));
            // Any nonzero flag turns the preview parameter on; without such a parameter, the
            // notification changes nothing.
            preview->SetValueWithBool (previewing != 0);
        }

        return AAXResult::success;
    });
}

//==============================================================================
AAX_Result AAX_CEffectParameters::GetNumberOfParameters (acfSInt32* outCount)
{
    if (outCount == nullptr)
        return missingOutput;

    *outCount = parameterTable.NumParameters();
    return AAXResult::success;
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter (AAX_IString* outID)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        if (outID == nullptr)
            return missingText;

        // Empty when the table holds no parameter under masterBypassID.
        outID->Set (parameterTable.GetParameterByID (masterBypassID) != nullptr ? masterBypassID : "");
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable (AAX_CParamID id, AAX_CBoolean* outAutomatable)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        // Cleared first, so the output reads false even for an unknown ID.
        if (outAutomatable != nullptr)
            *outAutomatable = false;

        const auto* parameter = parameterTable.GetParameterByID (id);

        if (parameter == nullptr)
            return AAXResult::unknownParameter;

        if (outAutomatable == nullptr)
            return missingOutput;

        *outAutomatable = parameter->Automatable();
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps (AAX_CParamID id, acfSInt32* outSteps)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        const auto* parameter = parameterTable.GetParameterByID (id);

        if (parameter == nullptr)
            return AAXResult::unknownParameter;

        const auto steps = (acfSInt32) parameter->GetNumberOfSteps();

        // A negative step count is reported before the output is checked.
        if (steps < 0)
            return AAXResult::negativeStepCount;

        if (outSteps == nullptr)
            return missingOutput;

        *outSteps = steps;
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterName (AAX_CParamID id, AAX_IString* outName)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        if (outName == nullptr)
            return missingText;

        const auto* parameter = parameterTable.GetParameterByID (id);
        // An unknown ID gives an empty name and still succeeds.
        outName->Set (parameter != nullptr ? parameter->Name().CString() : "");
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength (AAX_CParamID id, AAX_IString* outName, acfSInt32 length)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        if (outName == nullptr)
            return missingText;

        const auto* parameter = parameterTable.GetParameterByID (id);

        if (parameter == nullptr)
        {
            // As in GetParameterName, an unknown ID gives an empty name with success.
            outName->Set ("");
            return AAXResult::success;
        }

        const std::string& shortened = parameter->ShortenedName (length).StdString();
        // Only the first 255 characters take part in the line search.
        const std::string copy = shortened.substr (0, longestNameCopy);

        if (copy.empty())
            return AAXResult::success;

        // A name may offer one line per length: the longest line that fits wins.
        std::string best;

        // Splits at '\n'. The last line ends at the text end, where find gives npos and min clamps
        // it. For "Gain\nGn\nG" with length 3, "Gain" is too long, "Gn" fits and "G" is not
        // longer, so "Gn" is set.
        for (std::size_t start = 0; start <= copy.size();)
        {
            const auto end = std::min (copy.find ('\n', start), copy.size());
            const auto lineLength = end - start;

            // Only a strictly longer line replaces the best, so an empty line never wins and,
            // among lines of equal length, the first stays.
            if (lineLength > best.size() && (acfSInt32) lineLength <= length)
                best = copy.substr (start, lineLength);

            start = end + 1;
        }

        if (! best.empty())
            outName->Set (best.c_str());
        else if (length < 1)
            outName->Set ("");
        else
            outName->Set (std::string (AAX_TextOfLength (shortened, length)).c_str());

        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue (AAX_CParamID id, double* outValue)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        return readFrom (parameterTable, id, outValue,
                         [] (const AAX_IParameter& parameter) { return parameter.GetNormalizedDefaultValue(); });
    });
}

AAX_Result AAX_CEffectParameters::SetParameterDefaultNormalizedValue (AAX_CParamID id, double value)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        return applyTo (parameterTable, id, [&] (AAX_IParameter& parameter) { parameter.SetNormalizedDefaultValue (value); });
    });
}

AAX_Result AAX_CEffectParameters::GetParameterType (AAX_CParamID id, acfSInt32* outType)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        return readFrom (parameterTable, id, outType,
                         [] (const AAX_IParameter& parameter) { return parameter.GetType(); });
    });
}

AAX_Result AAX_CEffectParameters::GetParameterOrientation (AAX_CParamID id, acfSInt32* outOrientation)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        return readFrom (parameterTable, id, outOrientation,
                         [] (const AAX_IParameter& parameter) { return parameter.GetOrientation(); });
    });
}

AAX_Result AAX_CEffectParameters::GetParameter (AAX_CParamID id, AAX_IParameter** outParameter)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        auto* parameter = parameterTable.GetParameterByID (id);

        // The output is written even for an unknown ID, and then receives null.
        if (outParameter != nullptr)
            *outParameter = parameter;

        if (parameter == nullptr)
            return AAXResult::unknownParameter;

        return outParameter != nullptr ? AAXResult::success : missingOutput;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterIndex (AAX_CParamID id, acfSInt32* outIndex)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        const auto index = parameterTable.GetParameterIndex (id);

        // The index is written even when it is negative.
        if (outIndex != nullptr)
            *outIndex = index;

        if (index < 0)
            return AAXResult::unknownParameter;

        return outIndex != nullptr ? AAXResult::success : missingOutput;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex (acfSInt32 index, AAX_IString* outID)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        if (outID == nullptr)
            return missingText;

        const auto* parameter = parameterTable.GetParameterByIndex (index);
        // An index outside the table gives an empty ID and unknownParameter.
        outID->Set (parameter != nullptr ? parameter->Identifier() : "");
        return parameter != nullptr ? AAXResult::success : AAXResult::unknownParameter;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterValueInfo (AAX_CParamID, acfSInt32, acfSInt32* outValue)
{
    // The output is zeroed and the answer is notSupported.
    if (outValue != nullptr)
        *outValue = 0;

    return AAXResult::notSupported;
}

//==============================================================================
AAX_Result AAX_CEffectParameters::GetParameterValueFromString (AAX_CParamID id, double* outValue,
                                                               const AAX_IString& text)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        const auto* parameter = parameterTable.GetParameterByID (id);

        if (parameter == nullptr)
            return AAXResult::unknownParameter;

        if (outValue == nullptr)
            return missingOutput;

        double normalized = 0.0;

        // A refused text leaves the output untouched.
        if (! parameter->GetNormalizedValueFromString (AAX_CString (text), &normalized))
            return AAXResult::textNotAccepted;

        *outValue = normalized;
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue (AAX_CParamID id, double normalized,
                                                               AAX_IString* outText, acfSInt32 maxLength)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        const auto* parameter = parameterTable.GetParameterByID (id);

        if (parameter == nullptr)
            return AAXResult::unknownParameter;

        AAX_CString text;

        // A missing output and a value the parameter cannot turn into text both answer
        // textNotAccepted.
        if (outText == nullptr || ! parameter->GetStringFromNormalizedValueOfLength (normalized, maxLength, &text))
            return AAXResult::textNotAccepted;

        setTextOfLength (*outText, text, maxLength);
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterString (AAX_CParamID id, AAX_IString* outText, acfSInt32 maxLength)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        const auto* parameter = parameterTable.GetParameterByID (id);

        if (parameter == nullptr)
            return AAXResult::unknownParameter;

        if (outText == nullptr)
            return missingText;

        AAX_CString text;
        // The parameter's own result is not checked; whatever text it left is passed on.
        parameter->GetValueStringOfLength (maxLength, &text);
        setTextOfLength (*outText, text, maxLength);
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue (AAX_CParamID id, double* outValue)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        return readFrom (parameterTable, id, outValue,
                         [] (const AAX_IParameter& parameter) { return parameter.GetNormalizedValue(); });
    });
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue (AAX_CParamID id, double value)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        return applyTo (parameterTable, id, [&] (AAX_IParameter& parameter) { parameter.SetNormalizedValue (value); });
    });
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative (AAX_CParamID id, double delta)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        double current = 0.0;

        // Reads and writes through the public operations, so an unknown ID gives their result
        // code.
        if (const auto found = GetParameterNormalizedValue (id, &current); found != AAXResult::success)
            return found;

        // Clamped to 0..1: 0.9 plus 0.25 sets 1.0, and 0.1 minus 0.25 sets 0.0.
        return SetParameterNormalizedValue (id, std::max (std::min (current + delta, 1.0), 0.0));
    });
}

AAX_Result AAX_CEffectParameters::TouchParameter (AAX_CParamID id)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        return applyTo (parameterTable, id, [] (AAX_IParameter& parameter) { parameter.Touch(); });
    });
}

AAX_Result AAX_CEffectParameters::ReleaseParameter (AAX_CParamID id)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        return applyTo (parameterTable, id, [] (AAX_IParameter& parameter) { parameter.Release(); });
    });
}

AAX_Result AAX_CEffectParameters::UpdateParameterTouch (AAX_CParamID, AAX_CBoolean)
{
    // Touch updates are accepted and ignored.
    return AAXResult::success;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue (AAX_CParamID id, double value, acfSInt32)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        auto* parameter = parameterTable.GetParameterByID (id);

        if (parameter == nullptr)
            return AAXResult::unknownParameter;

        // The host's value goes into the parameter, and SetDirty marks its packet for the next
        // GenerateCoefficients; the dispatcher's result becomes the answer.
        parameter->UpdateNormalizedValue (value);
        const auto marked = packetDispatcher.SetDirty (id, true);
        // Counted whatever SetDirty answers. Relaxed ordering is enough, as only the count itself
        // is read, by GetNumberOfChanges.
        changeCounter.fetch_add (1, std::memory_order_relaxed);
        return marked;
    });
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedRelative (AAX_CParamID id, double delta)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        double current = 0.0;

        if (const auto found = GetParameterNormalizedValue (id, &current); found != AAXResult::success)
            return found;

        // The same clamp as SetParameterNormalizedRelative, taken through the update path; the 0
        // fills the argument that UpdateParameterNormalizedValue ignores.
        return UpdateParameterNormalizedValue (id, std::max (std::min (current + delta, 1.0), 0.0), 0);
    });
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        // Sends the packets marked dirty since the last dispatch.
        return packetDispatcher.Dispatch();
    });
}

AAX_Result AAX_CEffectParameters::ResetFieldData (AAX_CFieldIndex, void* data, acfUInt32 size)
{
    // Zeroes the whole field, over the size the host gives.
    if (data != nullptr)
        std::memset (data, 0, size);

    return AAXResult::success;
}

//==============================================================================
AAX_Result AAX_CEffectParameters::GetNumberOfChunks (acfSInt32* outCount)
{
    if (outCount == nullptr)
        return missingOutput;

    *outCount = 1;
    return AAXResult::success;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex (acfSInt32 index, AAX_CTypeID* outChunkID)
{
    if (outChunkID == nullptr)
        return missingOutput;

    // Only index 0 exists; any other index zeroes the output and fails.
    if (index != 0)
    {
        *outChunkID = 0;
        return AAXResult::chunkIndexOutOfRange;
    }

    *outChunkID = controlsChunkID;
    return AAXResult::success;
}

AAX_Result AAX_CEffectParameters::GetChunkSize (AAX_CTypeID chunkID, acfUInt32* outSize)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        if (chunkID != controlsChunkID)
        {
            if (outSize != nullptr)
                *outSize = 0;

            return AAXResult::wrongChunkID;
        }

        // Built from the current values; the size is kept so that GetChunk can check its own build
        // against it.
        BuildControlsChunk();
        controlsChunkSize = chunkParser.GetChunkDataSize();

        // A size the parser reports as -1 is beyond what an acfSInt32 can hold.
        if (controlsChunkSize < 0)
            return AAXResult::chunkSizeChanged;

        if (outSize == nullptr)
            return missingOutput;

        *outSize = (acfUInt32) controlsChunkSize;
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* outChunk)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        if (chunkID != controlsChunkID)
            return AAXResult::wrongChunkID;

        if (outChunk == nullptr)
            return missingOutput;

        // The host sized the record from GetChunkSize: the data must still fit it.
        BuildControlsChunk();

        // Values changed since GetChunkSize may change the data size, which is refused rather than
        // written into a record sized for less. A stored size of 0 is refused too, since a built
        // chunk is never below the 4 marker bytes.
        if (chunkParser.GetChunkDataSize() != controlsChunkSize || controlsChunkSize == 0)
            return AAXResult::chunkSizeChanged;

        // BuildControlsChunk has just cleared the parser, so the version written is -1.
        outChunk->version = chunkParser.GetChunkVersion();
        std::memset (outChunk->name, 0, sizeof (outChunk->name));
        // At most one byte less than the field is copied, so the zeroed last byte ends the name.
        std::strncpy (outChunk->name, controlsChunkName, sizeof (outChunk->name) - 1);

        // The data size written into the header is recomputed there and equals the
        // controlsChunkSize checked above.
        return chunkParser.GetChunkData (outChunk);
    });
}

AAX_Result AAX_CEffectParameters::SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        if (chunkID != controlsChunkID)
            return AAXResult::wrongChunkID;

        // An unusable chunk leaves the parser empty, so the loop below sets nothing and the call
        // still succeeds.
        loadChunkWhole (chunk);

        acfSInt32 count = 0;
        GetNumberOfParameters (&count);

        for (acfSInt32 index = 0; index < count; ++index)
        {
            auto* parameter = parameterTable.GetParameterByIndex (index);

            // Excluded parameters, the bypass among them, keep their values.
            if (parameter == nullptr || isExcluded (parameter->Identifier()))
                continue;

            // A parameter whose record is absent, or of another type than its kind asks for, keeps
            // its current value.
            const auto id = parameter->Identifier();
            double real = 0.0;
            acfSInt32 integer = 0;
            AAX_CString text;

            // The parameter's own value type decides which record type it takes.
            switch (readChunkValue (*parameter).kind)
            {
                // Floats are saved as double records, so they are read back as doubles and
                // narrowed.
                case ChunkValueKind::floatValue:
                    if (chunkParser.GetDouble (id, &real))
                        parameter->SetValueWithFloat ((float) real);
                    break;

                case ChunkValueKind::int32Value:
                    if (chunkParser.GetInt32 (id, &integer))
                        parameter->SetValueWithInt32 (integer);
                    break;

                // Booleans travel as int32 records; any nonzero value reads as true.
                case ChunkValueKind::boolValue:
                    if (chunkParser.GetInt32 (id, &integer))
                        parameter->SetValueWithBool (integer != 0);
                    break;

                case ChunkValueKind::doubleValue:
                    if (chunkParser.GetDouble (id, &real))
                        parameter->SetValueWithDouble (real);
                    break;

                case ChunkValueKind::stringValue:
                    if (chunkParser.GetString (id, &text))
                        parameter->SetValueWithString (text);
                    break;

                // A parameter offering no value is skipped.
                case ChunkValueKind::none:
                    break;
            }
        }

        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk (const AAX_SPlugInChunk* chunk, AAX_CBoolean* outIsEqual)
{
    return AAX_CallReturningResult ([&]() -> AAX_Result
    {
        if (chunk == nullptr || outIsEqual == nullptr)
            return missingOutput;

        // A chunk with another ID counts as equal.
        if (chunk->chunkID != controlsChunkID)
        {
            *outIsEqual = true;
            return AAXResult::success;
        }

        *outIsEqual = false;
        // The answer is set to unequal before loading, so the early return below reports a
        // difference.
        loadChunkWhole (chunk);

        acfSInt32 count = 0;
        GetNumberOfParameters (&count);

        for (acfSInt32 index = 0; index < count; ++index)
        {
            const auto* parameter = parameterTable.GetParameterByIndex (index);

            // The first non-excluded parameter that differs, one missing from the chunk included,
            // ends the search.
            if (parameter != nullptr && ! isExcluded (parameter->Identifier()) && differsFromLoadedChunk (*parameter))
                return AAXResult::success;
        }

        *outIsEqual = true;
        return AAXResult::success;
    });
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges (acfSInt32* outChanges)
{
    if (outChanges == nullptr)
        return missingOutput;

    // A negative count leaves the output as it was, still with success.
    if (const auto changes = changeCounter.load (std::memory_order_relaxed); changes >= 0)
        *outChanges = changes;

    return AAXResult::success;
}

//==============================================================================
AAX_Result AAX_CEffectParameters::Op40 (void*)   { return AAXResult::success; }
AAX_Result AAX_CEffectParameters::Op41 (void*)   { return AAXResult::notSupported; }

// Zeroes its output and succeeds; the neighbouring operations answer fixed codes without touching
// anything.
AAX_Result AAX_CEffectParameters::Op42 (acfUInt32, acfUInt32, void*, acfUInt32* outValue)
{
    if (outValue != nullptr)
        *outValue = 0;

    return AAXResult::success;
}

AAX_Result AAX_CEffectParameters::Op43 (void*)   { return AAXResult::success; }
AAX_Result AAX_CEffectParameters::Op44 (void*)   { return AAXResult::success; }
AAX_Result AAX_CEffectParameters::Op45 (void*)   { return AAXResult::notSupported; }
AAX_Result AAX_CEffectParameters::Op46 (void*)   { return AAXResult::success; }
AAX_Result AAX_CEffectParameters::Op47 (void*)   { return AAXResult::success; }

//==============================================================================
void AAX_CEffectParameters::ExcludeFromControlsChunk (AAX_CParamID id)
{
    // Null IDs are ignored.
    if (id != nullptr)
        excludedIDs.insert (id);
}

bool AAX_CEffectParameters::isExcluded (AAX_CParamID id) const
{
    return id != nullptr && excludedIDs.count (id) != 0;
}

AAX_CEffectParameters::ChunkValue AAX_CEffectParameters::readChunkValue (const AAX_IParameter& parameter)
{
    ChunkValue read;

    // The first getter that succeeds decides the kind: a parameter that can give a float is saved
    // as a float even if it could also give a double.
    if (parameter.GetValueAsFloat (&read.floatValue))
        read.kind = ChunkValueKind::floatValue;
    else if (parameter.GetValueAsInt32 (&read.int32Value))
        read.kind = ChunkValueKind::int32Value;
    else if (parameter.GetValueAsBool (&read.boolValue))
        read.kind = ChunkValueKind::boolValue;
    else if (parameter.GetValueAsDouble (&read.doubleValue))
        read.kind = ChunkValueKind::doubleValue;
    else if (parameter.GetValueAsString (&read.stringValue))
        read.kind = ChunkValueKind::stringValue;

    // The kind stays none when no getter succeeds.
    return read;
}

void AAX_CEffectParameters::BuildControlsChunk()
{
    // Clearing also resets the chunk version and FindName's remembered match.
    chunkParser.Clear();

    acfSInt32 count = 0;
    GetNumberOfParameters (&count);

    for (acfSInt32 index = 0; index < count; ++index)
    {
        const auto* parameter = parameterTable.GetParameterByIndex (index);

        if (parameter == nullptr || isExcluded (parameter->Identifier()))
            continue;

        const auto id = parameter->Identifier();
        const auto value = readChunkValue (*parameter);

        switch (value.kind)
        {
            // Widening a float to double is exact, so narrowing on load restores the same float.
            case ChunkValueKind::floatValue:  chunkParser.AddDouble (id, (double) value.floatValue); break;
            case ChunkValueKind::int32Value:  chunkParser.AddInt32 (id, value.int32Value); break;
            // A boolean is saved as the int32 1 or 0.
            case ChunkValueKind::boolValue:   chunkParser.AddInt32 (id, value.boolValue ? 1 : 0); break;
            case ChunkValueKind::doubleValue: chunkParser.AddDouble (id, value.doubleValue); break;
            case ChunkValueKind::stringValue: chunkParser.AddString (id, value.stringValue); break;
            case ChunkValueKind::none:        break;   // contributes nothing
        }
    }
}

void AAX_CEffectParameters::loadChunkWhole (const AAX_SPlugInChunk* chunk)
{
    // A chunk cut short mid-record, or with a foreign marker, is not applied at all.
    if (! chunkParser.LoadChunk (chunk))
        chunkParser.Clear();
}

bool AAX_CEffectParameters::differsFromLoadedChunk (const AAX_IParameter& parameter)
{
    const auto id = parameter.Identifier();
    const auto value = readChunkValue (parameter);
    double stored = 0.0;
    acfSInt32 storedInteger = 0;
    AAX_CString storedText;

    // A NaN on either side never compares equal, so it differs.
    switch (value.kind)
    {
        case ChunkValueKind::floatValue:
            // Floats compare after the stored double is narrowed, which restores a saved float
            // exactly.
            return ! chunkParser.GetDouble (id, &stored) || ! ((float) stored == value.floatValue);

        case ChunkValueKind::int32Value:
            return ! chunkParser.GetInt32 (id, &storedInteger) || storedInteger != value.int32Value;

        case ChunkValueKind::boolValue:
            return ! chunkParser.GetInt32 (id, &storedInteger) || (storedInteger != 0) != value.boolValue;

        case ChunkValueKind::doubleValue:
            // Doubles compare at float precision, so two values differing only beyond it count as
            // equal.
            return ! chunkParser.GetDouble (id, &stored) || ! ((float) stored == (float) value.doubleValue);

        case ChunkValueKind::stringValue:
            // A missing record, or a record of another type, counts as a difference.
            return ! chunkParser.GetString (id, &storedText) || storedText != value.stringValue;

        case ChunkValueKind::none:
            break;
    }

    // A parameter with no value never counts as different.
    return false;
}
