/*
 * Two channels that share no state, each of which turns one input sample into one output per call.
 * An LFO reads a table, and the result is faded against the phase setting, then smoothed by a
 * ramp. The smoothed value is mapped to a frequency between 80 Hz and 18000 Hz and turned into an
 * allpass coefficient scaled by depth. A chain of first-order allpass stages then runs on the
 * input plus fed-back previous output, and the last stage's result goes through a rational
 * clipper. prepare must run before processing: it sets the ramp lengths and LFO increment for the
 * sample rate and zeroes the filter memories.
 */
#pragma once

// A deliberately plain model of the phaser, written straight from its
// equations: one channel at a time, one step after the other, no shared code
// with the engine. Tests hold the engine to it bit for bit.

#include <array>
#include <cmath>
#include <vector>

namespace reference
{

// The same float operations in the same order as the engine. Example: map (0, 1, 80, 18000, 0.5) =
// 0.5 * 17920 + 80 = 9040.
inline float map (float inMin, float inMax, float outMin, float outMax, float x)
{
    const float scale = (outMax - outMin) / (inMax - inMin);
    const float product = (x - inMin) * scale;
    return product + outMin;
}

// A linear ramp: after setTarget, next() moves current toward target in steps equal steps, then
// holds target exactly.
struct Ramp
{
    float current = 0.01f, target = 0.01f, step = 0.0f;
    int countdown = 0, steps = 441;

    void reset (double rate, double seconds)
    {
        // Example: 0.01 s at 44100 Hz gives 441 steps, and at 48000 Hz gives 480. The ramp snaps
        // to its target and stops, but the target is kept.
        steps = (int) std::floor (seconds * rate);
        current = target;
        countdown = 0;
    }

    void setTarget (float v)
    {
        // NaN never equals itself, so a NaN target always counts as a change.
        if (v == target)
            return;

        target = v;
        countdown = steps;

        if (countdown < 1)
            current = v;
        else
            step = (v - current) / (float) countdown;
    }

    float next()
    {
        if (countdown >= 1)
        {
            countdown = countdown - 1;
            current = current + step;
        }
        else
        {
            // After the last step the exact target replaces the accumulated sum, so additive
            // rounding never persists.
            current = target;
        }
        return current;
    }
};

struct Lfo
{
    // phase counts table entries in [0, 256). phaseValue is the raw setting that the fade mixes
    // in.
    float phase = 0.0f, lastValue = 0.0f, phaseValue = 0.0f;
    int phaseOffset = 0;
    float rate = 1.0f, sampleRate = 44100.0f, increment;
    Ramp fade;
    // Each table has 257 entries so that lerp can read index i + 1 for i up to 255.
    float sine[257], triangle[257], ramp[257], square[257];

    Lfo()
    {
        const float twoPi = 4.0f * atanf (1.0f) + 4.0f * atanf (1.0f);

        for (int i = 0; i < 256; ++i)
        {
            const float position = (float) i * 0.00390625f;
            sine[i] = sinf (position * twoPi);
        }
        sine[256] = sinf (twoPi);

        // The triangle rises from 0 to 1 at index 64 and falls through 0 at 128 to -1 at 192, then
        // climbs back toward 0.
        for (int k = 0; k < 64; ++k)
        {
            triangle[k] = (float) k * 0.015625f;
            triangle[64 + k] = (float) (64 - k) * 0.015625f;
            triangle[128 + k] = (float) -k * 0.015625f;
            triangle[192 + k] = (float) (k - 64) * 0.015625f;
        }
        triangle[256] = 0.0f;

        for (int i = 0; i < 256; ++i)
        {
            const float fraction = (float) i / 255.0f;
            ramp[i] = 2.0f * fraction - 1.0f;
            square[i] = i < 128 ? 1.0f : -1.0f;
        }
        ramp[256] = 0.0f;
        square[256] = 0.0f;

        increment = 256.0f * (rate / sampleRate);
        // Without prepare this fade ramps from 0.01 toward 1 over 441 samples; setSampleRate's
        // reset snaps it to 1.
        fade.setTarget (1.0f);
    }

    void setRate (float hz)
    {
        if (hz == rate)
            return;
        // Zero, negative and NaN rates all become 0.01 Hz. An unchanged rate returns early without
        // recomputing the increment.
        rate = hz > 0.0f ? hz : 0.01f;
        increment = 256.0f * (rate / sampleRate);
    }

    // Example: 120 bpm with multiplier 1 gives 0.5 Hz.
    void setSyncedRate (float bpm, float multiplier) { setRate ((bpm / 240.0f) * multiplier); }

    void setSampleRate (double sr)
    {
        sampleRate = (float) sr;
        increment = 256.0f * (rate / sampleRate);
        fade.reset (sr, 0.01);
    }

    void setPhase (float setting)
    {
        phaseValue = setting;
        // The offset is truncated to a whole table index, for example 0.5 gives 128.
        phaseOffset = (int) (256.0f * setting);
        phase = (float) phaseOffset;
    }

    static float lerp (const float* table, int i, float fr) { return fr * table[i + 1] + (1.0f - fr) * table[i]; }

    // Codes 0, 1, 2, 3 and 7 only: the random shape is not reproducible.
    float next (int code)
    {
        if (phase >= 256.0f)
            phase = phase - 256.0f;

        const int i = (int) floorf (phase);
        const float fr = phase - (float) i;
        phase = phase + increment;

        // Any other code holds the previous value.
        float v = lastValue;
        if (code == 0) v = lerp (sine, i, fr);
        if (code == 1) v = lerp (triangle, i, fr);
        if (code == 2) v = lerp (ramp, i, fr);
        if (code == 3) v = lerp (square, i, fr);
        if (code == 7) v = -lerp (ramp, i, fr);
        lastValue = v;

        const float g = fade.next();
        const float held = (1.0f - g) * phaseValue;
        const float lifted = v + 1.0f;
        // With the fade at 1 the output is (v + 1) / 2, which lies in [0, 1] for table values in
        // [-1, 1]. While the fade rises, the phase setting is blended in with weight 1 - g. The
        // final sum is done in double to match the engine's rounding.
        return (float) ((double) held + ((double) lifted * 0.5) * (double) g);
    }
};

// Odd in its input, evaluated in double and rounded once to float. Because the result is p / (|p|
// + constant), its magnitude stays below 1 and its sign follows the input.
inline float clip (float in)
{
    const double u = in;
    const double u2 = u * u;
    const double m = std::fabs (u);
    const double p = ((u2 * 0.215166815390934 * m + 1.05622909486427) * u2 + (m + 1.0)) * u;
    return (float) (p / (std::fabs (p) + 1.02718982441289));
}

struct Channel
{
    int stages = 16;
    int code = 0;
    bool invert = false;
    Ramp feedback, lfoValue, depth;
    Lfo lfo;
    float lastOut = 0.0f;
    // Memories for up to 32 stages; only the first stages entries take part in processing.
    float y1[32] = {}, x1[32] = {};

    void prepare (double sr)
    {
        for (int k = 0; k < 32; ++k)
            y1[k] = x1[k] = 0.0f;
        feedback.reset (sr, 0.01);
        depth.reset (sr, 0.01);
        // Example: floor (0.009 * 44100) = 396 steps for the LFO smoothing.
        lfoValue.reset (sr, 0.009);
        lfo.setSampleRate (sr);
        lastOut = 0.0f;
    }

    float process (float input, double sampleRate)
    {
        const float t = lfo.next (code);
        // The LFO gives a new target almost every sample, so the ramp keeps restarting from its
        // present value toward the latest one.
        lfoValue.setTarget (t);
        const float s = lfoValue.next();

        const float f = map (0.0f, 1.0f, 80.0f, 18000.0f, s);
        const float w = (float) ((double) f / sampleRate);
        const float a = (float) ((1.0 - (double) w) / ((double) w + 1.0));
        const float d = depth.next();
        // With depth zero both coefficients are zero and each stage becomes a one-sample delay
        // with a sign flip.
        const float c0 = a * d;
        float c1 = c0;

        if (invert)
        {
            // When inverted, odd-indexed stages follow a sweep running the other way, from 15000
            // Hz down to 120 Hz.
            const float f2 = map (0.0f, 1.0f, 15000.0f, 120.0f, s);
            const float w2 = (float) ((double) f2 / sampleRate);
            const double a2 = (1.0 - (double) w2) / ((double) w2 + 1.0);
            c1 = (float) ((double) d * a2);
        }

        const float fb = feedback.next();
        // The previous clipped output is fed back ahead of the first stage.
        float x = lastOut * fb + input;

        for (int k = 0; k < stages; ++k)
        {
            const float g = (k % 2 == 1) ? c1 : c0;
            // A first-order allpass: y = g * x - x[n-1] + g * y[n-1].
            float y = (y1[k] + x) * g - x1[k];
            x1[k] = x;
            // Adding then subtracting 0.1 turns residues far below the float spacing near 0.1 into
            // exact zero.
            y = y + 0.1f;
            y = y + -0.1f;
            y1[k] = y;
            x = y;
        }

        float out = clip (x);

        // A non-finite result clears the channel and is replaced by silence.
        if (! std::isfinite (out))
        {
            for (int k = 0; k < 32; ++k)
                y1[k] = x1[k] = 0.0f;
            out = 0.0f;
        }

        lastOut = out;
        return out;
    }
};

struct Phaser
{
    Channel channel[2];
    double sampleRate = 44100.0;

    void prepare (double sr)
    {
        sampleRate = sr;
        channel[0].prepare (sr);
        channel[1].prepare (sr);
    }

    // Channel 0 first, all samples, then channel 1.
    void process (std::vector<float>& left, std::vector<float>& right)
    {
        // The channels share no state, so running one after the other gives the same result as
        // interleaving them.
        for (auto& x : left)
            x = channel[0].process (x, sampleRate);
        for (auto& x : right)
            x = channel[1].process (x, sampleRate);
    }
};

} // namespace reference
