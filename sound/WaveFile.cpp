/*
 * Walks a WAV file's chunks to find how many whole frames its data holds, without decoding them.
 * The format chunk must come before the data, and other chunks are skipped. The two byte helpers
 * check no bounds, so ReadWave() tests the sizes before it calls them.
 */
#include "WaveFile.h"

#include "SynthSettings.h"

#include <algorithm>
#include <cstring>

namespace pechi::sound {
namespace {

std::uint32_t Little(std::span<const std::uint8_t> bytes, std::size_t at, int size)
{
    // Starts at the highest byte: 44 AC 00 00 in hex becomes AC44, which is 44100.
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + i];
    return value;
}

bool Named(std::span<const std::uint8_t> bytes, std::size_t at, const char* name)
{
    return std::memcmp(bytes.data() + at, name, 4) == 0;
}

// 16-bit stereo: four bytes a frame.
constexpr std::uint32_t FrameBytes = 4;

} // namespace

double WaveSound::Seconds() const
{
    return static_cast<double>(Frames) / synth::SampleRate;
}

WaveCheck ReadWave(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 12 || !Named(bytes, 0, "RIFF") || !Named(bytes, 8, "WAVE"))
        return WaveFault::Malformed;
    bool formatRead = false;
    std::uint64_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = Little(bytes, at + 4, 4);
        // The loop condition guarantees the eight header bytes, so this subtraction cannot wrap.
        const std::uint64_t body = at + 8, present = bytes.size() - body;
        if (Named(bytes, at, "fmt ") && !formatRead) {
            // The fields read below end at byte 16 of the body.
            if (length < 16 || length > present)
                return WaveFault::Malformed;
            const bool deviceFormat = Little(bytes, body, 2) == 1 && Little(bytes, body + 2, 2) == 2 &&
                                      Little(bytes, body + 4, 4) == synth::SampleRate &&
                                      Little(bytes, body + 12, 2) == FrameBytes && Little(bytes, body + 14, 2) == 16;
            if (!deviceFormat)
                return WaveFault::OddFormat;
            formatRead = true;
        } else if (Named(bytes, at, "data")) {
            if (!formatRead)
                return WaveFault::Malformed;
            // A data chunk cut short decodes to what is there.
            return WaveSound{static_cast<std::size_t>(std::min<std::uint64_t>(length, present)) / FrameBytes};
        }
        // A body of 5 bytes at 20 puts the next chunk at 26. The 64-bit offset keeps a huge length
        // from wrapping back into the file.
        at = body + length + (length & 1); // chunks start at even offsets
    }
    return WaveFault::Malformed;
}

} // namespace pechi::sound
