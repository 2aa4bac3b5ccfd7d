// What every protocol's glue shares: creating the processor for a wrapper
// type, and the reference that keeps the framework alive while instances do.

#include "formats/common/JuceLibraryReference.h"
#include "formats/common/PluginCreation.h"
#include "processor/QuorlinAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

TEST (PluginCreation, ProcessorKnowsItsWrapperAndTheTypeDoesNotLeak)
{
    const juce::AudioProcessor::WrapperType types[] = { juce::AudioProcessor::wrapperType_VST,
                                                        juce::AudioProcessor::wrapperType_AudioUnit,
                                                        juce::AudioProcessor::wrapperType_AAX };

    for (const auto type : types)
    {
        const auto processor = createPluginFilterOfType (type);
        ASSERT_NE (dynamic_cast<QuorlinAudioProcessor*> (processor.get()), nullptr);
        EXPECT_EQ (processor->wrapperType, type);

        // A processor made outside the door afterwards is nobody's wrapper's.
        const QuorlinAudioProcessor plain;
        EXPECT_EQ (plain.wrapperType, juce::AudioProcessor::wrapperType_Undefined) << (int) type;
    }
}

TEST (JuceLibraryReference, FirstInitialisesTheFrameworkAndLastShutsItDown)
{
    ASSERT_EQ (JuceLibraryReference::getNumLiveReferences(), 0);
    ASSERT_EQ (juce::MessageManager::getInstanceWithoutCreating(), nullptr);

    auto first = std::make_unique<JuceLibraryReference>();
    EXPECT_NE (juce::MessageManager::getInstanceWithoutCreating(), nullptr);

    auto second = std::make_unique<JuceLibraryReference>();
    EXPECT_EQ (JuceLibraryReference::getNumLiveReferences(), 2);

    // Instances close in any order; the framework stays while one lives.
    first.reset();
    EXPECT_EQ (JuceLibraryReference::getNumLiveReferences(), 1);
    EXPECT_NE (juce::MessageManager::getInstanceWithoutCreating(), nullptr);

    second.reset();
    EXPECT_EQ (JuceLibraryReference::getNumLiveReferences(), 0);
    EXPECT_EQ (juce::MessageManager::getInstanceWithoutCreating(), nullptr);
}
