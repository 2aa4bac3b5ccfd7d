#pragma once

// How long a block every glue prepares its processor for, whatever the host
// announces, and how a longer host call is cut into pieces of that length.
// The audio thread then never allocates (the processor grows its work
// buffers only for a block longer than it was prepared for), and no size a
// host names makes the plug-in reserve memory out of proportion.

#include <algorithm>

namespace PreparedBlock
{
// A host may announce nothing sensible (0, 1) and then send ordinary blocks.
inline constexpr int shortest = 1024;

// Two channels of this are 512 KB per buffer; longer calls go in pieces.
inline constexpr int longest = 1 << 16;

// Any thread: the length to prepare for a host's announced maximum.
constexpr int lengthFor (long long announced) noexcept
{
    return (int) std::clamp<long long> (announced, shortest, longest);
}

// The audio thread: process (offset, length) for consecutive pieces of at
// most pieceLength frames covering numFrames; nothing when either is below 1.
template <typename Process>
void forEachPiece (int numFrames, int pieceLength, Process&& process)
{
    if (pieceLength < 1)
        return;

    for (int offset = 0; offset < numFrames; offset += pieceLength)
        process (offset, std::min (pieceLength, numFrames - offset));
}
} // namespace PreparedBlock
