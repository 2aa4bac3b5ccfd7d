// Any bytes as host state: never a crash, and whatever was applied must
// survive its own round trip unchanged.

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
        auto* p = new QuorlinAudioProcessor();
        p->prepareToPlay (48000.0, 64);
        return p;
    }();

    return *processor;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = getProcessor();
    processor.setStateInformation (data, (int) size);

    // Whatever the state holds must be safe to play.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    juce::MemoryBlock written;
    processor.getStateInformation (written);
    processor.setStateInformation (written.getData(), (int) written.getSize());

    juce::MemoryBlock rewritten;
    processor.getStateInformation (rewritten);

    if (rewritten != written)
        std::abort();

    return 0;
}
