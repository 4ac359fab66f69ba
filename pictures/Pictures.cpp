#include "Pictures.h"

#include <QDirIterator>
#include <QGuiApplication>

namespace pechi::pictures {

QPixmap Picture(const QString& name) {
    // Any screen denser than 1 gets the 2x rendering: Qt scales it down more cleanly
    // than it would scale the 1x one up.
    const bool dense = qGuiApp && qGuiApp->devicePixelRatio() > 1.0;
    QPixmap pixmap(QStringLiteral(":/pictures/%1%2.jpg").arg(name, dense ? QStringLiteral("@2x") : QString()));
    if (dense)
        pixmap.setDevicePixelRatio(2.0);
    return pixmap;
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
