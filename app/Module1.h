#pragma once

#include <cstdint>

// What the screens share for the whole run of the program.
namespace Module1 {

// Seconds still to show on the play screen's clock: set when a level is chosen,
// counted down by the round.
inline std::int16_t TimeLeft = 0;

} // namespace Module1
