#pragma once

#include <juce_core/juce_core.h>

// A zero-terminated text from a host, of at most 4096 bytes. The framework's
// UTF-8 decoding reads past the end of malformed sequences, so only
// well-formed text is decoded as UTF-8; anything else keeps its ASCII
// characters. Null gives the empty text. Any thread.
juce::String fromHostText (const char* text);
