#include "Pictures.h"

#include "JpegPicture.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace pechi::pictures {
namespace {

// The ratios the build renders every picture at, and the sizes of the icon (see
// CMakeLists.txt). 4.5 is for the sizable screens made full screen on a 3840 × 2160
// screen, which need up to 4.36 device pixels to a layout pixel at any desktop scale.
constexpr qreal kRenderedRatios[] = {1, 1.25, 1.5, 1.75, 2, 3, 4.5};
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The rendering made for the screen's ratio, so that no line is resampled; a screen
// between two of them gets the larger, which scales down more cleanly than the smaller
// scales up.
qreal RenderedRatio(qreal screenRatio) {
    for (const qreal ratio : kRenderedRatios)
        if (ratio >= screenRatio - 0.01)
            return ratio;
    return kRenderedRatios[std::size(kRenderedRatios) - 1];
}

QString RenderingPath(const QString& name, qreal ratio) {
    const QString suffix = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
    return QStringLiteral(":/pictures/%1%2.jpg").arg(name, suffix);
}

QPixmap Rendering(const QString& name, qreal ratio, QSize shown = {}) {
    const QSize most = shown.isValid() ? (QSizeF(shown) * ratio).toSize() : QSize();
    QPixmap pixmap = QPixmap::fromImage(JpegPicture(RenderingPath(name, ratio), most));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// A picture's size in the layout, from a decoding of it at a ratio: a part of a pixel at
// its edge is the rendering's, not the picture's.
QSize OwnSize(QSize decoded, qreal ratio) {
    return QSize(int(decoded.width() / ratio + 1e-6), int(decoded.height() / ratio + 1e-6));
}

// A picture for a layout drawn at another scale: the rendering for the device pixels it
// covers there, or the next larger, decoded at the fewest eighths of it that still cover
// them, and averaged, once and as it is decoded, to the picture's size at that scale, as
// the layout's own pieces are, so that it fills the box laid out for it.
QPixmap AtScale(const QString& name, QSize shown, qreal screenRatio, qreal layoutScale) {
    const qreal needed = screenRatio * layoutScale;
    const qreal ratio = RenderedRatio(needed);
    const int eighths = std::clamp(int(std::ceil(8 * needed / ratio - 1e-6)), 1, 8);
    const qreal decodedRatio = ratio * eighths / 8;
    const QSize most = shown.isValid() ? QSize(qCeil(shown.width() * decodedRatio), qCeil(shown.height() * decodedRatio))
                                       : QSize();
    // Kept in three bytes to the pixel, not four: a play screen full screen on a 1920 × 1080
    // screen holds 5 MB of pictures so, which Qt draws as fast and to the same pixels.
    QImage picture = ScaledJpegPicture(RenderingPath(name, ratio), most, eighths, [&](QSize decoded) {
        const QSize size = Scaled(QRect(QPoint(), OwnSize(decoded, decodedRatio)), layoutScale).size();
        return (QSizeF(size) * screenRatio).toSize();
    });
    if (picture.isNull())
        return {};
    picture.setDevicePixelRatio(screenRatio);
    return QPixmap::fromImage(std::move(picture), Qt::NoFormatConversion);
}

// The icon's PNG of a size, read as the PNG it is. Otherwise Qt first asks every image
// plugin whether it reads the file (even one named as PNG, or given to QIcon by name),
// which loads each of them and Qt SVG with them.
QPixmap IconPicture(int size) {
    QImageReader reader(QStringLiteral(":/pictures/icons/%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

QPixmap Picture(const QString& name, qreal screenRatio) {
    return Rendering(name, RenderedRatio(screenRatio));
}

QPixmap Picture(const QString& name) {
    return Picture(name, QSize());
}

QPixmap Picture(const QString& name, QSize shown) {
    return Picture(name, shown, LayoutScale());
}

QPixmap Picture(const QString& name, QSize shown, qreal layoutScale) {
    const qreal screenRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    if (layoutScale == 1)
        return Rendering(name, RenderedRatio(screenRatio), shown);
    return AtScale(name, shown, screenRatio, layoutScale);
}

QIcon AppIcon(int largest) {
    QIcon icon;
    for (const int size : kIconSizes)
        if (size <= largest)
            icon.addPixmap(IconPicture(size));
    return icon;
}

}  // namespace pechi::pictures
