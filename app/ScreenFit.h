#pragma once

#include <QSize>
#include <QtGlobal>

// Scales the whole game down, the way a desktop's scaling would, where its largest window
// would not show whole on an X11 screen at the scale the user chose (a small screen at
// 150 %, or one with a panel). Qt reads its scale when QApplication is made: call this
// before. Gives the scale the screens are to draw their layout at, below 1 only where
// the screen is too small for the game at one screen pixel to a pixel. On Wayland, and
// where the game fits, it changes nothing and gives 1.
qreal FitGameToScreen(QSize largestWindow);
