#pragma once

#include "Loudness.h"

#include <cstdint>
#include <vector>

namespace pechi::render {

// A Standard MIDI File played to its end through the game's synthesiser, with the game's
// soundfont, rate, music level, reverb and chorus: the left and right channels, unclipped.
loudness::Channels Tune(const std::vector<std::uint8_t>& midi);

} // namespace pechi::render
