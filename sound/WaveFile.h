#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

namespace pechi::sound {

// The sound a RIFF WAVE file holds, as its format chunk tells and the bytes present in
// its data chunk bear out.
struct WaveSound {
    int Channels;
    int Rate; // frames a second
    int Bits; // of each sample
    std::size_t Frames;
    double Seconds() const { return static_cast<double>(Frames) / Rate; }
};

// Why a file is not an effect the mixer may decode.
enum class WaveFault { Malformed, OddFormat };

using WaveCheck = std::variant<WaveSound, WaveFault>;

// Reads a WAV file's chunks up to its first data chunk, as the mixer's decoder reads
// them. Only PCM of 8, 16, 24 or 32 bits and 32-bit floats, in one or two channels at
// 8-96 kHz, pass: other encodings decode to many times their size.
WaveCheck ReadWave(std::span<const std::uint8_t> bytes);

} // namespace pechi::sound
