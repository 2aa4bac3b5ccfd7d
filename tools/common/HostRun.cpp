/*
 * Loads what a host renders, either a WAV file or a built-in signal, copies the command line's
 * transport settings into a HostTransport, and prints the input and output levels with the speed
 * of the render.
 */
#include "HostRun.h"

#include "AudioLevels.h"
#include "TestSignal.h"

#include <cstdio>

int loadHostInput (const char* tool, const HostOptions& options, AudioData& input)
{
    std::string error;

    // A given --in path wins over --signal; the built-in signal is made only when no path is set.
    if (! options.inputPath.empty())
    {
        if (readWavFile (options.inputPath, input, error))
            return 0;

        std::fprintf (stderr, "%s: %s\n", tool, error.c_str());
        return 1;
    }

    if (makeTestSignal (options.signal, options.sampleRate, options.seconds, input))
        return 0;

    std::fprintf (stderr, "%s: unknown signal '%s' (known: %s)\n", tool, options.signal.c_str(), getTestSignalNames());
    return 2;
}

void applyTransportOptions (const HostOptions& options, HostTransport& transport)
{
    transport.playing = options.play;
    transport.tempo = options.tempo;
    // Looping is on only for a non-empty loop, so the default 0:0 leaves it off.
    transport.looping = options.loopEnd > options.loopStart;
    transport.loopStart = options.loopStart;
    transport.loopEnd = options.loopEnd;
}

void printRenderReport (const HostOptions& options, const AudioData& input, const AudioData& output,
                        double elapsedSeconds)
{
    const auto in = measureLevels (input), out = measureLevels (output);
    const int numSamples = input.getNumSamples();
    // The length comes from the input: 96000 samples at 48000 Hz are 2 s, and when rendered in 0.5
    // s this reports 4.0x real time.
    const double audioSeconds = numSamples / input.sampleRate;

    std::printf ("Input:  %s, %.2f s at %.0f Hz, %d channels: peak %.1f dBFS, RMS %.1f dBFS\n",
                 options.inputPath.empty() ? ("built-in signal '" + options.signal + "'").c_str() : options.inputPath.c_str(),
                 audioSeconds, input.sampleRate, input.getNumChannels(), toDecibels (in.peak), toDecibels (in.rms));
    std::printf ("Output: %d channels: peak %.1f dBFS, RMS %.1f dBFS\n", output.getNumChannels(), toDecibels (out.peak),
                 toDecibels (out.rms));
    std::printf ("Rendered %d frames in %d-sample blocks in %.3f s: %.1fx real time\n", numSamples, options.blockSize,
                 elapsedSeconds, elapsedSeconds > 0.0 ? audioSeconds / elapsedSeconds : 0.0);
}
