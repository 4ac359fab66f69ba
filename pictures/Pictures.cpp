#include "Pictures.h"

#include "JpegPicture.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QImageReader>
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

QPixmap Rendering(const QString& name, qreal ratio, QSize shown = {}) {
    const QString suffix = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
    const QSize most = shown.isValid() ? (QSizeF(shown) * ratio).toSize() : QSize();
    QPixmap pixmap = QPixmap::fromImage(JpegPicture(QStringLiteral(":/pictures/%1%2.jpg").arg(name, suffix), most));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// A rendering smoothed down, once, to the picture's size in a layout drawn at another
// scale: as the layout's own pieces are, so that it fills the box laid out for it.
QPixmap ScaledDown(const QPixmap& rendering, qreal screenRatio, qreal layoutScale) {
    const QSize size = Scaled(QRect(QPoint(), rendering.deviceIndependentSize().toSize()), layoutScale).size();
    QPixmap pixmap = rendering.scaled((QSizeF(size) * screenRatio).toSize(), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(screenRatio);
    return pixmap;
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
    // The rendering for the device pixels the scaled picture covers, or the next larger.
    const QPixmap rendering = Rendering(name, RenderedRatio(screenRatio * layoutScale), shown);
    return rendering.isNull() ? rendering : ScaledDown(rendering, screenRatio, layoutScale);
}

QIcon AppIcon(int largest) {
    QIcon icon;
    for (const int size : kIconSizes)
        if (size <= largest)
            icon.addPixmap(IconPicture(size));
    return icon;
}

}  // namespace pechi::pictures
