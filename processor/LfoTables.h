#pragma once

#include "engine/Lfo.h"

#include <array>
#include <cmath>

// The two tables behind the LFO settings: the waveform list that the
// Waveform parameters and the editor's waveform choosers share, and the note
// values of tempo sync; with them, the Sync thresholds that decide which rate
// plays.
namespace LfoTables
{

struct WaveformChoice
{
    const char* name;
    int lfoCode;
    double lowestValue;   // compared against the value widened to double
    float chooserValue;   // what the editor's waveform chooser sets for it, within its range
};

inline constexpr std::array<WaveformChoice, 6> waveformList {{
    { "Sine",      TarnwickHexwyn::Lfo::sineCode,     0.0,  0.0f },
    { "Triangle",  TarnwickHexwyn::Lfo::triangleCode, 0.19, 0.2f },
    { "Square",    TarnwickHexwyn::Lfo::squareCode,   0.39, 0.4f },
    { "Ramp Up",   TarnwickHexwyn::Lfo::rampUpCode,   0.59, 0.6f },
    { "Ramp Down", TarnwickHexwyn::Lfo::rampDownCode, 0.79, 0.8f },
    { "Random",    TarnwickHexwyn::Lfo::randomCode,   0.99, 1.0f }
}};

// The list entry a Waveform value selects (the last bound it reaches), or -1
// for a value below every bound: that leaves the waveform as it was.
inline int waveformEntryFor (float value) noexcept
{
    int entry = -1;

    for (int i = 0; i < (int) waveformList.size(); ++i)
        if ((double) value >= waveformList[(size_t) i].lowestValue)
            entry = i;

    return entry;
}

struct SyncNote
{
    const char* text;
    float multiplier;   // LFO cycles per four beats
};

inline constexpr std::array<SyncNote, 14> syncNotes {{
    { "4 BARS", 0.25f },
    { "3 BARS", 0.33333331f },
    { "2 BARS", 0.5f },
    { "1 BAR",  1.0f },
    { "1/2",    2.0f },
    { "1/2T",   3.0f },
    { "1/4",    4.0f },
    { "1/4T",   6.0f },
    { "1/8",    8.0f },
    { "1/8T",   12.0f },
    { "1/16",   16.0f },
    { "1/16T",  24.0f },
    { "1/32",   32.0f },
    { "1/32T",  48.0f }
}};

inline bool isSyncNoteIndex (int index) noexcept
{
    return index >= 0 && index < (int) syncNotes.size();
}

inline float syncMultiplierFor (int index) noexcept
{
    return isSyncNoteIndex (index) ? syncNotes[(size_t) index].multiplier : 1.0f;
}

inline const char* syncTextFor (int index) noexcept
{
    return isSyncNoteIndex (index) ? syncNotes[(size_t) index].text : "";
}

// A side's Sync value decides which rate its LFO takes. Below 0.5 the
// free-running rate applies, above 0.5 the synchronised one; at 0.5 exactly
// neither is applied, so the LFO keeps the rate it last had. The Rate's
// texts already read as notes from 0.5 on.
inline bool appliesFreeRunningRate (float syncValue) noexcept   { return syncValue < 0.5f; }
inline bool appliesSynchronisedRate (float syncValue) noexcept  { return syncValue > 0.5f; }
inline bool showsSyncNotes (float syncValue) noexcept           { return syncValue >= 0.5f; }

// The free-running rate of a Rate value within 0..1: 0.01 Hz at 0, 50 Hz at
// 1 (0.01 * 5000^v); the exponent in single precision.
inline float freeRunningRateHz (float v) noexcept
{
    const float exponent = 8.517193f * v + (-4.6051702f);
    return (float) std::exp ((double) exponent);
}

} // namespace LfoTables
