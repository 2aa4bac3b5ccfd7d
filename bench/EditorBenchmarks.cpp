// What opening the editor costs: decoding the 23 editor images, the padlock
// icons every lockable control decodes for itself, and the whole editor
// opened and closed; and what its 24 ms poll costs while nothing changes.

#include "editor/QuorlinAudioProcessorEditor.h"
#include "editor/artwork/EmbeddedImages.h"
#include "editor/controls/HexwynKnob.h"
#include "editor/controls/ImageButtonW.h"
#include "editor/controls/WaveformBox.h"
#include "tests/support/ScopedHome.h"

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

// The processor makes its preset folder under HOME, and the editor lists it:
// an empty temporary home keeps the user's presets out of the figures.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        home.getFile().createDirectory();
    }

    ~TemporaryHome()
    {
        home.getFile().deleteRecursively();
    }

private:
    juce::TemporaryFile home;
    TestSupport::ScopedHome scopedHome { home.getFile().getFullPathName().toStdString() };
};

// Construction (with its decoding and layout) and destruction, as a host
// opening and closing the plug-in's window.
void openAndCloseEditor (benchmark::State& state)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    QuorlinAudioProcessor processor;

    for (auto _ : state)
    {
        auto editor = std::make_unique<QuorlinAudioProcessorEditor> (processor);
        benchmark::DoNotOptimize (editor.get());
    }
}

// One tick of the poll with the processor unchanged.
void idleRefreshTick (benchmark::State& state)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    QuorlinAudioProcessor processor;
    QuorlinAudioProcessorEditor editor (processor);
    editor.stopTimer();
    editor.timerCallback();

    for (auto _ : state)
        editor.timerCallback();
}
} // namespace

BENCHMARK (openAndCloseEditor)->Unit (benchmark::kMillisecond);
BENCHMARK (idleRefreshTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (decodeEditorImages)->Unit (benchmark::kMillisecond);
BENCHMARK (constructLockableControls)->Unit (benchmark::kMillisecond);
