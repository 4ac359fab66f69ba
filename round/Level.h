#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pechi {

// One row of the level table: a menu button chooses it, the play screen plays it.
// The name is both what the play screen shows and the level's identity.
struct Level {
    std::string_view Name;
    int MoleIntervalMs;
    std::int16_t TimeLimit;
    std::string_view IntroMessage;
};

inline constexpr std::array<Level, 3> Levels{{
    {"かんたん", 1000, 100, "せいげんじかんは１００びょう、３０ひきたたけばクリア！"},
    {"ふつう", 700, 50, "せいげんじかんは５０びょう、３０ひきたたけばクリア！"},
    {"たいへん", 500, 30, "せいげんじかんは３０びょう、３０ひきたたけばクリア！"},
}};

inline constexpr const Level& Kantan = Levels[0];
inline constexpr const Level& Futuu = Levels[1];
inline constexpr const Level& Taihen = Levels[2];

} // namespace pechi
