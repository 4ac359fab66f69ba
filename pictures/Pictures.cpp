#include "Pictures.h"

#include <QGuiApplication>

namespace pechi::pictures {

QPixmap Picture(const QString& name) {
    // The 2x rendering is also the sharper choice between 1x and 2x: Qt scales it down.
    const bool dense = qGuiApp && qGuiApp->devicePixelRatio() > 1.0;
    QPixmap pixmap(QStringLiteral(":/pictures/%1%2.jpg").arg(name, dense ? QStringLiteral("@2x") : QString()));
    if (dense)
        pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/pictures/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace pechi::pictures
