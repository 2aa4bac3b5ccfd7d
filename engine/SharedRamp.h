#pragma once

#include "LinearRamp.h"

#include "concurrency/PendingValue.h"

// A LinearRamp that the audio thread runs and any thread retargets. The
// ramp's current value, step and countdown belong to the audio thread alone:
// setTarget only hands the new target over, and the audio thread starts the
// ramp towards it before its next value. Targets set between two values act
// as if each had reached the ramp at once: the ramp restarts from where it
// stands when any of them changed the target, and keeps its course when none
// did.
class SharedRamp
{
public:
    explicit SharedRamp (float initialValue = 0.01f) noexcept
        : ramp (initialValue), requested (initialValue) {}

    // Any thread. Written as a negated equality so that NaN always counts as
    // a change.
    void setTarget (float value) noexcept
    {
        if (! (value == requested.getLatest()))
            requested.post (value);
    }

    // Any thread: the target last set, taken over or not.
    float getTarget() const noexcept   { return requested.getLatest(); }

    // Audio thread, or while it is kept out (a prepare under the callback lock).
    void reset (double sampleRate, double rampSeconds) noexcept
    {
        takeRequest();
        ramp.reset (sampleRate, rampSeconds);
    }

    // Audio thread.
    float getNextValue() noexcept
    {
        takeRequest();
        return ramp.getNextValue();
    }

    // Audio thread: the next count values, as count calls of getNextValue
    // would give them, into values[0], values[step], ...
    void getNextValues (float* values, int count, int step) noexcept
    {
        // A copy, so the running values stay in registers.
        LinearRamp running = ramp;

        for (int n = 0; n < count; ++n)
        {
            float target;

            if (requested.take (target))
                running.restartTowards (target);

            values[n * step] = running.getNextValue();
        }

        ramp = running;
    }

    // Audio thread: true when every value from now on is the target, until
    // another target is set.
    bool isSettled() const noexcept
    {
        return ramp.getCountdown() == 0 && ! requested.isPending();
    }

    // The audio thread's side, for tests and displays that read it between
    // blocks.
    const LinearRamp& getRamp() const noexcept   { return ramp; }

private:
    void takeRequest() noexcept
    {
        float target;

        if (requested.take (target))
            ramp.restartTowards (target);
    }

    LinearRamp ramp;
    PendingValue<float> requested;
};
