#pragma once

#include "WavFile.h"

// Peak and RMS of all channels together, as linear gains.
struct AudioLevels
{
    double peak = 0.0, rms = 0.0;
};

AudioLevels measureLevels (const AudioData& audio);

// A gain in dBFS; minus infinity for silence.
double toDecibels (double gain);
