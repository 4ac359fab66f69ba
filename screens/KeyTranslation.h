#pragma once

#include "GameKey.h"

class QKeyEvent;

// The game's key for a key the player pressed: the arrows, and Enter on either the main
// keyboard or the keypad; the keypad's 8, 4, 6 and 2 as its arrows and its 5 as Enter,
// with NumLock on or off; everything else is Other.
pechi::GameKey GameKeyFor(const QKeyEvent& event);
