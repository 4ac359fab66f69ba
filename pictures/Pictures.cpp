#include "Pictures.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <iterator>

namespace pechi::pictures {
namespace {

// The ratios the build renders every picture at (see CMakeLists.txt).
constexpr qreal kRenderedRatios[] = {1, 1.25, 1.5, 1.75, 2, 3};

// The rendering made for the screen's ratio, so that no line is resampled; a screen
// between two of them gets the larger, which scales down more cleanly than the smaller
// scales up.
qreal RenderedRatio(qreal screenRatio) {
    for (const qreal ratio : kRenderedRatios)
        if (ratio >= screenRatio - 0.01)
            return ratio;
    return kRenderedRatios[std::size(kRenderedRatios) - 1];
}

}  // namespace

QPixmap Picture(const QString& name, qreal screenRatio) {
    const qreal ratio = RenderedRatio(screenRatio);
    const QString suffix = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
    QPixmap pixmap(QStringLiteral(":/pictures/%1%2.jpg").arg(name, suffix));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QPixmap Picture(const QString& name) {
    return Picture(name, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QIcon AppIcon() {
    // One PNG per size, named by its size: "16.png" … "256.png".
    QIcon icon;
    QDirIterator files(QStringLiteral(":/pictures/icons"), {QStringLiteral("*.png")}, QDir::Files);
    while (files.hasNext()) {
        const QFileInfo file = files.nextFileInfo();
        const int size = file.baseName().toInt();
        icon.addFile(file.filePath(), QSize(size, size));
    }
    return icon;
}

}  // namespace pechi::pictures
