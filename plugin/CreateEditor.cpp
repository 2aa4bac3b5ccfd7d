// The processor's one tie to its editor. It lives above both, with the
// product target (see plugin/CMakeLists.txt), so that neither the
// processor's code nor its library names the editor.

#include "editor/QuorlinAudioProcessorEditor.h"

juce::AudioProcessorEditor* QuorlinAudioProcessor::createEditor()
{
    return new QuorlinAudioProcessorEditor (*this);
}
