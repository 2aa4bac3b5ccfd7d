// Any bytes as a preset file: never a crash, processing resumed afterwards,
// and a preset saved from the result must load back to the same settings.
//
// The processor reads presets with SettingsDocument and changes nothing when
// that refuses the file, as it does for nearly every input here. Those
// inputs go to one processor kept for the whole run, which therefore never
// changes; a file the reader accepts gets a new processor, so that it does
// the same wherever it comes in the run and a crash reproduces on its own.

#include "FuzzSupport.h"

#include "processor/QuorlinAudioProcessor.h"
#include "processor/SettingsDocument.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
juce::MemoryBlock stateOf (QuorlinAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

struct Session
{
    const juce::File& home = getFuzzHome();   // before any processor looks for its preset folder
    const juce::File input = home.getChildFile ("Input.atp");
    const juce::File saved = home.getChildFile ("Saved.atp");

    QuorlinAudioProcessor unchanged;
    const juce::MemoryBlock unchangedState = stateOf (unchanged);
};

Session& getSession()
{
    static auto* session = new Session();
    return *session;
}

void load (QuorlinAudioProcessor& processor, const juce::File& file)
{
    processor.loadPresetFile (file);

    if (processor.isSuspended())
        std::abort();
}

// A new processor for every input the reader accepts, made ahead in batches.
std::unique_ptr<QuorlinAudioProcessor> takeNewProcessor()
{
    static NewObjects<QuorlinAudioProcessor> processors ([] { return std::make_unique<QuorlinAudioProcessor>(); });
    return processors.take();
}

void checkReadablePreset (const Session& session)
{
    auto newProcessor = takeNewProcessor();
    auto& processor = *newProcessor;
    load (processor, session.input);
    const auto loaded = stateOf (processor);

    if (processor.savePresetFile (session.saved).failed())
        std::abort();

    load (processor, session.saved);

    if (stateOf (processor) != loaded)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& session = getSession();

    if (! writeFileQuickly (session.input, data, size))
        std::abort();

    if (SettingsDocument::fromFile (session.input) != nullptr)
        checkReadablePreset (session);
    else
    {
        load (session.unchanged, session.input);

        if (isCheckingFixedStart() && stateOf (session.unchanged) != session.unchangedState)
            std::abort();
    }

    forgetPooledStrings();
    return 0;
}
