/*
 * A mutex-guarded count of live references: the framework's GUI initialiser runs when the count
 * rises from 0, its shutdown when it falls back to 0.
 */
#include "JuceLibraryReference.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace
{
std::mutex referenceLock;
int liveReferences = 0;
} // namespace

JuceLibraryReference::JuceLibraryReference()
{
    const std::lock_guard<std::mutex> lock (referenceLock);

    // Only the call that finds the count at zero initialises.
    if (liveReferences++ == 0)
        juce::initialiseJuce_GUI();
}

JuceLibraryReference::~JuceLibraryReference()
{
    const std::lock_guard<std::mutex> lock (referenceLock);

    if (--liveReferences == 0)
        juce::shutdownJuce_GUI();
}

int JuceLibraryReference::getNumLiveReferences()
{
    const std::lock_guard<std::mutex> lock (referenceLock);
    return liveReferences;
}
