#pragma once

#include <QImage>
#include <QString>

namespace pechi::pictures {

// One of the built-in JPEG pictures by its resource path, decoded; a null image where
// there is no such picture or it is broken.
QImage JpegPicture(const QString& resourcePath);

}  // namespace pechi::pictures
