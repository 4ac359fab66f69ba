// Writes one PNG with every built-in picture, labelled with its name and size, and the
// icon at each of its sizes, followed by the play field and the menu put together as
// the screens place them, so that the artwork can be reviewed at a glance:
//
//   pechi_contact_sheet OUTPUT.png
//
// Run it with QT_SCALE_FACTOR=1.5 (or any ratio the build renders for) to review the
// renderings for high-density screens.
#include "Pictures.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using pechi::pictures::Picture;

constexpr int kSheetWidth = 1180;
constexpr int kGap = 16;
constexpr int kLabelHeight = 34;  // two lines: the name, then the size
constexpr int kMinTileWidth = 150;

struct Tile {
    QString label;
    QSize size;
    std::function<void(QPainter&)> paint;
};

// Every picture in the resources by its 1x file (the others are Name@<ratio>x), smallest first so that the rows fill.
QStringList PictureNames() {
    QList<std::pair<int, QString>> found;
    QDirIterator files(QStringLiteral(":/pictures"), {QStringLiteral("*.jpg")}, QDir::Files);
    while (files.hasNext()) {
        const QFileInfo file = files.nextFileInfo();
        if (file.completeBaseName().contains(u'@'))
            continue;
        const QSize size = QImageReader(file.filePath()).size();
        found.emplaceBack(size.width() * size.height(), file.completeBaseName());
    }
    std::sort(found.begin(), found.end());
    QStringList names;
    for (const auto& [area, name] : found)
        names << name;
    return names;
}

// Geometry of the screens in twips, 15 to a pixel.
QPoint Px(int x, int y) { return QPoint(x / 15, y / 15); }

// A background as a screen shows it: from the top-left corner, cut to the area.
void PaintBackground(QPainter& painter, const char* name, QSize area) {
    painter.setClipRect(QRect(QPoint(0, 0), area));
    painter.drawPixmap(0, 0, Picture(QString::fromLatin1(name)));
}

// The play field: the grass with the five holes, each showing another picture.
void PaintPlayField(QPainter& painter) {
    PaintBackground(painter, "GrassPicture", QSize(6855, 7215) / 15);
    const QPoint holes[] = {Px(2520, 120), Px(120, 2760), Px(2400, 2040), Px(4560, 2640), Px(2400, 4200)};
    const char* shown[] = {"HoleUpPicture", "HolePeekPicture", "HitPicture", "HoleEmptyPicture", "HoleUpPicture"};
    for (int i = 0; i < 5; ++i)
        painter.drawPixmap(holes[i], Picture(QString::fromLatin1(shown[i])));
}

// The menu: background, logo and the five buttons, each picture centred on its
// 3015 x 735 button and cut at top and bottom.
void PaintMenu(QPainter& painter) {
    PaintBackground(painter, "MenuBackPicture", QSize(6705, 7455) / 15);
    painter.drawPixmap(Px(1320, 120), Picture(QStringLiteral("LogoPicture")));
    const struct {
        const char* picture;
        QPoint at;
    } buttons[] = {{"KantanButtonPicture", Px(840, 1800)}, {"FutuuButtonPicture", Px(3120, 2640)},
                   {"TaihenButtonPicture", Px(840, 3480)}, {"AsobikataButtonPicture", Px(3120, 4320)},
                   {"OwariButtonPicture", Px(840, 5160)}};
    const QSize button(3015 / 15, 735 / 15);
    for (const auto& entry : buttons) {
        const QPixmap picture = Picture(QString::fromLatin1(entry.picture));
        const QSize size = picture.deviceIndependentSize().toSize();
        painter.save();
        painter.setClipRect(QRect(entry.at, button), Qt::IntersectClip);
        painter.drawPixmap(entry.at + QPoint((button.width() - size.width()) / 2,
                                             (button.height() - size.height()) / 2),
                           picture);
        painter.restore();
    }
}

std::vector<Tile> Tiles() {
    std::vector<Tile> tiles;
    for (const QString& name : PictureNames()) {
        const QPixmap picture = Picture(name);
        const QSize size = picture.deviceIndependentSize().toSize();
        tiles.push_back({QStringLiteral("%1\n%2 × %3").arg(name).arg(size.width()).arg(size.height()), size,
                         [picture](QPainter& painter) { painter.drawPixmap(0, 0, picture); }});
    }
    const QList<QSize> iconSizes = pechi::pictures::AppIcon().availableSizes();
    int iconsWidth = 0;
    for (const QSize& size : iconSizes)
        iconsWidth += size.width() + kGap / 2;
    tiles.push_back({QStringLiteral("AppIcon\n16, 24, 32, 48, 64, 128, 256"), QSize(iconsWidth, 256), [iconSizes](QPainter& painter) {
                         int x = 0;
                         for (const QSize& size : iconSizes) {
                             painter.drawPixmap(x, 256 - size.height(), pechi::pictures::AppIcon().pixmap(size));
                             x += size.width() + kGap / 2;
                         }
                     }});
    tiles.push_back({QStringLiteral("play field, in place\n(one hole of each kind)"), QSize(6855, 7215) / 15, PaintPlayField});
    tiles.push_back({QStringLiteral("main menu, in place\n(buttons cut to 49 pixels)"), QSize(6705, 7455) / 15, PaintMenu});
    return tiles;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("usage: pechi_contact_sheet OUTPUT.png\n", stderr);
        return 2;
    }
    const std::vector<Tile> tiles = Tiles();

    // Lay the tiles out in rows, left to right.
    std::vector<QPoint> places;
    int x = kGap;
    int y = kGap;
    int rowHeight = 0;
    for (const Tile& tile : tiles) {
        const int width = std::max(tile.size.width(), kMinTileWidth);
        if (x + width > kSheetWidth - kGap && x > kGap) {
            x = kGap;
            y += rowHeight + kLabelHeight + kGap;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        x += width + kGap;
        rowHeight = std::max(rowHeight, tile.size.height());
    }
    const QSize sheetSize(kSheetWidth, y + rowHeight + kLabelHeight + kGap);

    const qreal ratio = app.devicePixelRatio();
    QImage sheet(sheetSize * ratio, QImage::Format_RGB32);
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(QColor(0x70, 0x70, 0x78));
    QPainter painter(&sheet);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    for (size_t i = 0; i < tiles.size(); ++i) {
        painter.save();
        painter.translate(places[i]);
        tiles[i].paint(painter);
        painter.restore();
        painter.setPen(Qt::white);
        painter.drawText(QRect(places[i] + QPoint(0, tiles[i].size.height() + 2), QSize(kSheetWidth, kLabelHeight)),
                         Qt::AlignLeft | Qt::AlignTop, tiles[i].label);
    }
    painter.end();
    if (!sheet.save(app.arguments()[1])) {
        std::fprintf(stderr, "pechi_contact_sheet: cannot write %s\n", qPrintable(app.arguments()[1]));
        return 1;
    }
    return 0;
}
