#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pechi::sound {

// The game's sound files as the synthesiser and the mixer may take them. Both return
// nullopt, with the reason in the sound log, for anything that is not a plain file, cannot
// be read, or is not what its name says; neither ever throws.

// The bytes of a tune: a whole Standard MIDI File of at most 4 MiB.
std::optional<std::vector<std::uint8_t>> ReadTune(const std::string& path);

// The bytes of an effect: a RIFF WAVE file of at most 16 MiB. Only WAV files are effects:
// the mixer would otherwise hand other files to its music decoders and synthesise a whole
// tune into memory before playing it.
std::optional<std::vector<std::uint8_t>> ReadEffect(const std::string& path);

} // namespace pechi::sound
