#pragma once

// Which channel of the stereo pair a setting reaches: the left, the right or
// both. The left and right values also name the two sets of side parameters.
enum class Side : int
{
    left = 0,
    right = 1,
    both = 2
};
