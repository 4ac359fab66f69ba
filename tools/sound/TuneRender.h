#pragma once

#include "FluidHandles.h"
#include "Loudness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pechi::render {

// The settings of the game's synthesiser, with the tune's time kept by the samples written.
Settings GameSettings();

// A Standard MIDI File played to its end through the game's synthesiser with the given
// soundfont, at the game's rate, music level, reverb and chorus: the left and right
// channels, unclipped.
loudness::Channels Tune(const std::vector<std::uint8_t>& midi, const std::string& soundFont);

} // namespace pechi::render
