#pragma once

#include <QImage>
#include <QString>

namespace pechi::pictures {

// One of the built-in JPEG pictures by its resource path, decoded; a null image where
// there is no such picture or it is broken. With `most`, only as much of it from its
// top-left corner as that, all of it if it is smaller.
QImage JpegPicture(const QString& resourcePath, QSize most = {});

}  // namespace pechi::pictures
