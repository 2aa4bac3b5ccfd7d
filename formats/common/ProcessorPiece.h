#pragma once

// What every glue does with one piece of a host's call (PreparedBlock cuts
// the call into pieces): the same steps on the processor, and for hosts
// whose inputs and outputs may be the same buffers, the copy aside and back.
// Audio thread, under the processor's callback lock, which the caller holds.

#include <juce_audio_processors/juce_audio_processors.h>

namespace ProcessorPiece
{
// The piece through the processor: silence while it is suspended, its
// bypassed processing while the host bypasses it, else its processing. No
// MIDI goes in, and whatever comes out is dropped.
inline void run (juce::AudioProcessor& processor, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi, bool bypassed)
{
    if (processor.isSuspended())
        block.clear();
    else if (bypassed)
        processor.processBlockBypassed (block, midi);
    else
        processor.processBlock (block, midi);

    midi.clear();
}

// The host's inputs copied aside into the first numChannels channels of
// scratch, first of all: a host may pass the same buffers as inputs and
// outputs, in any pairing. A channel the host gives no input for is silent.
inline void copyInputsAside (juce::AudioBuffer<float>& scratch, const float* const* inputs, int numInputs,
                             int numChannels, int offset, int numSamples)
{
    for (int c = 0; c < numChannels; ++c)
    {
        const float* source = c < numInputs && inputs != nullptr && inputs[c] != nullptr ? inputs[c] + offset : nullptr;

        if (source != nullptr)
            juce::FloatVectorOperations::copy (scratch.getWritePointer (c), source, numSamples);
        else
            juce::FloatVectorOperations::clear (scratch.getWritePointer (c), numSamples);
    }
}

// The processed channels back into the host's outputs it gave.
inline void copyOutputsBack (const juce::AudioBuffer<float>& scratch, float* const* outputs, int numOutputs,
                             int offset, int numSamples)
{
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::copy (outputs[c] + offset, scratch.getReadPointer (c), numSamples);
}
} // namespace ProcessorPiece
