#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

namespace pechi::sound {

// The sound a RIFF WAVE file in the device's own format holds, as the bytes present in
// its data chunk bear it out.
struct WaveSound {
    std::size_t Frames;
    double Seconds() const;
};

// Why a file is not an effect the mixer may play.
enum class WaveFault { Malformed, OddFormat };

using WaveCheck = std::variant<WaveSound, WaveFault>;

// Reads a WAV file's chunks up to its first data chunk, as the mixer's decoder reads
// them; any format but the device's own (16-bit stereo PCM at the synthesiser's rate) is odd.
WaveCheck ReadWave(std::span<const std::uint8_t> bytes);

} // namespace pechi::sound
