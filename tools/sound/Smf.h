#pragma once

#include "Score.h"

#include <cstdint>
#include <vector>

namespace pechi::score {

// The song as a format 1 Standard MIDI File: a conductor track with the title, meter
// and tempi, then one track per voice with its instrument, mix settings and notes.
std::vector<std::uint8_t> WriteSmf(const Song& song);

} // namespace pechi::score
