/*
 * Declares the table through which the host calls the library's effect object; the library's class
 * derives from it and fills each entry. Answers go back through out pointers or the host's text
 * objects, and the AAX_Result reports 0 or one of the AAXResult codes. Parameters are addressed by
 * zero-terminated identifier text, and GetParameterIndex with GetParameterIDFromIndex map between
 * identifiers and positions. Chunks are asked for as count, identifier by index, size, then data.
 */
#pragma once

// The effect's data model as the host drives it: parameters, their values
// and texts, coefficients and chunks. The library implements it; the host
// calls it. ACFIdentifiers::effectParameters (first version) and
// ACFIdentifiers::effectParametersV2 reach the same object.

#include "AAX_IString.h"
#include "AAX_LayoutChoices.h"
#include "IACFUnknown.h"

class AAX_IParameter;

class AAX_IACFEffectParameters : public IACFUnknown
{
public:
    // Initialising without the host's unknown answers AAXResult::noHostUnknown; after Initialize
    // and before the first processing call, the host has the effect fill its instance data through
    // ResetFieldData.
    virtual AAX_Result Initialize (IACFUnknown* host) = 0;                                               // 3
    virtual AAX_Result Uninitialize() = 0;                                                               // 4
    virtual AAX_Result NotificationReceived (AAX_CTypeID type, const void* data, acfUInt32 size) = 0;   // 5

    virtual AAX_Result GetNumberOfParameters (acfSInt32* outCount) = 0;                             // 6
    virtual AAX_Result GetMasterBypassParameter (AAX_IString* outID) = 0;                           // 7
    virtual AAX_Result GetParameterIsAutomatable (AAX_CParamID id, AAX_CBoolean* outAutomatable) = 0;   // 8
    virtual AAX_Result GetParameterNumberOfSteps (AAX_CParamID id, acfSInt32* outSteps) = 0;         // 9
    virtual AAX_Result GetParameterName (AAX_CParamID id, AAX_IString* outName) = 0;                 // 10
    virtual AAX_Result GetParameterNameOfLength (AAX_CParamID id, AAX_IString* outName, acfSInt32 length) = 0;   // 11
    virtual AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID id, double* outValue) = 0;    // 12
    virtual AAX_Result SetParameterDefaultNormalizedValue (AAX_CParamID id, double value) = 0;             // 13
    virtual AAX_Result GetParameterType (AAX_CParamID id, acfSInt32* outType) = 0;                   // 14
    // Answers AAXParameterOrientation::standard (0) or inverted (1), which only changes how the
    // host draws the control.
    virtual AAX_Result GetParameterOrientation (AAX_CParamID id, acfSInt32* outOrientation) = 0;     // 15
    virtual AAX_Result GetParameter (AAX_CParamID id, AAX_IParameter** outParameter) = 0;                  // 16
    virtual AAX_Result GetParameterIndex (AAX_CParamID id, acfSInt32* outIndex) = 0;                 // 17
    virtual AAX_Result GetParameterIDFromIndex (acfSInt32 index, AAX_IString* outID) = 0;           // 18
    virtual AAX_Result GetParameterValueInfo (AAX_CParamID id, acfSInt32 selector, acfSInt32* outValue) = 0;   // 19

    virtual AAX_Result GetParameterValueFromString (AAX_CParamID id, double* outValue, const AAX_IString& text) = 0;   // 20
    virtual AAX_Result GetParameterStringFromValue (AAX_CParamID id, double normalized, AAX_IString* outText,
                                                    acfSInt32 maxLength) = 0;                        // 21
    virtual AAX_Result GetParameterString (AAX_CParamID id, AAX_IString* outText, acfSInt32 maxLength) = 0;   // 22
    virtual AAX_Result GetParameterNormalizedValue (AAX_CParamID id, double* outValue) = 0;          // 23
    virtual AAX_Result SetParameterNormalizedValue (AAX_CParamID id, double value) = 0;                    // 24
    virtual AAX_Result SetParameterNormalizedRelative (AAX_CParamID id, double delta) = 0;                 // 25
    virtual AAX_Result TouchParameter (AAX_CParamID id) = 0;                                               // 26
    virtual AAX_Result ReleaseParameter (AAX_CParamID id) = 0;                                             // 27
    virtual AAX_Result UpdateParameterTouch (AAX_CParamID id, AAX_CBoolean touched) = 0;                   // 28
    virtual AAX_Result UpdateParameterNormalizedValue (AAX_CParamID id, double value, acfSInt32 source) = 0;   // 29
    virtual AAX_Result UpdateParameterNormalizedRelative (AAX_CParamID id, double delta) = 0;              // 30
    virtual AAX_Result GenerateCoefficients() = 0;                                                         // 31
    // Called with AAXField::instanceData, so that the effect writes the address through which the
    // processing procedure finds it into the 8 bytes the host keeps per instance.
    virtual AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, acfUInt32 size) = 0;       // 32

    // An index from 0 up to this count goes to GetChunkIDFromIndex; an index outside it answers
    // AAXResult::chunkIndexOutOfRange.
    virtual AAX_Result GetNumberOfChunks (acfSInt32* outCount) = 0;                                  // 33
    virtual AAX_Result GetChunkIDFromIndex (acfSInt32 index, AAX_CTypeID* outChunkID) = 0;           // 34
    virtual AAX_Result GetChunkSize (AAX_CTypeID chunkID, acfUInt32* outSize) = 0;                   // 35
    // Writes the state exactly as the GetChunkSize just before measured it, so every GetChunk
    // needs its own GetChunkSize first; a size that changed in between answers
    // AAXResult::chunkSizeChanged.
    virtual AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* outChunk) = 0;               // 36
    virtual AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;                  // 37
    // The only place where the chunk's type code at offset 8 is read, to tell whether the host's
    // chunk matches the active state.
    virtual AAX_Result CompareActiveChunk (const AAX_SPlugInChunk* chunk, AAX_CBoolean* outIsEqual) = 0;   // 38
    virtual AAX_Result GetNumberOfChanges (acfSInt32* outChanges) = 0;                               // 39

protected:
    // Protected and non-virtual, so that code holding only this interface cannot delete the
    // object; the table has no destructor pair and starts at entry 3.
    ~AAX_IACFEffectParameters() = default;
};

class AAX_IACFEffectParameters_V2 : public AAX_IACFEffectParameters
{
public:
    virtual AAX_Result Op40 (void*) = 0;
    virtual AAX_Result Op41 (void*) = 0;
    virtual AAX_Result Op42 (acfUInt32, acfUInt32, void*, acfUInt32* outValue) = 0;
    virtual AAX_Result Op43 (void*) = 0;
    virtual AAX_Result Op44 (void*) = 0;
    virtual AAX_Result Op45 (void*) = 0;
    virtual AAX_Result Op46 (void*) = 0;
    virtual AAX_Result Op47 (void*) = 0;

protected:
    ~AAX_IACFEffectParameters_V2() = default;
};
