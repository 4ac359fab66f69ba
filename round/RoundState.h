#pragma once

#include "Holes.h"

#include <cstdint>

namespace pechi {

// Where the game's round stands, kept for the whole run of the program across each opening
// and closing of the play screen: choosing a level sets the time left, the rules count it
// down, and the holes and the hit count are as the last round left them.
// Every figure of the rules (these, a hole's state, a level's time, the clear's 30) is a
// signed 16-bit integer, as the game has always counted. None comes near the limit: a
// round stops at 30 hits, and the clock counts down from a level's time to -1.
struct RoundState {
    HoleStates HoleState{};
    std::int16_t HitCount = 0;
    // Seconds still to show on the play screen's clock.
    std::int16_t TimeLeft = 0;
};

} // namespace pechi
