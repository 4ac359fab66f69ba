#pragma once

#include "SoundFileFixtures.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

// The sound tests' files made as the build makes the game's: tunes from score text with
// their own soundfonts, effects from synthesis; the rest are in SoundFileFixtures.h.
namespace pechi::soundtest {

// A Standard MIDI File made from score text.
std::vector<std::uint8_t> Tune(std::string_view score);

// A tune written with its own soundfont beside it, the system's cut to what it plays, as
// the build writes the game's.
void WriteTune(const std::filesystem::path& path, const std::vector<std::uint8_t>& tune);

// The system's soundfont, which the game's are cut from.
std::filesystem::path SystemSoundFont();

// A WAV of a steady sine tone, written as the game's effects are.
std::vector<std::uint8_t> ToneWav(double seconds, double hz, double level);

} // namespace pechi::soundtest
