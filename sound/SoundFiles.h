#pragma once

#include "MidiFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pechi::sound {

// The game's sound files as the synthesiser and the mixer may take them. Both return
// nullopt, with the reason in the sound log (told once for each file and reason), for
// anything that is not a plain file, cannot be read, is not what its name says or asks
// more of the synthesiser or the memory than any sound of the game's needs; neither
// ever throws. A file is read only up to one byte past its limit, whatever its size
// claims to be, so no file costs more than its limit to read and check.

// A tune: a whole Standard MIDI File of at most 4 MiB, with at most 64 tracks, 100,000
// events, and 256 events within any 50 ms of playing time. (The game's own tunes have
// 7 tracks, 5,400 events and 45 events within 50 ms at the most.)
inline constexpr std::size_t LargestTune = 4 << 20;
inline constexpr TuneLimits TuneLimit{64, 100'000, 256, 0.05};

std::optional<std::vector<std::uint8_t>> ReadTune(const std::string& path);

// An effect: a RIFF WAVE file of at most 4 MiB in the device's own format, 16-bit stereo
// PCM at 44.1 kHz, as the game's effects are built, lasting at most 5 s: at most 882 KB
// in the mixer, which plays the samples as they are. (The game's own effects last 1.7 s at
// the most.) Only WAV files are effects: the mixer would otherwise hand other files to
// its music decoders and synthesise a whole tune into memory before playing it.
inline constexpr std::size_t LargestEffect = 4 << 20;
inline constexpr double LongestEffectSeconds = 5;

std::optional<std::vector<std::uint8_t>> ReadEffect(const std::string& path);

} // namespace pechi::sound
