#pragma once

#include <array>

// The fixed parameter order shared by the host, the state, the preset files
// and the editor: the side set for L, the same set for R, then the globals.
namespace ParameterTable
{

enum Side
{
    left = 0,
    right = 1,
    numSides = 2
};

// Position of a parameter within its side's set.
enum SideParameter
{
    rate = 0,
    depth,
    phase,
    stages,
    feedback,
    waveform,
    invertPhase,
    sync,
    numSideParameters
};

enum GlobalIndex
{
    dry = numSides * numSideParameters,
    wet,
    bypass,
    numParameters
};

constexpr int indexOf (int side, SideParameter parameter) noexcept
{
    return side * numSideParameters + parameter;
}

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
