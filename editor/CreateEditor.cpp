// The processor's one tie to its editor. It lives with the editor, so that
// the processor's own code never includes it: whoever links the processor
// links the editor too (see processor/CMakeLists.txt).

#include "QuorlinAudioProcessorEditor.h"

juce::AudioProcessorEditor* QuorlinAudioProcessor::createEditor()
{
    return new QuorlinAudioProcessorEditor (*this);
}
