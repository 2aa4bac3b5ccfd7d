#pragma once

#include "ValueBox.h"

#include "engine/Lfo.h"

// The LFO waveform chooser of one side: a value box that draws one cycle of
// the chosen waveform at the current phase instead of the item's text. The
// drawing is an illustration computed here, not the audio LFO's output.
class WaveformBox : public ValueBox
{
public:
    static constexpr int maxPoints = 500;

    using Lfo = TarnwickHexwyn::Lfo;

    // Codes above this draw nothing.
    static constexpr int lastDrawnCode = 9;

    WaveformBox();
    ~WaveformBox() override;

    // Recomputes the drawing from waveformCode and phase; the caller repaints.
    void updateShape();

    // Points drawn: the box's width less 6 pixels either side, never more
    // than the drawing holds.
    int getNumPoints() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::GlowEffect glow;
    juce::Random random;
    float shape[maxPoints];   // y of each point, below a 3-pixel top margin
    int waveformCode = Lfo::sineCode;
    float phase = -1.0f;      // differs from any Phase value, so the first check redraws

private:
    void updatePeriodicShape (int numPoints, float span, float startPhase);
    void updateRampShape (int numPoints, float span, float startPhase);
    void updateRandomShape (int numPoints, float span);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformBox)
};
