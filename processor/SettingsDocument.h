#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads the settings element from the host's state blob or from a preset
// file. A settings document is one element of attributes, either empty
// ("<Tag .../>") or closed at once ("<Tag ...></Tag>"), after an optional
// XML declaration. Anything else is refused before the framework's parser
// sees the whole of it: input cut short or broken inside the start tag (the
// parser would keep the attributes read so far, half-applying a restore),
// content inside the element (the parser recurses once per nesting level
// and can loop forever on a processing instruction followed by text), a
// reference in a value other than the five named ones and character
// numbers (the parser reads one up to the next ';', past the closing quote,
// and so can end the start tag where this reader did not), a document type,
// malformed UTF-8 (the parser can step past the end of the text), an
// attribute name beyond ASCII or two attributes of one name (a value read
// here is set by its name), and more than a thousand attributes (ours has
// a few dozen; the framework's work per attribute name made a few hundred
// thousand take seconds). Only the root's start tag is ever parsed, so no
// content is read even then. References are read here, in one pass: the
// parser's reading of them takes time that grows with the square of their
// number. A character number of no character (a surrogate, a value past
// U+10FFFF), which the framework's writer stores for text that was not
// valid UTF-8, reads as U+FFFD. Returns null for anything refused or
// unparsed.
namespace SettingsDocument
{

// Preset files are well under a kilobyte; anything near this is not one.
inline constexpr juce::int64 maxFileBytes = 1 << 20;

// The framework's binary XML: magic, 32-bit length, UTF-8 text, zero byte.
std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);

std::unique_ptr<juce::XmlElement> fromFile (const juce::File& file);

} // namespace SettingsDocument
