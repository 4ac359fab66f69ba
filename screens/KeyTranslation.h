#pragma once

#include "GameKey.h"

class QKeyEvent;

// The game's key for a key the player pressed: the arrows, and Enter on either the main
// keyboard or the keypad; everything else is Other.
pechi::GameKey GameKeyFor(const QKeyEvent& event);
