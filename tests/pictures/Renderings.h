#pragma once

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>

namespace pechi::pictures {

// One rendering of a built-in picture as stored in the resources, 1x or 2x.
inline QImage Rendering(const QString& name, int scale = 1) {
    return QImage(QStringLiteral(":/pictures/%1%2.jpg")
                      .arg(name, scale == 2 ? QStringLiteral("@2x") : QString()))
        .convertToFormat(QImage::Format_RGB32);
}

// The largest difference in any one colour channel.
inline int Distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace pechi::pictures
