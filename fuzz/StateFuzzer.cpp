// Any bytes as host state: never a crash, and whatever was applied must be
// safe to play and survive its own round trip unchanged.
//
// The processor reads its state with SettingsDocument and changes nothing
// when that refuses the document, as it does for nearly every input here.
// Those inputs go to one processor kept for the whole run, which therefore
// never changes; an input the reader accepts gets a new processor, so that
// it does the same wherever it comes in the run and a crash reproduces on
// its own.

#include "FuzzSupport.h"

#include "processor/QuorlinAudioProcessor.h"
#include "processor/SettingsDocument.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

juce::MemoryBlock stateOf (QuorlinAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// The processor that every refused input goes to, and what it saved new.
struct UnchangedProcessor
{
    const juce::File& home = getFuzzHome();   // before the processor looks for its preset folder
    QuorlinAudioProcessor processor;
    const juce::MemoryBlock saved = stateOf (processor);
};

UnchangedProcessor& getUnchangedProcessor()
{
    static auto* unchanged = new UnchangedProcessor();
    return *unchanged;
}

// A new processor for every input the reader accepts, made ahead in batches.
std::unique_ptr<QuorlinAudioProcessor> takeNewProcessor()
{
    static NewObjects<QuorlinAudioProcessor> processors ([] { return std::make_unique<QuorlinAudioProcessor>(); });
    return processors.take();
}

void checkReadableState (const std::uint8_t* data, std::size_t size)
{
    auto newProcessor = takeNewProcessor();
    auto& processor = *newProcessor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setStateInformation (data, (int) size);

    // Whatever the state holds must be safe to play.
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    const auto written = stateOf (processor);
    processor.setStateInformation (written.getData(), (int) written.getSize());

    if (stateOf (processor) != written)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (SettingsDocument::fromBinary (data, (int) size) != nullptr)
        checkReadableState (data, size);
    else
    {
        auto& unchanged = getUnchangedProcessor();
        unchanged.processor.setStateInformation (data, (int) size);

        if (isCheckingFixedStart() && stateOf (unchanged.processor) != unchanged.saved)
            std::abort();
    }

    forgetPooledStrings();
    return 0;
}
