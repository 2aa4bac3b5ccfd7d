#pragma once

#include "FuzzEntry.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

// True when QUORLIN_FUZZ_CHECK_START is set: the targets that keep an
// instance for inputs that change nothing then check after every input that
// it still saves exactly what it saved new, and abort when not. Run over a
// corpus (-runs=0) to check that no input leaves such an instance changed.
bool isCheckingFixedStart();

// New objects, made a batch at a time and handed out one per input. Making
// an instance reaches the same few thousand edges every time, and
// libFuzzer's per-input work grows with the edges an input reaches; made
// inside every input, instances took most of a run's time. Each input still
// gets an object nothing has touched, so a crash reproduces from its input
// alone; only the input that refills the batch also shows the making in its
// coverage.
template <typename Object>
class NewObjects
{
public:
    explicit NewObjects (std::function<std::unique_ptr<Object>()> makeOne, int batchSize = 32)
        : make (std::move (makeOne)), size (batchSize) {}

    std::unique_ptr<Object> take()
    {
        if (batch.empty())
            for (int i = 0; i < size; ++i)
                batch.push_back (make());

        auto object = std::move (batch.back());
        batch.pop_back();
        return object;
    }

private:
    std::function<std::unique_ptr<Object>()> make;
    int size;
    std::vector<std::unique_ptr<Object>> batch;
};
