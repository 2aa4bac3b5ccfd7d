#pragma once

#include "engine/Side.h"

#include <array>

// The fixed parameter order shared by the host, the state, the preset files
// and the editor: the side set for L, the same set for R, then the globals.
namespace ParameterTable
{

// The two side sets, Side::left then Side::right.
inline constexpr int numSides = 2;

// Position of a parameter within its side's set.
enum class SideParameter : int
{
    rate = 0,
    depth,
    phase,
    stages,
    feedback,
    waveform,
    invertPhase,
    sync
};

inline constexpr int numSideParameters = 8;

// The parameters after the two side sets.
inline constexpr int dry = numSides * numSideParameters;
inline constexpr int wet = dry + 1;
inline constexpr int bypass = dry + 2;
inline constexpr int numParameters = dry + 3;

constexpr int indexOf (Side side, SideParameter parameter) noexcept
{
    return (int) side * numSideParameters + (int) parameter;
}

// For an index below dry: its side and its position in the side's set.
constexpr Side sideOf (int index) noexcept                    { return (Side) (index / numSideParameters); }
constexpr SideParameter sideParameterOf (int index) noexcept  { return (SideParameter) (index % numSideParameters); }

struct Declaration
{
    const char* name;   // for a side parameter, the prefix before the side letter
    float defaultValue;
};

// Declared once, run for L and for R.
inline constexpr std::array<Declaration, numSideParameters> sideDeclarations {{
    { "Rate ",         0.25f },
    { "Depth ",        0.5f },
    { "Phase ",        0.0f },
    { "Stages ",       0.5f },
    { "Feedback ",     0.5f },
    { "Waveform ",     0.0f },
    { "Invert Phase ", 0.0f },
    { "Sync ",         0.0f }
}};

inline constexpr std::array<const char*, numSides> sideLetters { "L", "R" };

inline constexpr std::array<Declaration, numParameters - dry> globalDeclarations {{
    { "Dry",    0.72f },
    { "Wet",    0.72f },
    { "Bypass", 0.0f }
}};

} // namespace ParameterTable
