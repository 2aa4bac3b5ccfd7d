#pragma once

// Maps a parameter's real value of type T to the normalized range 0..1 the
// host automates, and keeps real values within the parameter's range.
// Parameters clone the delegate they are given.

class AAX_ITaperDelegateBase
{
public:
    virtual ~AAX_ITaperDelegateBase() = default;

protected:
    // Clone copies the concrete object, and with it this part.
    AAX_ITaperDelegateBase() = default;
    AAX_ITaperDelegateBase (const AAX_ITaperDelegateBase&) = default;
    AAX_ITaperDelegateBase& operator= (const AAX_ITaperDelegateBase&) = default;
};

template <typename T>
class AAX_ITaperDelegate : public AAX_ITaperDelegateBase
{
public:
    virtual AAX_ITaperDelegate* Clone() const = 0;
    virtual T GetMaximumValue() const = 0;
    virtual T GetMinimumValue() const = 0;
    virtual T ConstrainRealValue (T value) const = 0;
    virtual T NormalizedToReal (double normalized) const = 0;
    virtual double RealToNormalized (T value) const = 0;
};
