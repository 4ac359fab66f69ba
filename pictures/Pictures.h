#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QString>

#include <vector>

namespace pechi::pictures {

// A built-in picture by its name, rendered for a screen with the given number of device
// pixels to the pixel, at its own size.
QPixmap Picture(const QString& name, qreal screenRatio);
// A built-in picture for the application's screen, at the size the screens draw their
// layout at (see Twips.h).
QPixmap Picture(const QString& name);
// As much of it from its top-left corner as a box of that full layout size shows: a
// picture larger than its box is never decoded beyond it.
QPixmap Picture(const QString& name, QSize shown);
// The same for a layout drawn at a scale of its own: a window made larger than its layout.
QPixmap Picture(const QString& name, QSize shown, qreal layoutScale);

// A part of a picture, at its place from the picture's top-left corner.
struct PicturePart {
    QPointF at;
    QPixmap pixmap;
};
// That picture but for what controls laid over it cover with pictures of their own
// (`covered`: their places in the layout at its own size, from the picture's corner): in
// parts around them, so that none of it is held that is never seen.
std::vector<PicturePart> PictureAround(const QString& name, QSize shown, qreal layoutScale,
                                       const std::vector<QRect>& covered);

// A picture with a see-through field (the pointer's), for a layout drawn at a scale: the
// rendering made for the device pixels it covers on the application's screen there, or the
// next larger brought down to them, with the screen's ratio of device pixels to pixels.
QPixmap PointerPicture(const QString& name, qreal layoutScale);

// The game's icon at every size the build renders for the desktop, up to largest pixels.
QIcon AppIcon(int largest = 256);

}  // namespace pechi::pictures
