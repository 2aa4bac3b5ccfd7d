#include "DspHelpers.h"

void copyChannelSamples (juce::AudioBuffer<float>& destination, juce::AudioBuffer<float>& source)
{
    if (destination.getNumChannels() < 1 || source.getNumChannels() < 1)
        return;

    // getWritePointer clears the "has been cleared" flag of each buffer.
    auto* to = destination.getWritePointer (0);
    auto* from = source.getWritePointer (0);

    const int numSamples = destination.getNumSamples();

    if (numSamples >= 1)
        juce::FloatVectorOperations::copy (to, from, numSamples);
}
