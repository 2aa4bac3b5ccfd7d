#include "Lfo.h"
#include "DspHelpers.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <type_traits>

namespace TarnwickHexwyn
{

namespace
{
// Table-step position arithmetic must stay in the table whatever the rate or
// phase setting: a float that does not fit an int is pinned before the cast.
int truncateToInt (float value) noexcept
{
    if (! (value == value))
        return 0;

    constexpr float limit = 1073741824.0f;   // 2^30, far beyond any table offset
    return (int) juce::jlimit (-limit, limit, value);
}
} // namespace

Lfo::Lfo()
    : random (std::make_unique<juce::Random> (juce::Time::currentTimeMillis()))
{
    const float twoPi = 4.0f * std::atan (1.0f) + 4.0f * std::atan (1.0f);

    for (int i = 0; i < tableSize; ++i)
        sine[(size_t) i] = std::sin (((float) i * 0.00390625f) * twoPi);

    // Not exactly 0: the guard entry is the sine of the rounded 2 pi.
    sine[tableSize] = std::sin (twoPi);

    for (int k = 0; k < 64; ++k)
    {
        triangle[(size_t) k]         = (float) k * 0.015625f;
        triangle[(size_t) (64 + k)]  = (float) (64 - k) * 0.015625f;
        triangle[(size_t) (128 + k)] = (float) (-k) * 0.015625f;
        triangle[(size_t) (192 + k)] = (float) (k - 64) * 0.015625f;
    }
    triangle[tableSize] = 0.0f;

    for (int i = 0; i < tableSize; ++i)
        ramp[(size_t) i] = 2.0f * ((float) i / 255.0f) - 1.0f;
    ramp[tableSize] = 0.0f;

    for (int i = 0; i < tableSize; ++i)
        square[(size_t) i] = i < tableSize / 2 ? 1.0f : -1.0f;
    square[tableSize] = 0.0f;

    buildRandomTable();

    increment = tableLength * (rate / sampleRate);
    fade.setTarget (1.0f);
}

Lfo::~Lfo() = default;

void Lfo::buildRandomTable() noexcept
{
    const float first = mapLinearRange (0.0f, 1.0f, -1.0f, 1.0f, random->nextFloat());
    const float second = mapLinearRange (0.0f, 1.0f, -1.0f, 1.0f, random->nextFloat());

    for (int i = 0; i < tableSize / 2; ++i)
        randomTable[(size_t) i] = first;

    for (int i = tableSize / 2; i <= tableSize; ++i)
        randomTable[(size_t) i] = second;
}

// One value. Inline in both callers so that a run of values keeps the state
// in registers; everything else is read as the single-value path reads it.
template <bool faded>
inline __attribute__ ((always_inline)) float Lfo::nextValue (int code, Running& state) noexcept
{
    float& phase = state.phase;
    float resetTo;

    if (pendingPhase.take (resetTo))
        phase = resetTo;

    if (phase >= tableLength)
    {
        phase -= tableLength;

        // Two new random levels each cycle, but only while that shape plays.
        if (code == randomCode)
            buildRandomTable();
    }

    // One subtraction covers every sane rate; a huge or non-finite increment
    // or phase offset must still never read outside the table.
    if (! (phase >= 0.0f && phase < tableLength))
    {
        phase = std::isfinite (phase) ? std::fmod (phase, tableLength) : 0.0f;

        if (phase < 0.0f)
            phase += tableLength;

        if (! (phase >= 0.0f && phase < tableLength))
            phase = 0.0f;
    }

    // The phase lies in [0, 256): truncation is the floor.
    const int i = (int) phase;
    const float fr = phase - (float) i;

    phase = phase + increment;

    const auto interpolate = [i, fr] (const Table& table) noexcept
    {
        return fr * table[(size_t) i + 1] + (1.0f - fr) * table[(size_t) i];
    };

    float v;

    switch (code)
    {
        case sineCode:     v = interpolate (sine); break;
        case triangleCode: v = interpolate (triangle); break;
        case rampUpCode:   v = interpolate (ramp); break;
        case squareCode:   v = interpolate (square); break;
        case randomCode:   v = randomTable[(size_t) i]; break;
        case rampDownCode: v = -interpolate (ramp); break;
        default:           v = state.lastValue; break;
    }

    state.lastValue = v;

    // A fade that has landed on 1 gives 1 for good: the caller has checked.
    const float g = faded ? 1.0f : state.fade.getNextValue();

    // Once the fade has climbed the blend below gives exactly this: the
    // phase setting is finite, so its share is a zero that adds nothing.
    if (g == 1.0f)
        return (float) ((double) (v + 1.0f) * 0.5);

    // Blends from the phase setting into the wave while the fade climbs.
    return (float) ((double) ((1.0f - g) * phaseValue) + ((double) (v + 1.0f) * 0.5) * (double) g);
}

float Lfo::getNextValue (int code) noexcept
{
    Running state { phase, lastValue, fade };
    const float value = nextValue<false> (code, state);
    phase = state.phase;
    lastValue = state.lastValue;
    fade = state.fade;
    return value;
}

template <int code, bool faded>
void Lfo::runValues (float* values, int count, int step, Running& state) noexcept
{
    // A local copy the compiler can keep in registers across the loop.
    Running running = state;

    for (int n = 0; n < count; ++n)
        values[n * step] = nextValue<faded> (code, running);

    state = running;
}

void Lfo::getNextValues (int code, float* values, int count, int step) noexcept
{
    Running state { phase, lastValue, fade };

    // Once the fade has landed on 1 every later value of it is 1; it lands
    // (current set to target) on its next value, which is taken once here.
    const bool faded = fade.getCountdown() == 0 && fade.getTarget() == 1.0f;

    if (faded && count > 0)
        state.fade.getNextValue();

    // The code fixed per run, so its choice leaves the loop.
    auto run = [&] (auto codeConstant)
    {
        constexpr int c = decltype (codeConstant)::value;

        if (faded)
            runValues<c, true> (values, count, step, state);
        else
            runValues<c, false> (values, count, step, state);
    };

    switch (code)
    {
        case sineCode:     run (std::integral_constant<int, sineCode>()); break;
        case triangleCode: run (std::integral_constant<int, triangleCode>()); break;
        case rampUpCode:   run (std::integral_constant<int, rampUpCode>()); break;
        case squareCode:   run (std::integral_constant<int, squareCode>()); break;
        case randomCode:   run (std::integral_constant<int, randomCode>()); break;
        case rampDownCode: run (std::integral_constant<int, rampDownCode>()); break;
        default:           run (std::integral_constant<int, -1>()); break;
    }

    phase = state.phase;
    lastValue = state.lastValue;
    fade = state.fade;
}

void Lfo::applyRate (float hz) noexcept
{
    if (hz == rate)
        return;

    const float newRate = hz > 0.0f ? hz : 0.01f;
    rate = newRate;
    increment = tableLength * (newRate / sampleRate);
}

void Lfo::setRate (float hz) noexcept
{
    applyRate (hz);
}

void Lfo::setSyncedRate (float bpm, float multiplier) noexcept
{
    // A multiplier of 1 is one cycle per four beats.
    applyRate ((bpm / 240.0f) * multiplier);
}

void Lfo::setSampleRate (double newSampleRate) noexcept
{
    const float samplesPerSecond = (float) newSampleRate;
    sampleRate = samplesPerSecond;
    increment = tableLength * (rate / samplesPerSecond);
    fade.reset (newSampleRate, 0.01);
}

void Lfo::setPhaseSetting (float setting) noexcept
{
    // A non-finite setting would keep the output on NaN through the fade blend.
    if (! std::isfinite (setting))
        setting = 0.0f;

    phaseValue = setting;
    phaseOffset = truncateToInt (tableLength * setting);
}

void Lfo::resetPhase() noexcept
{
    pendingPhase.post ((float) phaseOffset.load());
}

} // namespace TarnwickHexwyn
