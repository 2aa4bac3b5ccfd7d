#pragma once

// A straight line from [minimum, maximum] to [0, 1]; values outside the range
// are held at its ends, and a range of one value normalizes to 0. Real values
// are not rounded (RealPrecision 0).

#include "AAX_ITaperDelegate.h"

#include <limits>

template <typename T, int RealPrecision = 0>
class AAX_CLinearTaperDelegate final : public AAX_ITaperDelegate<T>
{
    static_assert (RealPrecision == 0, "only unrounded real values are provided");

public:
    AAX_CLinearTaperDelegate (T minimumValue, T maximumValue) : minimum (minimumValue), maximum (maximumValue) {}

    AAX_CLinearTaperDelegate* Clone() const override   { return new AAX_CLinearTaperDelegate (*this); }
    T GetMaximumValue() const override                  { return maximum; }
    T GetMinimumValue() const override                  { return minimum; }

    // A NaN passes unchanged; the parameter refuses it before it gets here.
    T ConstrainRealValue (T value) const override
    {
        if (value > maximum)
            return maximum;

        if (minimum > value)
            return minimum;

        return value;
    }

    T NormalizedToReal (double normalized) const override
    {
        const double real = ((double) maximum - (double) minimum) * normalized + (double) minimum;
        return this->ConstrainRealValue (narrow (real));
    }

    double RealToNormalized (T value) const override
    {
        const T constrained = this->ConstrainRealValue (value);
        const double span = (double) maximum - (double) minimum;

        // A range of one value has nowhere to go but its start (0/0 otherwise).
        if (span == 0.0)
            return 0.0;

        return ((double) constrained - (double) minimum) / span;
    }

private:
    // Beyond T's range the value lies past an end of the taper's anyway
    // (and the conversion itself would be undefined).
    static T narrow (double real)
    {
        if (real > (double) std::numeric_limits<T>::max())
            return std::numeric_limits<T>::max();

        if (real < (double) std::numeric_limits<T>::lowest())
            return std::numeric_limits<T>::lowest();

        return (T) real;
    }

    T minimum;
    T maximum;
};
