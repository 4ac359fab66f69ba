#pragma once

#include <QSize>

// Scales the whole game down, the way a desktop's scaling would, where its largest window
// would not show whole on an X11 screen at the scale the user chose (a small screen at
// 150 %, or one with a panel). Qt reads its scale when QApplication is made: call this
// before. On Wayland, and where the game fits, it changes nothing.
void FitGameToScreen(QSize largestWindow);
