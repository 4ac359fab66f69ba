#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace pechi::pictures {

// A built-in picture by its name; a high-density screen gets the 2x rendering.
QPixmap Picture(const QString& name);

// The game's icon at every size the desktop may ask for.
QIcon AppIcon();

}  // namespace pechi::pictures
