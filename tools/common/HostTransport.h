#pragma once

// A host's transport, scripted block by block, as the hosts here report it
// to a plug-in (through the VST2 time information, or the AudioUnit host
// callbacks).
struct HostTransport
{
    bool available = true;      // false: the host gives the plug-in no time information
    bool playing = false;
    bool recording = false;
    bool looping = false;
    double tempo = 120.0;
    double ppqPosition = 0.0;   // position of the next block, in quarter notes
    double samplePosition = 0.0;
    double loopStart = 0.0, loopEnd = 0.0;   // quarter notes
    int timeSigNumerator = 4, timeSigDenominator = 4;

    // Moves the position on by one block when playing, wrapping inside the
    // loop when looping.
    void advance (int numSamples, double sampleRate);
};
