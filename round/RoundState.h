#pragma once

#include "Holes.h"

#include <cstdint>

namespace pechi {

// Where the game's round stands, kept for the whole run of the program across each opening
// and closing of the play screen: choosing a level sets the time left, the rules count it
// down, and the holes and the hit count are as the last round left them.
struct RoundState {
    HoleStates HoleState{};
    std::int16_t HitCount = 0;
    // Seconds still to show on the play screen's clock.
    std::int16_t TimeLeft = 0;
};

} // namespace pechi
