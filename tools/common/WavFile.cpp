/*
 * Converts between RIFF WAVE bytes and AudioData. Reading loads the whole file, walks its chunks
 * to collect the format fields and the data chunk, checks the format, then decodes each
 * interleaved sample to a float. Writing builds a 44-byte header and 32-bit float samples in one
 * string and writes it out at once. Every multi-byte value goes through the little-endian helpers,
 * so results do not depend on the machine's byte order.
 */
#include "WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
std::uint32_t readLE32 (const unsigned char* p) noexcept
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
}

std::uint16_t readLE16 (const unsigned char* p) noexcept
{
    return (std::uint16_t) (p[0] | (p[1] << 8));
}

void appendLE32 (std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((char) ((v >> (8 * i)) & 0xff));
}

void appendLE16 (std::string& out, std::uint16_t v)
{
    out.push_back ((char) (v & 0xff));
    out.push_back ((char) (v >> 8));
}

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xfffe;
} // namespace

bool readWavFile (const std::string& path, AudioData& result, std::string& error)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
    {
        error = "cannot open " + path;
        return false;
    }

    const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

    // Only the 12-byte header is checked; its RIFF size field is ignored, and chunks are walked to
    // the end of the bytes actually read.
    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
    {
        error = path + " is not a RIFF WAVE file";
        return false;
    }

    std::uint16_t format = 0, numChannels = 0, bitsPerSample = 0;
    std::uint32_t sampleRate = 0;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;

    std::size_t pos = 12;
    // A chunk that appears twice replaces what the earlier one set, so the last fmt and data
    // chunks win.
    while (pos + 8 <= bytes.size())
    {
        const unsigned char* chunk = bytes.data() + pos;
        const std::size_t size = readLE32 (chunk + 4);
        const std::size_t available = bytes.size() - (pos + 8);
        const std::size_t bodySize = size < available ? size : available;   // a truncated last chunk is read as far as it goes

        if (std::memcmp (chunk, "fmt ", 4) == 0)
        {
            // 16 bytes cover every field read below, the last being bitsPerSample at body offset
            // 14.
            if (bodySize < 16)
            {
                error = path + ": format chunk too short";
                return false;
            }

            format = readLE16 (chunk + 8);
            numChannels = readLE16 (chunk + 10);
            sampleRate = readLE32 (chunk + 12);
            bitsPerSample = readLE16 (chunk + 22);

            if (format == formatExtensible && bodySize >= 26)
                format = readLE16 (chunk + 8 + 24);   // first two bytes of the sub-format GUID
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            data = chunk + 8;
            dataSize = bodySize;
        }

        // An odd-sized body is followed by a pad byte, so a 3-byte body moves pos on by 12.
        // Because the body is clamped, pos ends at most one pad byte past the end, and the loop
        // stops.
        pos += 8 + bodySize + (bodySize & 1);
    }

    const bool supported = (format == formatPcm && (bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32))
                        || (format == formatFloat && bitsPerSample == 32);

    // The format is checked before the data chunk, so a file without a fmt chunk reports an
    // unsupported format.
    if (! supported || numChannels == 0 || sampleRate == 0)
    {
        error = path + ": unsupported sample format (16/24/32-bit PCM or 32-bit float expected)";
        return false;
    }

    if (data == nullptr)
    {
        error = path + ": no data chunk";
        return false;
    }

    const std::size_t bytesPerSample = bitsPerSample / 8u;
    const std::size_t frameSize = bytesPerSample * numChannels;
    // Trailing bytes short of a whole frame are dropped: 1000 data bytes of stereo 24-bit audio
    // (6-byte frames) give 166 frames.
    const std::size_t numFrames = dataSize / frameSize;

    result.sampleRate = sampleRate;
    result.channels.assign (numChannels, std::vector<float> (numFrames));

    for (std::size_t frame = 0; frame < numFrames; ++frame)
    {
        for (std::size_t c = 0; c < numChannels; ++c)
        {
            const unsigned char* p = data + frame * frameSize + c * bytesPerSample;
            float value;

            if (format == formatFloat)
            {
                const std::uint32_t bits = readLE32 (p);
                std::memcpy (&value, &bits, sizeof value);
            }
            else if (bitsPerSample == 16)
            {
                value = (float) (std::int16_t) readLE16 (p) / 32768.0f;
            }
            else if (bitsPerSample == 24)
            {
                // The three bytes go into the top of a 32-bit word, and the signed shift by 8
                // carries the sign down: bytes 00 00 80 give -8388608, that is -1.0.
                const std::int32_t s = (std::int32_t) (((std::uint32_t) p[0] << 8) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 24)) >> 8;
                value = (float) s / 8388608.0f;
            }
            else
            {
                value = (float) ((double) (std::int32_t) readLE32 (p) / 2147483648.0);
            }

            result.channels[c][frame] = value;
        }
    }

    return true;
}

bool writeWavFile (const std::string& path, const AudioData& audio, std::string& error)
{
    const std::uint32_t numChannels = (std::uint32_t) audio.getNumChannels();
    const std::uint32_t numFrames = (std::uint32_t) audio.getNumSamples();
    // The first channel's length sets numFrames, so every channel must hold at least that many
    // samples. Stereo with 48000 frames gives 384000 data bytes and a RIFF size of 384036.
    const std::uint32_t dataSize = numFrames * numChannels * 4u;

    std::string out;
    out.reserve (44 + dataSize);
    out += "RIFF";
    appendLE32 (out, 36 + dataSize);
    out += "WAVEfmt ";
    appendLE32 (out, 16);
    appendLE16 (out, formatFloat);
    appendLE16 (out, (std::uint16_t) numChannels);
    // The rate is truncated to whole hertz. Byte rate and block align follow from 4-byte samples:
    // 384000 and 8 for stereo at 48000 Hz.
    appendLE32 (out, (std::uint32_t) audio.sampleRate);
    appendLE32 (out, (std::uint32_t) audio.sampleRate * numChannels * 4u);
    appendLE16 (out, (std::uint16_t) (numChannels * 4u));
    appendLE16 (out, 32);
    out += "data";
    appendLE32 (out, dataSize);

    for (std::uint32_t frame = 0; frame < numFrames; ++frame)
    {
        for (std::uint32_t c = 0; c < numChannels; ++c)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &audio.channels[c][frame], sizeof bits);
            appendLE32 (out, bits);
        }
    }

    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (out.data(), (std::streamsize) out.size());

    // The stream's state after the write reflects both a failed open and a failed write.
    if (! file)
    {
        error = "cannot write " + path;
        return false;
    }

    return true;
}
