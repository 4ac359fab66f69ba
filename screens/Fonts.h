#pragma once

#include <QFont>

// The two Japanese gothic faces the screens are laid out in, drawn in the free fonts
// that this system has.
inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString Gothic = QStringLiteral("ＭＳ ゴシック");

// Finds the fonts that this system has for the two faces, and sets the proportional one
// for the text that the screens give no face (the message boxes).
void UseGameFonts();

// A face at a size of the layout, drawn at the game's scale.
QFont GameFont(const QString& family, double pointSize, bool bold, bool italic = false);
