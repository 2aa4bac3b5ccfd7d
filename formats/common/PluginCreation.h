#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The one door through which every protocol's glue creates its processor:
// the processor is told which wrapper it runs in (getWrapperType) and is
// made by the plug-in's createPluginFilter. Message thread (the host's,
// inside a protocol's entry). Whatever the construction throws passes to the
// caller; the wrapper type of the next processor is reset in any case.
std::unique_ptr<juce::AudioProcessor> createPluginFilterOfType (juce::AudioProcessor::WrapperType type);
