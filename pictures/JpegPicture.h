#pragma once

#include <QImage>
#include <QString>

namespace pechi::pictures {

// One of the built-in JPEG pictures by its resource path, decoded; a null image where
// there is no such picture or it is broken. With `most`, only as much of it from its
// top-left corner as that, all of it if it is smaller. With `eighths` below 8, decoded at
// that many eighths of its size (libjpeg scales it as it decodes, for less work and
// memory than scaling it after), each side rounded up; `most` counts in those pixels.
QImage JpegPicture(const QString& resourcePath, QSize most = {}, int eighths = 8);

}  // namespace pechi::pictures
