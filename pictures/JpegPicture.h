#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace pechi::pictures {

// One of the built-in JPEG pictures by its resource path, decoded; a null image where
// there is no such picture or it is broken. With `most`, only as much of it from its
// top-left corner as that, all of it if it is smaller. With `eighths` below 8, decoded at
// that many eighths of its size (libjpeg scales it as it decodes, for less work and
// memory than scaling it after), each side rounded up; `most` counts in those pixels.
QImage JpegPicture(const QString& resourcePath, QSize most = {}, int eighths = 8);

// The same decoding brought to the size `sizeFor` gives for the size decoded, by the
// average of the pixels under each (see AreaScale.h), in three bytes to the pixel: a row
// at a time as libjpeg gives them, so that the decoding is never held whole.
QImage ScaledJpegPicture(const QString& resourcePath, QSize most, int eighths,
                         const std::function<QSize(QSize decoded)>& sizeFor);

}  // namespace pechi::pictures
