#pragma once

#include "WavFile.h"

#include <string>

// Built-in stereo test signals for rendering without an input file. Returns
// false for an unknown name.
bool makeTestSignal (const std::string& name, double sampleRate, double seconds, AudioData& result);

// The names makeTestSignal knows, for the usage text.
const char* getTestSignalNames();
