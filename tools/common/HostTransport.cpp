/*
 * Moves the scripted transport on one block at a time, converting samples to quarter notes and
 * wrapping the position back into the loop.
 */
#include "HostTransport.h"

#include <cmath>

void HostTransport::advance (int numSamples, double rate)
{
    if (! playing)
        return;

    samplePosition += numSamples;
    ppqPosition += (double) numSamples / rate * tempo / 60.0;

    if (looping && loopEnd > loopStart && ppqPosition >= loopEnd)
        ppqPosition = loopStart + std::fmod (ppqPosition - loopStart, loopEnd - loopStart);
}
