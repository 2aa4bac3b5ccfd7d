/*
 * Implements the typed parameter on top of two owned delegates. The taper maps between real values
 * and positions from 0 to 1, and the display maps real values to and from text. Every write
 * funnels into requestValue. With an automation delegate it sends the position there and waits for
 * the host's UpdateNormalizedValue; without one it calls UpdateNormalizedValue itself. Only the
 * float and bool instantiations are compiled here.
 */
#include "AAX_CParameter.h"

#include "AAX_IInstanceServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace
{
constexpr acfUInt32 defaultNumberOfSteps = 128;

template <typename T>
bool isFinite (T value)
{
    // Integral and bool values cannot be NaN or infinite, so only floating types are checked.
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite (value);
    else
        return true;
}
} // namespace

template <typename T>
AAX_CParameter<T>::AAX_CParameter (AAX_CParamID identifierToUse, const AAX_CString& nameToUse, T defaultValueToUse,
                                   const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display,
                                   bool isAutomatable)
    : name (nameToUse),
      automatable (isAutomatable),
      taperDelegate (taper.Clone()),
      displayDelegate (display.Clone()),
      defaultValue (defaultValueToUse)
{
    if (identifierToUse != nullptr)
        std::strncpy (identifier, identifierToUse, sizeof (identifier) - 1);

    // A new parameter is continuous without steps, which hosts take as 128.
    SetNumberOfSteps (defaultNumberOfSteps);

    // No automation delegate is set yet, so this stores at once the default as the taper maps it;
    // updatePending starts true, so the store happens even when the default equals the
    // zero-initialised value.
    SetToDefaultValue();
}

template <typename T>
AAX_CParameter<T>::~AAX_CParameter()
{
    // Unregistering keeps the delegate from holding an identifier whose parameter no longer
    // exists.
    if (automationDelegate != nullptr)
        automationDelegate->UnregisterParameter (identifier);
}

//==============================================================================
template <typename T>
AAX_CParamID AAX_CParameter<T>::Identifier() const
{
    return identifier;
}

template <typename T>
void AAX_CParameter<T>::SetName (const AAX_CString& newName)
{
    name = newName;
}

template <typename T>
const AAX_CString& AAX_CParameter<T>::Name() const
{
    return name;
}

template <typename T>
void AAX_CParameter<T>::AddShortenedName (const AAX_CString& shortenedName)
{
    // Keyed by byte length, so names of equal length replace each other and the map stays ordered
    // from shortest to longest.
    shortenedNames[shortenedName.Length()] = shortenedName;
}

template <typename T>
const AAX_CString& AAX_CParameter<T>::ShortenedName (acfSInt32 length) const
{
    // A negative length or no shortened names gives the full name; the full name fits when its
    // length is at most the given length.
    if (length < 0 || name.Length() <= (acfUInt32) length || shortenedNames.empty())
        return name;

    // Example: shortened names of 4 and 8 bytes and a length of 6: upper_bound finds the 8-byte
    // entry and its predecessor, the 4-byte name, is returned. With a length of 3, upper_bound is
    // the first entry, so the 4-byte name is returned though it is too long.
    const auto firstLonger = shortenedNames.upper_bound ((acfUInt32) length);

    if (firstLonger == shortenedNames.begin())
        return firstLonger->second;

    return std::prev (firstLonger)->second;
}

template <typename T>
void AAX_CParameter<T>::ClearShortenedNames()
{
    shortenedNames.clear();
}

template <typename T>
bool AAX_CParameter<T>::Automatable() const
{
    return automatable;
}

template <typename T>
void AAX_CParameter<T>::SetAutomationDelegate (AAX_IAutomationDelegate* delegate)
{
    // The old delegate is released before the new one registers; passing the same delegate again
    // unregisters and registers it once more.
    if (automationDelegate != nullptr)
        automationDelegate->UnregisterParameter (identifier);

    automationDelegate = delegate;

    if (automationDelegate != nullptr)
        automationDelegate->RegisterParameter (identifier);
}

template <typename T>
void AAX_CParameter<T>::Touch()
{
    if (automationDelegate != nullptr)
        automationDelegate->PostTouchRequest (identifier);
}

template <typename T>
void AAX_CParameter<T>::Release()
{
    if (automationDelegate != nullptr)
        automationDelegate->PostReleaseRequest (identifier);
}

//==============================================================================
template <typename T>
void AAX_CParameter<T>::requestValue (double normalized)
{
    if (! std::isfinite (normalized))
        return;

    if (automationDelegate != nullptr)
    {
        // The host answers with UpdateNormalizedValue; until then the value stays.
        Touch();
        automationDelegate->PostSetValueRequest (identifier, normalized);
        Release();
        return;
    }

    updatePending = true;
    UpdateNormalizedValue (normalized);
}

template <typename T>
void AAX_CParameter<T>::UpdateNormalizedValue (double normalized)
{
    if (! std::isfinite (normalized))
        return;

    // The position is mapped to a real value first, so positions that the taper maps to the same
    // real value count as no change.
    const T newValue = taperDelegate->NormalizedToReal (normalized);

    // An equal value is skipped unless an update is pending, as after construction or a taper
    // change; then it is stored and posted regardless.
    if (! updatePending && newValue == value)
        return;

    value = newValue;

    // The delegate receives the position as given, not one recomputed from the stored value.
    if (automationDelegate != nullptr)
        automationDelegate->PostCurrentValue (identifier, normalized);

    updatePending = false;
}

template <typename T>
void AAX_CParameter<T>::SetNormalizedValue (double normalized)
{
    // The round trip through the taper makes the request carry the position of the real value the
    // taper produces, not the raw input.
    if (std::isfinite (normalized))
        requestValue (taperDelegate->RealToNormalized (taperDelegate->NormalizedToReal (normalized)));
}

template <typename T>
double AAX_CParameter<T>::GetNormalizedValue() const
{
    return taperDelegate->RealToNormalized (value);
}

template <typename T>
void AAX_CParameter<T>::SetNormalizedDefaultValue (double normalized)
{
    if (std::isfinite (normalized))
        defaultValue = taperDelegate->ConstrainRealValue (taperDelegate->NormalizedToReal (normalized));
}

template <typename T>
double AAX_CParameter<T>::GetNormalizedDefaultValue() const
{
    return taperDelegate->RealToNormalized (defaultValue);
}

template <typename T>
void AAX_CParameter<T>::SetToDefaultValue()
{
    // Going through requestValue means that, with an automation delegate, the value changes only
    // when the host answers.
    requestValue (taperDelegate->RealToNormalized (defaultValue));
}

template <typename T>
void AAX_CParameter<T>::SetNumberOfSteps (acfUInt32 steps)
{
    numberOfSteps = steps;
}

template <typename T>
acfUInt32 AAX_CParameter<T>::GetNumberOfSteps() const
{
    return numberOfSteps;
}

template <typename T>
acfUInt32 AAX_CParameter<T>::GetStepValue() const
{
    // Fewer than two steps form no grid, so step 0 is answered.
    if (numberOfSteps < 2)
        return 0;

    const double lastStep = numberOfSteps - 1;
    // Dividing by 1/lastStep multiplies by lastStep, and adding 0.5 before truncation rounds to
    // nearest. Example: 128 steps at position 0.5 give 0.5 × 127 + 0.5 = 64.
    const double step = GetNormalizedValue() / (1.0 / lastStep) + 0.5;

    // The negated comparison also catches NaN; a position above 1 is capped at lastStep by the min
    // below.
    if (! (step >= 0.0))
        return 0;

    return (acfUInt32) std::min (step, lastStep);
}

template <typename T>
void AAX_CParameter<T>::SetStepValue (acfUInt32 step)
{
    if (numberOfSteps < 2)
        return;

    // Example: 5 steps and step 2 give 2 × 0.25 = 0.5; a step past the last is clamped to position
    // 1.
    const double normalized = step * (1.0 / (numberOfSteps - 1));
    SetNormalizedValue (std::clamp (normalized, 0.0, 1.0));
}

//==============================================================================
template <typename T>
bool AAX_CParameter<T>::GetValueString (AAX_CString* outText) const
{
    return displayDelegate->ValueToString (value, outText);
}

template <typename T>
bool AAX_CParameter<T>::GetValueStringOfLength (acfSInt32, AAX_CString* outText) const
{
    // The length limit is not applied; the full display string is returned.
    return GetValueString (outText);
}

template <typename T>
bool AAX_CParameter<T>::GetNormalizedValueFromString (const AAX_CString& text, double* outNormalized) const
{
    T read {};

    if (outNormalized == nullptr || ! displayDelegate->StringToValue (text, &read))
        return false;

    *outNormalized = taperDelegate->RealToNormalized (read);
    return taperDelegate->GetMinimumValue() <= read && read <= taperDelegate->GetMaximumValue();
}

template <typename T>
bool AAX_CParameter<T>::GetStringFromNormalizedValue (double normalized, AAX_CString* outText) const
{
    const T real = taperDelegate->NormalizedToReal (normalized);
    // The text is still written when the real value falls outside the taper's bounds; only the
    // answer is false then.
    return displayDelegate->ValueToString (real, outText)
        && taperDelegate->GetMinimumValue() <= real && real <= taperDelegate->GetMaximumValue();
}

template <typename T>
bool AAX_CParameter<T>::GetStringFromNormalizedValueOfLength (double normalized, acfSInt32 maxChars,
                                                               AAX_CString* outText) const
{
    const T real = taperDelegate->NormalizedToReal (normalized);
    return displayDelegate->ValueToStringOfLength (real, maxChars, outText)
        && taperDelegate->GetMinimumValue() <= real && real <= taperDelegate->GetMaximumValue();
}

template <typename T>
bool AAX_CParameter<T>::SetValueFromString (const AAX_CString& text)
{
    T read {};

    // A non-finite number is refused before any request is made, so it never reaches the taper or
    // the host.
    if (! displayDelegate->StringToValue (text, &read) || ! isFinite (read))
        return false;

    requestValue (taperDelegate->RealToNormalized (read));
    return true;
}

//==============================================================================
template <typename T>
template <typename Wanted, typename Out>
bool AAX_CParameter<T>::getValueAs (Out* outValue) const
{
    // The branch is chosen at compile time: on a float parameter only GetValueAsFloat can succeed,
    // and the other typed getters answer false without writing.
    if constexpr (std::is_same_v<T, Wanted>)
    {
        if (outValue == nullptr)
            return false;

        *outValue = value;
        return true;
    }
    else
    {
        (void) outValue;
        return false;
    }
}

template <typename T>
template <typename Given>
bool AAX_CParameter<T>::setValueWith (Given newValue)
{
    // Given is deduced from the argument type, so SetValueWithInt32 on a float parameter is
    // refused rather than converted.
    if constexpr (std::is_same_v<T, Given>)
    {
        if (! isFinite (newValue))
            return false;

        requestValue (taperDelegate->RealToNormalized (newValue));
        return true;
    }
    else
    {
        (void) newValue;
        return false;
    }
}

template <typename T>
bool AAX_CParameter<T>::GetValueAsBool (bool* outValue) const           { return getValueAs<bool> (outValue); }

template <typename T>
bool AAX_CParameter<T>::GetValueAsInt32 (acfSInt32* outValue) const     { return getValueAs<acfSInt32> (outValue); }

template <typename T>
bool AAX_CParameter<T>::GetValueAsFloat (float* outValue) const         { return getValueAs<float> (outValue); }

template <typename T>
bool AAX_CParameter<T>::GetValueAsDouble (double* outValue) const       { return getValueAs<double> (outValue); }

template <typename T>
bool AAX_CParameter<T>::GetValueAsString (AAX_IString*) const
{
    // String values are offered for no T; text goes through GetValueString and SetValueFromString
    // instead.
    return false;
}

template <typename T>
bool AAX_CParameter<T>::SetValueWithBool (bool newValue)                { return setValueWith (newValue); }

template <typename T>
bool AAX_CParameter<T>::SetValueWithInt32 (acfSInt32 newValue)          { return setValueWith (newValue); }

template <typename T>
bool AAX_CParameter<T>::SetValueWithFloat (float newValue)              { return setValueWith (newValue); }

template <typename T>
bool AAX_CParameter<T>::SetValueWithDouble (double newValue)            { return setValueWith (newValue); }

template <typename T>
bool AAX_CParameter<T>::SetValueWithString (const AAX_IString&)
{
    return false;
}

//==============================================================================
template <typename T>
void AAX_CParameter<T>::SetType (acfSInt32 newType)
{
    type = newType;
}

template <typename T>
acfSInt32 AAX_CParameter<T>::GetType() const
{
    return type;
}

template <typename T>
void AAX_CParameter<T>::SetOrientation (acfSInt32 newOrientation)
{
    orientation = newOrientation;
}

template <typename T>
acfSInt32 AAX_CParameter<T>::GetOrientation() const
{
    return orientation;
}

template <typename T>
void AAX_CParameter<T>::SetTaperDelegate (const AAX_ITaperDelegateBase& taper, bool preserveValue)
{
    // The cast yields null for a taper of another value type, which leaves everything unchanged.
    const auto* typedTaper = dynamic_cast<const AAX_ITaperDelegate<T>*> (&taper);

    if (typedTaper == nullptr)
        return;

    // The position is read through the old taper before it is replaced, so the branch below can
    // keep it.
    const double normalized = GetNormalizedValue();
    taperDelegate.reset (typedTaper->Clone());
    // Forces the update below to store and post even when the real value compares equal. With an
    // automation delegate the flag stays set until the host answers.
    updatePending = true;

    // Example with linear tapers, range 0 to 10 replaced by 0 to 20, value 5: preserving keeps 5
    // at position 0.25; otherwise position 0.5 is kept, which now means 10.
    if (preserveValue)
        requestValue (taperDelegate->RealToNormalized (value));   // the real value stays
    else
        UpdateNormalizedValue (normalized);                       // the position stays
}

template <typename T>
void AAX_CParameter<T>::SetDisplayDelegate (const AAX_IDisplayDelegateBase& display)
{
    const auto* typedDisplay = dynamic_cast<const AAX_IDisplayDelegate<T>*> (&display);

    if (typedDisplay == nullptr)
        return;

    displayDelegate.reset (typedDisplay->Clone());

    // The value is unchanged, but its position is posted again so the delegate hears of the new
    // display.
    if (automationDelegate != nullptr)
        automationDelegate->PostCurrentValue (identifier, GetNormalizedValue());
}

// The member definitions live only in this file, so no other T links.
template class AAX_CParameter<float>;
template class AAX_CParameter<bool>;
