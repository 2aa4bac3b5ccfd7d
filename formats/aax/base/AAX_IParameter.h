#pragma once

// One automatable parameter as the effect and the host see it: identifier,
// names, a value in real units with its normalized form, steps, texts, and
// typed access. The host may hold it (the effect hands it out), so the order
// of this table is part of the calling contract.
//
// No locks: calls from different threads are not serialised here.

#include "AAX_CString.h"

class AAX_IAutomationDelegate;
class AAX_ITaperDelegateBase;
class AAX_IDisplayDelegateBase;

class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;

    virtual AAX_CParamID Identifier() const = 0;
    virtual void SetName (const AAX_CString& name) = 0;
    virtual const AAX_CString& Name() const = 0;
    virtual void AddShortenedName (const AAX_CString& name) = 0;
    virtual const AAX_CString& ShortenedName (acfSInt32 length) const = 0;
    virtual void ClearShortenedNames() = 0;
    virtual bool Automatable() const = 0;
    virtual void SetAutomationDelegate (AAX_IAutomationDelegate* delegate) = 0;
    virtual void Touch() = 0;
    virtual void Release() = 0;

    virtual void SetNormalizedValue (double normalized) = 0;
    virtual double GetNormalizedValue() const = 0;
    virtual void SetNormalizedDefaultValue (double normalized) = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    virtual void SetToDefaultValue() = 0;
    virtual void SetNumberOfSteps (acfUInt32 steps) = 0;
    virtual acfUInt32 GetNumberOfSteps() const = 0;
    virtual acfUInt32 GetStepValue() const = 0;
    virtual void SetStepValue (acfUInt32 step) = 0;

    virtual bool GetValueString (AAX_CString* outText) const = 0;
    virtual bool GetValueStringOfLength (acfSInt32 maxChars, AAX_CString* outText) const = 0;
    virtual bool GetNormalizedValueFromString (const AAX_CString& text, double* outNormalized) const = 0;
    virtual bool GetStringFromNormalizedValue (double normalized, AAX_CString* outText) const = 0;
    virtual bool GetStringFromNormalizedValueOfLength (double normalized, acfSInt32 maxChars,
                                                       AAX_CString* outText) const = 0;
    virtual bool SetValueFromString (const AAX_CString& text) = 0;

    virtual bool GetValueAsBool (bool* outValue) const = 0;
    virtual bool GetValueAsInt32 (acfSInt32* outValue) const = 0;
    virtual bool GetValueAsFloat (float* outValue) const = 0;
    virtual bool GetValueAsDouble (double* outValue) const = 0;
    virtual bool GetValueAsString (AAX_IString* outValue) const = 0;
    virtual bool SetValueWithBool (bool value) = 0;
    virtual bool SetValueWithInt32 (acfSInt32 value) = 0;
    virtual bool SetValueWithFloat (float value) = 0;
    virtual bool SetValueWithDouble (double value) = 0;
    virtual bool SetValueWithString (const AAX_IString& value) = 0;

    virtual void SetType (acfSInt32 type) = 0;   // 1 continuous, 0 discrete
    virtual acfSInt32 GetType() const = 0;
    virtual void SetOrientation (acfSInt32 orientation) = 0;   // the host's meaning
    virtual acfSInt32 GetOrientation() const = 0;
    virtual void SetTaperDelegate (const AAX_ITaperDelegateBase& taper, bool preserveValue) = 0;
    virtual void SetDisplayDelegate (const AAX_IDisplayDelegateBase& display) = 0;

    // The host's answer to a set request (or a set applied at once): stores the value.
    virtual void UpdateNormalizedValue (double normalized) = 0;
};
