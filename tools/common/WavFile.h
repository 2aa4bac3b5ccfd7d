#pragma once

#include <string>
#include <vector>

// Plain multichannel audio in memory, one vector per channel.
struct AudioData
{
    double sampleRate = 48000.0;
    std::vector<std::vector<float>> channels;

    int getNumChannels() const noexcept { return (int) channels.size(); }
    int getNumSamples() const noexcept  { return channels.empty() ? 0 : (int) channels.front().size(); }
};

// Reads a RIFF WAVE file of 16-, 24- or 32-bit integer PCM or 32-bit float
// samples. On failure returns false and says why in `error`; every length in
// the file is checked against the data actually present.
bool readWavFile (const std::string& path, AudioData& result, std::string& error);

// Writes 32-bit float WAVE. Returns false and an error text on failure.
bool writeWavFile (const std::string& path, const AudioData& audio, std::string& error);
