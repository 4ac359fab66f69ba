#pragma once

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>

namespace pechi::pictures {

// Where the resources keep a rendering of a built-in picture, 1x or 2x.
inline QString RenderingPath(const QString& name, int scale = 1) {
    return QStringLiteral(":/pictures/%1%2.jpg").arg(name, scale == 2 ? QStringLiteral("@2x") : QString());
}

inline QImage Rendering(const QString& name, int scale = 1) {
    return QImage(RenderingPath(name, scale)).convertToFormat(QImage::Format_RGB32);
}

// The largest difference in any one colour channel.
inline int Distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace pechi::pictures
