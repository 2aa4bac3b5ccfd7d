#pragma once

#include "ParameterTable.h"
#include "UnicodeText.h"
#include "processor/ProductIdentity.h"

#include "concurrency/RelaxedAtomic.h"

#include <juce_core/juce_core.h>

#include <array>
#include <mutex>

// The editor's page: the left or the right side's settings, or both sides
// linked. Stored in the host state and preset files as 0, 1 and 2.
enum class Page : int
{
    left = 0,
    right = 1,
    linked = 2
};

// A text that more than one thread reads and writes (the editor on the
// message thread, a host's state calls on a thread of its choice): copied in
// and out under a lock of its own, which the audio thread never takes.
// It holds Unicode text only: whatever is set that is not (a name taken from
// a file name of other bytes) has its odd characters replaced by U+FFFD, so
// that the host state never stores a reference to no character.
class SharedText
{
public:
    explicit SharedText (const juce::String& initialText) : text (UnicodeText::withCharactersOnly (initialText)) {}

    juce::String get() const
    {
        const std::lock_guard<std::mutex> lock (guard);
        return text;
    }

    void set (const juce::String& newText)
    {
        const auto repaired = UnicodeText::withCharactersOnly (newText);
        const std::lock_guard<std::mutex> lock (guard);
        text = repaired;
    }

private:
    mutable std::mutex guard;
    juce::String text;
};

// What the editor reads and writes of the processor besides the parameters.
//
// Threads: any thread reads and writes these without the processor's lock.
// The numbers and flags are relaxed atomics: a reader sees a whole value some
// writer stored, and nothing else is ordered by it, which is all the editor's
// polling and the audio thread's once-per-block reads need; presetName is a
// SharedText. The editor writes page, limiterOn, presetName and lockFlags on
// the message thread; the host state and preset files restore them; the
// parameters write bypassed and the waveform fields from whatever thread sets
// them; the audio thread reads page, limiterOn and bypassed once per block.
struct EditorState
{
    static constexpr int numLockFlags = 30;

    RelaxedAtomic<Page> page { Page::linked };
    RelaxedAtomic<bool> limiterOn { false };
    SharedText presetName { ProductIdentity::defaultPresetName };
    std::array<RelaxedAtomic<bool>, numLockFlags> lockFlags {};   // the randomizer's locks, by control index

    // Written by the parameters.
    RelaxedAtomic<bool> bypassed { false };
    std::array<RelaxedAtomic<int>, ParameterTable::numSides> waveformCode {};        // LFO code per side
    std::array<RelaxedAtomic<int>, ParameterTable::numSides> waveformListEntry {};   // waveform list entry per side
};
