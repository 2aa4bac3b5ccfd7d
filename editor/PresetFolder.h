#pragma once

#include <juce_core/juce_core.h>

// Where the editor's preset names lead. A name comes from the user's typing
// or from a host state (a project file from anywhere), and becomes a path:
// it may name a file of the preset folder or of a sub-folder of it, never
// anything outside.
namespace PresetFolder
{
// The file a preset name stands for: folder + "/" + name + ".atp". Fails,
// with a reason the user can read, when there is no preset folder (an empty
// path) or when the name starts with "/" or climbs out of the folder
// through "..".
juce::Result fileFor (const juce::String& folder, const juce::String& name, juce::File& file);

// The names of the presets directly in the folder (not in sub-folders), in
// name order as a file browser shows them (numbers by value, letters
// regardless of case), so that stepping through them is predictable; none
// without a folder.
juce::StringArray listNames (const juce::String& folder);

// Where previous (-1) or next (+1) goes from the name shown, as an index into
// names in the order listNames gives: the neighbour of a name of the list;
// for any other name (a preset in a sub-folder, a name without a file, none)
// the first name that sorts after it, or the last that sorts before it. Both
// go round at the ends. -1 for an empty list.
int stepFrom (const juce::StringArray& names, const juce::String& shown, int direction);
} // namespace PresetFolder
