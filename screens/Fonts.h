#pragma once

#include <QFont>

// The two Japanese gothic faces the screens are laid out in, each drawn in a free font
// that this system has.
enum class Face { Proportional, Fixed };

// Finds the fonts that this system has for the two faces, and sets the proportional one
// for the text that the screens give no face (the message boxes).
void UseGameFonts();

// A face at a size of the layout, drawn at the game's scale.
QFont GameFont(Face face, double pointSize, bool bold, bool italic = false);
