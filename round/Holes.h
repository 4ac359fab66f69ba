#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pechi {

inline constexpr int HoleCount = 5; // 0 top, 1 left, 2 centre, 3 right, 4 bottom

// What a hole holds. Only a mole that is fully up can be hit.
enum HoleStateValue : std::int16_t { HoleEmpty = 0, HolePeek = 1, HoleUp = 2 };

using HoleStates = std::array<std::int16_t, HoleCount>;

// The four pictures a hole can show, by picture holder index.
enum HolePicture : int { HoleEmptyPicture = 0, HolePeekPicture = 1, HoleUpPicture = 2, HitPicture = 3 };

// Virtual-key codes of the keys the game listens to.
namespace Key {
inline constexpr int Enter = 13;
inline constexpr int Space = 32;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
} // namespace Key

// The hole a key strikes: each hole has the arrow that points to it, the centre has Enter.
inline constexpr std::array<int, HoleCount> HoleKeys{Key::Up, Key::Left, Key::Enter, Key::Right, Key::Down};

constexpr std::optional<int> HoleForKey(int keyCode)
{
    for (int hole = 0; hole < HoleCount; ++hole)
        if (HoleKeys[hole] == keyCode)
            return hole;
    return std::nullopt;
}

} // namespace pechi
