#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace pechi::pictures {

// One of the built-in JPEG pictures by its resource path, decoded; a null image where
// there is no such picture or it is broken. With `most`, only as much of it from its
// top-left corner as that, all of it if it is smaller. With `eighths` below 8, decoded at
// that many eighths of its size (libjpeg scales it as it decodes, for less work and
// memory than scaling it after), each side rounded up; `most` counts in those pixels.
QImage JpegPicture(const QString& resourcePath, QSize most = {}, int eighths = 8);

// Where the rows of a decoding brought to another size go (see ScaledJpegPicture).
class MadeRows {
public:
    virtual ~MadeRows() = default;
    // The size to bring a decoding of `decoded` pixels to, room made for it; an empty
    // size where there is none.
    virtual QSize Start(QSize decoded) = 0;
    // Row y of that size, red, green and blue bytes, there only for the call.
    virtual void Row(int y, const uchar* pixels) = 0;
};

// The same decoding brought to the size `rows` asks for, by the average of the pixels
// under each (see AreaScale.h), and handed to it a row at a time as libjpeg decodes them:
// the decoding is never held whole. False where there is no such picture, or it is broken,
// or `rows` had no room.
bool ScaledJpegPicture(const QString& resourcePath, QSize most, int eighths, MadeRows& rows);

}  // namespace pechi::pictures
