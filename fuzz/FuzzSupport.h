#pragma once

#include <juce_core/juce_core.h>

// A temporary directory (under TMPDIR) that stands in for HOME, since every
// processor creates its preset folder there; removed at a normal exit.
const juce::File& getFuzzHome();
