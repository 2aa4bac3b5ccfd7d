// Any bytes as a preset file: never a crash, and a preset saved from the
// result must load back to the same settings.

#include "FuzzSupport.h"

#include "processor/QuorlinAudioProcessor.h"

#include <cstdint>
#include <cstdlib>

namespace
{
QuorlinAudioProcessor& getProcessor()
{
    static QuorlinAudioProcessor* processor = []
    {
        getFuzzHome();
        return new QuorlinAudioProcessor();
    }();

    return *processor;
}

juce::MemoryBlock stateOf (QuorlinAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = getProcessor();
    const auto input = getFuzzHome().getChildFile ("Input.atp");
    const auto saved = getFuzzHome().getChildFile ("Saved.atp");

    if (! input.replaceWithData (data, size))
        std::abort();

    processor.loadPresetFile (input);

    if (processor.isSuspended())
        std::abort();

    const auto loaded = stateOf (processor);

    if (processor.savePresetFile (saved).failed())
        std::abort();

    processor.loadPresetFile (saved);

    if (stateOf (processor) != loaded)
        std::abort();

    return 0;
}
