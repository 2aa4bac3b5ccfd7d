// What opening the editor costs in artwork: decoding the 23 editor images,
// and the padlock icons every lockable control decodes for itself.

#include "editor/artwork/EmbeddedImages.h"
#include "editor/controls/HexwynKnob.h"
#include "editor/controls/ImageButtonW.h"
#include "editor/controls/WaveformBox.h"

#include <benchmark/benchmark.h>

namespace
{
const EmbeddedImages::Png* const editorImages[] {
    &EmbeddedImages::previousPresetDownImage, &EmbeddedImages::previousPresetImage,
    &EmbeddedImages::nextPresetDownImage, &EmbeddedImages::nextPresetImage,
    &EmbeddedImages::bypassImage, &EmbeddedImages::bypassDownImage,
    &EmbeddedImages::headerButtonDownImage, &EmbeddedImages::headerButtonImage,
    &EmbeddedImages::backgroundImage, &EmbeddedImages::knobFilmstrip, &EmbeddedImages::syncKnobFilmstrip,
    &EmbeddedImages::stagesKnobFilmstrip, &EmbeddedImages::mixSliderFilmstrip,
    &EmbeddedImages::invertDownImage, &EmbeddedImages::invertImage, &EmbeddedImages::syncDownImage,
    &EmbeddedImages::syncImage, &EmbeddedImages::pageLeftDownImage, &EmbeddedImages::pageLeftImage,
    &EmbeddedImages::pageRightDownImage, &EmbeddedImages::pageRightImage,
    &EmbeddedImages::pageLinkedDownImage, &EmbeddedImages::pageLinkedImage,
};

void decodeEditorImages (benchmark::State& state)
{
    for (auto _ : state)
        for (const auto* png : editorImages)
            benchmark::DoNotOptimize (EmbeddedImages::decode (*png));
}

// Twelve knobs, fifteen image buttons and two waveform boxes, as one editor has.
void constructLockableControls (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;

    for (auto _ : state)
    {
        juce::OwnedArray<juce::Component> controls;
        for (int i = 0; i < 12; ++i)
            controls.add (new HexwynKnob());
        for (int i = 0; i < 15; ++i)
            controls.add (new ImageButtonW());
        for (int i = 0; i < 2; ++i)
            controls.add (new WaveformBox());
    }
}
} // namespace

BENCHMARK (decodeEditorImages)->Unit (benchmark::kMillisecond);
BENCHMARK (constructLockableControls)->Unit (benchmark::kMillisecond);
