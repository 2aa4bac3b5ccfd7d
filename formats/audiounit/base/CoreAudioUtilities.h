#pragma once

// Small operations on the platform's audio records. Any thread.

#include "formats/audiounit/platform/AudioUnitABI.h"

// The channel count a layout describes: the bits of the bitmap, the number of
// descriptions, or the low 16 bits of any other tag.
UInt32 CAAudioChannelLayout_NumberChannels (const AudioChannelLayout& layout) noexcept;

// All 40 bytes to 0.
void CAStreamBasicDescription_Clear (AudioStreamBasicDescription& format) noexcept;

// Every field but the reserved one compared byte for byte; loose comparison
// is not used in this system and compares the same way.
bool CAStreamBasicDescription_IsEqual (const AudioStreamBasicDescription& a, const AudioStreamBasicDescription& b,
                                       bool loose = false) noexcept;

// Probes the processor's vector unit: 110 for AVX, 101 for SSE3, 100 for SSE2,
// 0 when the system answers none of them. Stores the result in the
// process-wide cache read by CAVectorUnit_GetCached.
SInt32 CAVectorUnit_Check();

// The cached kind, -1 until the probe has run.
SInt32 CAVectorUnit_GetCached() noexcept;
