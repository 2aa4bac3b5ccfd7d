#pragma once

// A parameter of value type T (float for the processor's parameters, bool
// for the master bypass) with an owned taper and display delegate.
//
// Values change in two steps when the host automates: a set sends a request
// through the automation delegate (touch, request, release), and the host
// answers with UpdateNormalizedValue, which stores the value. Without an
// automation delegate a set is applied at once. Values that are not finite
// (NaN, infinities) never reach the stored value: such sets are ignored.

#include "AAX_IDisplayDelegate.h"
#include "AAX_IParameter.h"
#include "AAX_ITaperDelegate.h"

#include "concurrency/RelaxedAtomic.h"

#include <map>
#include <memory>

template <typename T>
class AAX_CParameter : public AAX_IParameter
{
public:
    // Identifiers longer than 31 bytes are cut. The value starts at the
    // default as the taper holds it (the default itself is kept as given).
    AAX_CParameter (AAX_CParamID identifier, const AAX_CString& name, T defaultValue,
                    const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display, bool automatable);
    AAX_CParameter (const AAX_CParameter&) = delete;
    AAX_CParameter& operator= (const AAX_CParameter&) = delete;
    ~AAX_CParameter() override;

    AAX_CParamID Identifier() const override;
    void SetName (const AAX_CString& name) override;
    const AAX_CString& Name() const override;
    void AddShortenedName (const AAX_CString& name) override;   // replaces one of equal length

    // The full name when it fits, else the longest shortened name that fits,
    // else the shortest shortened name.
    const AAX_CString& ShortenedName (acfSInt32 length) const override;
    void ClearShortenedNames() override;
    bool Automatable() const override;
    void SetAutomationDelegate (AAX_IAutomationDelegate* delegate) override;
    void Touch() override;
    void Release() override;

    void SetNormalizedValue (double normalized) override;
    double GetNormalizedValue() const override;
    void SetNormalizedDefaultValue (double normalized) override;
    double GetNormalizedDefaultValue() const override;
    void SetToDefaultValue() override;
    void SetNumberOfSteps (acfUInt32 steps) override;
    acfUInt32 GetNumberOfSteps() const override;
    acfUInt32 GetStepValue() const override;
    void SetStepValue (acfUInt32 step) override;

    bool GetValueString (AAX_CString* outText) const override;
    bool GetValueStringOfLength (acfSInt32 maxChars, AAX_CString* outText) const override;   // maxChars unused

    // Writes the normalized value of the text's number even when it lies out
    // of range; the answer says whether it was in range.
    bool GetNormalizedValueFromString (const AAX_CString& text, double* outNormalized) const override;
    bool GetStringFromNormalizedValue (double normalized, AAX_CString* outText) const override;
    bool GetStringFromNormalizedValueOfLength (double normalized, acfSInt32 maxChars,
                                               AAX_CString* outText) const override;
    bool SetValueFromString (const AAX_CString& text) override;

    bool GetValueAsBool (bool* outValue) const override;
    bool GetValueAsInt32 (acfSInt32* outValue) const override;
    bool GetValueAsFloat (float* outValue) const override;
    bool GetValueAsDouble (double* outValue) const override;
    bool GetValueAsString (AAX_IString* outValue) const override;
    bool SetValueWithBool (bool value) override;
    bool SetValueWithInt32 (acfSInt32 value) override;
    bool SetValueWithFloat (float value) override;
    bool SetValueWithDouble (double value) override;
    bool SetValueWithString (const AAX_IString& value) override;

    void SetType (acfSInt32 type) override;
    acfSInt32 GetType() const override;
    void SetOrientation (acfSInt32 orientation) override;
    acfSInt32 GetOrientation() const override;

    // A taper or display of another value type is ignored.
    void SetTaperDelegate (const AAX_ITaperDelegateBase& taper, bool preserveValue) override;
    void SetDisplayDelegate (const AAX_IDisplayDelegateBase& display) override;

    void UpdateNormalizedValue (double normalized) override;

private:
    void requestValue (double normalized);

    // Typed access answers only for the parameter's own value type.
    template <typename Wanted, typename Out>
    bool getValueAs (Out* outValue) const;

    template <typename Given>
    bool setValueWith (Given value);

    char identifier[32] = {};
    AAX_CString name;
    std::map<acfUInt32, AAX_CString> shortenedNames;
    bool automatable;
    acfUInt32 numberOfSteps = 0;
    acfSInt32 type = 1;
    acfSInt32 orientation = 0;
    std::unique_ptr<AAX_ITaperDelegate<T>> taperDelegate;
    std::unique_ptr<AAX_IDisplayDelegate<T>> displayDelegate;
    AAX_IAutomationDelegate* automationDelegate = nullptr;
    bool updatePending = true;
    RelaxedAtomic<T> value {};   // the coefficient thread reads it while the host's updates write it
    T defaultValue;
};

extern template class AAX_CParameter<float>;
extern template class AAX_CParameter<bool>;
