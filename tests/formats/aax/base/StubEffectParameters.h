/*
 * Provides a test double for the effect-parameters interface in which only GetParameter does real
 * work, backed by a public parameter table that a test fills before handing the object on. Every
 * other entry returns AAXResult::notSupported through one private constant. A caller that relies
 * on anything beyond parameter lookup therefore gets an explicit refusal instead of a default
 * success. A test that wants to observe destruction points onDestroyed at a bool it owns, and the
 * destructor sets that bool to true. Leaving the pointer null skips the write.
 */
#pragma once

#include "formats/aax/base/AAX_CParameterTable.h"
#include "formats/aax/base/AAX_IEffectParameters.h"
#include "formats/aax/platform/AAX_ResultCodes.h"

// The smallest effect-parameters object: its parameters live in a table and
// GetParameter finds them; every other entry declines. Tests count its
// lifetime through onDestroyed.
class StubEffectParameters final : public AAX_IEffectParameters
{
public:
    // The only check is for null, so the bool this points at must still exist when the object is
    // destroyed.
    ~StubEffectParameters() override
    {
        if (onDestroyed != nullptr)
            *onDestroyed = true;
    }

    // This is public so a test can add parameters directly. GetParameter passes the table's
    // pointer straight to the caller, so a returned parameter is only as long-lived as the table's
    // entry.
    AAX_CParameterTable parameters;
    // Null by default, which means nobody is watching for destruction.
    bool* onDestroyed = nullptr;

    // A null output slot answers unknownParameter, the same code as an ID the table lacks, so a
    // caller cannot tell those two failures apart.
    AAX_Result GetParameter (AAX_CParamID id, AAX_IParameter** outParameter) override
    {
        if (outParameter == nullptr)
            return AAXResult::unknownParameter;

        *outParameter = parameters.GetParameterByID (id);
        // The slot is always written, with null for a missing ID, so a caller that ignores the
        // result still sees null rather than a stale pointer. For example, an empty table gives
        // nullptr and unknownParameter.
        return *outParameter != nullptr ? AAXResult::success : AAXResult::unknownParameter;
    }

    // Initialize also declines, so code that requires a successful initialisation cannot drive
    // this stub. It suits tests that only look parameters up.
    AAX_Result Initialize (IACFUnknown*) override                                              { return declined; }
    AAX_Result Uninitialize() override                                                         { return declined; }
    AAX_Result NotificationReceived (AAX_CTypeID, const void*, acfUInt32) override              { return declined; }
    AAX_Result GetNumberOfParameters (acfSInt32*) override                                      { return declined; }
    AAX_Result GetMasterBypassParameter (AAX_IString*) override                                 { return declined; }
    AAX_Result GetParameterIsAutomatable (AAX_CParamID, AAX_CBoolean*) override                 { return declined; }
    AAX_Result GetParameterNumberOfSteps (AAX_CParamID, acfSInt32*) override                    { return declined; }
    AAX_Result GetParameterName (AAX_CParamID, AAX_IString*) override                           { return declined; }
    AAX_Result GetParameterNameOfLength (AAX_CParamID, AAX_IString*, acfSInt32) override        { return declined; }
    AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID, double*) override              { return declined; }
    AAX_Result SetParameterDefaultNormalizedValue (AAX_CParamID, double) override               { return declined; }
    AAX_Result GetParameterType (AAX_CParamID, acfSInt32*) override                             { return declined; }
    AAX_Result GetParameterOrientation (AAX_CParamID, acfSInt32*) override                      { return declined; }
    AAX_Result GetParameterIndex (AAX_CParamID, acfSInt32*) override                            { return declined; }
    AAX_Result GetParameterIDFromIndex (acfSInt32, AAX_IString*) override                       { return declined; }
    AAX_Result GetParameterValueInfo (AAX_CParamID, acfSInt32, acfSInt32*) override             { return declined; }
    AAX_Result GetParameterValueFromString (AAX_CParamID, double*, const AAX_IString&) override { return declined; }
    AAX_Result GetParameterStringFromValue (AAX_CParamID, double, AAX_IString*, acfSInt32) override   { return declined; }
    AAX_Result GetParameterString (AAX_CParamID, AAX_IString*, acfSInt32) override              { return declined; }
    AAX_Result GetParameterNormalizedValue (AAX_CParamID, double*) override                     { return declined; }
    AAX_Result SetParameterNormalizedValue (AAX_CParamID, double) override                      { return declined; }
    AAX_Result SetParameterNormalizedRelative (AAX_CParamID, double) override                   { return declined; }
    AAX_Result TouchParameter (AAX_CParamID) override                                           { return declined; }
    AAX_Result ReleaseParameter (AAX_CParamID) override                                         { return declined; }
    AAX_Result UpdateParameterTouch (AAX_CParamID, AAX_CBoolean) override                       { return declined; }
    AAX_Result UpdateParameterNormalizedValue (AAX_CParamID, double, acfSInt32) override        { return declined; }
    AAX_Result UpdateParameterNormalizedRelative (AAX_CParamID, double) override                { return declined; }
    AAX_Result GenerateCoefficients() override                                                  { return declined; }
    AAX_Result ResetFieldData (AAX_CFieldIndex, void*, acfUInt32) override                      { return declined; }
    AAX_Result GetNumberOfChunks (acfSInt32*) override                                          { return declined; }
    AAX_Result GetChunkIDFromIndex (acfSInt32, AAX_CTypeID*) override                           { return declined; }
    AAX_Result GetChunkSize (AAX_CTypeID, acfUInt32*) override                                  { return declined; }
    AAX_Result GetChunk (AAX_CTypeID, AAX_SPlugInChunk*) override                               { return declined; }
    AAX_Result SetChunk (AAX_CTypeID, const AAX_SPlugInChunk*) override                         { return declined; }
    AAX_Result CompareActiveChunk (const AAX_SPlugInChunk*, AAX_CBoolean*) override             { return declined; }
    AAX_Result GetNumberOfChanges (acfSInt32*) override                                         { return declined; }
    // The numbered entries are overridden only so the interface is complete; like the named ones,
    // they decline.
    AAX_Result Op40 (void*) override                                                            { return declined; }
    AAX_Result Op41 (void*) override                                                            { return declined; }
    AAX_Result Op42 (acfUInt32, acfUInt32, void*, acfUInt32*) override                          { return declined; }
    AAX_Result Op43 (void*) override                                                            { return declined; }
    AAX_Result Op44 (void*) override                                                            { return declined; }
    AAX_Result Op45 (void*) override                                                            { return declined; }
    AAX_Result Op46 (void*) override                                                            { return declined; }
    AAX_Result Op47 (void*) override                                                            { return declined; }

private:
    // Changing this one value changes the answer of every declining entry at once.
    static constexpr AAX_Result declined = AAXResult::notSupported;
};
