#pragma once

#include <QImage>
#include <QString>
#include <QtMath>
#include <algorithm>
#include <cstdlib>

namespace pechi::pictures {

// Every ratio of device pixels to pixels the build renders the pictures for.
constexpr qreal kRatios[] = {1, 1.25, 1.5, 1.75, 2, 3, 4.5};

// Where the resources keep a rendering of a built-in picture for a ratio.
inline QString RenderingPath(const QString& name, qreal ratio = 1) {
    return QStringLiteral(":/pictures/%1%2.jpg").arg(name, ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio));
}

inline QImage Rendering(const QString& name, qreal ratio = 1) {
    return QImage(RenderingPath(name, ratio)).convertToFormat(QImage::Format_RGB32);
}

// A picture's size in device pixels at a ratio: a part of a pixel takes a whole one.
inline QSize RenderedSize(QSize size, qreal ratio) {
    return QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
}

// The largest difference in any one colour channel.
inline int Distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace pechi::pictures
