#pragma once

namespace pechi {

// The keys the game plays with, by what they are for: the arrow that points to a hole, Enter
// for the centre one; every other key is Other, which strikes nothing.
enum class GameKey { Up, Left, Enter, Right, Down, Other };

} // namespace pechi
