#pragma once

#include "GameKey.h"

#include <array>
#include <cstdint>
#include <optional>

namespace pechi {

inline constexpr int HoleCount = 5; // 0 top, 1 left, 2 centre, 3 right, 4 bottom

// What a hole holds. Only a mole that is fully up can be hit.
enum HoleStateValue : std::int16_t { HoleEmpty = 0, HolePeek = 1, HoleUp = 2 };

using HoleStates = std::array<std::int16_t, HoleCount>;

// The four pictures a hole can show.
enum HolePicture : int { HoleEmptyPicture = 0, HolePeekPicture = 1, HoleUpPicture = 2, HitPicture = 3 };
inline constexpr int HolePictureCount = 4;

// The hole a key strikes: each hole has the arrow that points to it, the centre has Enter.
inline constexpr std::array<GameKey, HoleCount> HoleKeys{GameKey::Up, GameKey::Left, GameKey::Enter, GameKey::Right,
                                                         GameKey::Down};

constexpr std::optional<int> HoleForKey(GameKey key)
{
    for (int hole = 0; hole < HoleCount; ++hole)
        if (HoleKeys[hole] == key)
            return hole;
    return std::nullopt;
}

} // namespace pechi
