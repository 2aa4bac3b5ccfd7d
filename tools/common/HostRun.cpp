#include "HostRun.h"

#include "AudioLevels.h"
#include "TestSignal.h"

#include <cstdio>

int loadHostInput (const char* tool, const std::string& path, const std::string& signal, double sampleRate,
                   double seconds, AudioData& input)
{
    std::string error;

    if (! path.empty())
    {
        if (readWavFile (path, input, error))
            return 0;

        std::fprintf (stderr, "%s: %s\n", tool, error.c_str());
        return 1;
    }

    if (makeTestSignal (signal, sampleRate, seconds, input))
        return 0;

    std::fprintf (stderr, "%s: unknown signal '%s' (known: %s)\n", tool, signal.c_str(), getTestSignalNames());
    return 2;
}

void printRenderReport (const std::string& inputPath, const std::string& signal, const AudioData& input,
                        const AudioData& output, int blockSize, double elapsedSeconds)
{
    const auto in = measureLevels (input), out = measureLevels (output);
    const int numSamples = input.getNumSamples();
    const double audioSeconds = numSamples / input.sampleRate;

    std::printf ("Input:  %s, %.2f s at %.0f Hz, %d channels: peak %.1f dBFS, RMS %.1f dBFS\n",
                 inputPath.empty() ? ("built-in signal '" + signal + "'").c_str() : inputPath.c_str(),
                 audioSeconds, input.sampleRate, input.getNumChannels(), toDecibels (in.peak), toDecibels (in.rms));
    std::printf ("Output: %d channels: peak %.1f dBFS, RMS %.1f dBFS\n", output.getNumChannels(), toDecibels (out.peak),
                 toDecibels (out.rms));
    std::printf ("Rendered %d frames in %d-sample blocks in %.3f s: %.1fx real time\n", numSamples, blockSize,
                 elapsedSeconds, elapsedSeconds > 0.0 ? audioSeconds / elapsedSeconds : 0.0);
}
