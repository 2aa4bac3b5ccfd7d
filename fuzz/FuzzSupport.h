#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// A temporary directory (under TMPDIR) that stands in for HOME, since every
// processor creates its preset folder there; removed at a normal exit.
const juce::File& getFuzzHome();

// Drops the framework's pooled strings that nothing holds any more. Every
// attribute name an input makes up is pooled and kept until the next timed
// clean-up (every 30 s); thousands of them make every later name lookup
// slower, so each input cleans up after itself.
void forgetPooledStrings();

// Writes bytes to a file the plain way: no temporary file, no sync to disk.
bool writeFileQuickly (const juce::File& file, const std::uint8_t* data, std::size_t size);
