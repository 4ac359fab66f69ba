#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace pechi::pictures {

// A built-in picture by its name, rendered for a screen with the given number of device
// pixels to the pixel, or for the application's screen.
QPixmap Picture(const QString& name, qreal screenRatio);
QPixmap Picture(const QString& name);

// The game's icon at every size the desktop may ask for.
QIcon AppIcon();

}  // namespace pechi::pictures
