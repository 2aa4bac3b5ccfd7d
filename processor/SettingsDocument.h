#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads the settings element from the host's state blob or from a preset
// file. Input that cannot be a whole settings document is refused, so that
// a restore applies everything or nothing. Returns null for anything
// refused or unparsed.
namespace SettingsDocument
{

// Preset files are well under a kilobyte; anything near this is not one.
inline constexpr juce::int64 maxFileBytes = 1 << 20;

// A settings document is one element of attributes (plus the XML header).
// The parser and the element's destructor recurse once per nesting level,
// so deeply nested input could exhaust the stack; each level needs a '<'.
inline constexpr int maxMarkupCount = 256;

// The framework's binary XML: magic, 32-bit length, UTF-8 text, zero byte.
std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);

std::unique_ptr<juce::XmlElement> fromFile (const juce::File& file);

} // namespace SettingsDocument
