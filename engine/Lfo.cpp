#include "Lfo.h"
#include "DspHelpers.h"

#include <juce_core/juce_core.h>

#include <cmath>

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

// Not a lambda: one of those may be evaluated while compiling, with sines
// rounded otherwise than the library's.
Lfo::Shapes Lfo::makeShapes()
{
    Shapes made;
    auto& sine = made.sine;
    auto& triangle = made.triangle;
    auto& ramp = made.ramp;
    auto& square = made.square;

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

    return made;
}

const Lfo::Shapes& Lfo::getShapes()
{
    static const Shapes shapes = makeShapes();
    return shapes;
}

Lfo::Lfo()
    : random (std::make_unique<juce::Random> (juce::Time::currentTimeMillis()))
{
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

float Lfo::getNextValue (int code) noexcept
{
    Running state { phase, lastValue, fade };
    const float value = nextValue<false> (code, state);
    phase = state.phase;
    lastValue = state.lastValue;
    fade = state.fade;
    return value;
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
