#pragma once

// One first-order allpass section, H(z) = (g - z^-1) / (1 - g z^-1):
// unit gain at every frequency, a phase that falls from 180 degrees at DC to
// 0 at Nyquist and passes 90 degrees where tan(w / 2) = (1 - g) / (1 + g).
// With g = 0 it is an inverted one-sample delay.
struct AllpassStage
{
    float y1 = 0.0f;   // previous output
    float x1 = 0.0f;   // previous input

    float process (float x, float g) noexcept
    {
        float y = (y1 + x) * g - x1;
        x1 = x;

        // Rounds anything below the 0.1 grid's resolution to zero so the
        // recursion never decays into denormals. Must not be folded away.
        y = (y + 0.1f) + (-0.1f);

        y1 = y;
        return y;
    }

    void reset() noexcept { *this = {}; }
};
