#pragma once

// The parts of a command-line host's run that do not depend on the
// protocol: the material to render and the report of what came out.

#include "HostOptions.h"
#include "HostTransport.h"
#include "WavFile.h"

// The WAV file of --in when one is given, else the built-in signal. Returns
// 0, or the exit status the tool ends with (1 for a file it cannot read, 2
// for an unknown signal) after saying why on stderr, prefixed by the tool's name.
int loadHostInput (const char* tool, const HostOptions& options, AudioData& input);

// The transport of --play, --tempo and --loop, as the host reports it.
void applyTransportOptions (const HostOptions& options, HostTransport& transport);

// Levels of input and output, and the speed of the render, on stdout.
void printRenderReport (const HostOptions& options, const AudioData& input, const AudioData& output,
                        double elapsedSeconds);
