#pragma once

#include <cmath>
#include <limits>

// A control value that walks to a new target in equal steps over a fixed
// number of samples. Fed a fresh target every sample it acts as a one-pole
// lag with coefficient 1 / steps; fed a jump it draws a straight line.
// Single-threaded: a ramp that another thread retargets is a SharedRamp.
class LinearRamp
{
public:
    explicit LinearRamp (float initialValue = 0.01f) noexcept
        : current (initialValue), target (initialValue) {}

    // Finishes any ramp in progress and sets the ramp length.
    void reset (double sampleRate, double rampSeconds) noexcept
    {
        const double length = std::floor (rampSeconds * sampleRate);

        // Out-of-range lengths (a non-finite or absurd sample rate) are pinned
        // so the conversion to int stays defined.
        if (! (length >= 1.0))
            steps = 0;
        else if (length >= (double) std::numeric_limits<int>::max())
            steps = std::numeric_limits<int>::max();
        else
            steps = (int) length;

        current = target;
        countdown = 0;
    }

    void setTarget (float value) noexcept
    {
        // Written as a negated equality so that NaN always counts as a change.
        if (! (value == target))
            restartTowards (value);
    }

    // A new ramp from the current value to value, even when value is the
    // target already.
    void restartTowards (float value) noexcept
    {
        target = value;
        countdown = steps;

        if (countdown < 1)
            current = value;
        else
            step = (value - current) / (float) countdown;
    }

    float getNextValue() noexcept
    {
        if (countdown >= 1)
        {
            --countdown;
            current = current + step;
        }
        else
        {
            // Landing exactly on the target keeps step rounding from lingering.
            current = target;
        }

        return current;
    }

    float getTarget() const noexcept     { return target; }
    float getCurrentValue() const noexcept { return current; }
    int getCountdown() const noexcept    { return countdown; }
    int getSteps() const noexcept        { return steps; }

private:
    float current;
    float target;
    float step = 0.0f;
    int countdown = 0;
    int steps = 441;   // as if reset (44100, 0.01) had run
};
