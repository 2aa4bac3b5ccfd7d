#include "PluginCreation.h"

#include "processor/QuorlinAudioProcessor.h"

std::unique_ptr<juce::AudioProcessor> createPluginFilterOfType (juce::AudioProcessor::WrapperType type)
{
    // The framework keeps the type for the next processor constructed, in a
    // global: it must not leak to a processor made later by anyone else.
    struct ResetTypeOfNextPlugin
    {
        ~ResetTypeOfNextPlugin()
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        }
    };

    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    const ResetTypeOfNextPlugin reset;

    return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
}
