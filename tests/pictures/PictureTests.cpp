#include "JpegPicture.h"
#include "Pictures.h"
#include "Renderings.h"
#include "Twips.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtMath>
#include <algorithm>
#include <numeric>
#include <vector>
#include <gtest/gtest.h>

namespace pechi::pictures {
namespace {

struct Expected {
    const char* name;
    QSize size;
};

constexpr Expected kPictures[] = {
    {"TitleBackPicture", {400, 300}},     {"LogoPicture", {300, 100}},
    {"MenuBackPicture", {450, 500}},      {"KantanButtonPicture", {200, 60}},
    {"FutuuButtonPicture", {200, 60}},    {"TaihenButtonPicture", {200, 60}},
    {"AsobikataButtonPicture", {200, 60}}, {"OwariButtonPicture", {200, 60}},
    {"HowtoHeadPicture", {350, 100}},     {"GrassPicture", {500, 550}},
    {"HoleEmptyPicture", {140, 140}},     {"HolePeekPicture", {140, 140}},
    {"HoleUpPicture", {140, 140}},        {"HitPicture", {140, 140}},
};

// The ratio the test run was started for (its ENVIRONMENT sets QT_SCALE_FACTOR).
qreal ScreenRatio() {
    bool given = false;
    const qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    return given ? ratio : 1.0;
}

TEST(Pictures, TheRunHasTheScreenRatioItWasStartedFor) {
    EXPECT_EQ(qGuiApp->devicePixelRatio(), ScreenRatio());
}

TEST(Pictures, EveryPictureHasItsSizeAndTheRenderingForTheScreen) {
    for (const Expected& expected : kPictures) {
        SCOPED_TRACE(expected.name);
        const QPixmap pixmap = Picture(QString::fromLatin1(expected.name));
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), expected.size);
        EXPECT_EQ(pixmap.devicePixelRatio(), ScreenRatio());
        EXPECT_EQ(pixmap.size(), RenderedSize(expected.size, ScreenRatio()));
    }
}

// A screen gets the rendering made for its ratio, drawn pixel for pixel; one between two
// renderings gets the larger, which Qt scales down.
TEST(Pictures, EveryScreenRatioGetsTheRenderingMadeForIt) {
    const struct {
        qreal screen;
        qreal rendering;
    } cases[] = {{1, 1},   {1.25, 1.25}, {1.5, 1.5}, {1.75, 1.75}, {2, 2},   {3, 3},
                 {4.5, 4.5}, {0.5, 1},   {1.1, 1.25}, {2.5, 3},    {4, 4.5}, {6, 4.5}};
    for (const auto& [screen, rendering] : cases) {
        SCOPED_TRACE(screen);
        const QPixmap pixmap = Picture(QStringLiteral("LogoPicture"), screen);
        EXPECT_EQ(pixmap.devicePixelRatio(), rendering);
        EXPECT_EQ(pixmap.size(), RenderedSize(QSize(300, 100), rendering));
    }
}

TEST(Pictures, EveryRenderingIsAJfifFileOfTheRightSize) {
    for (const Expected& expected : kPictures) {
        for (const qreal ratio : kRatios) {
            const QString path = RenderingPath(QString::fromLatin1(expected.name), ratio);
            SCOPED_TRACE(path.toStdString());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray head = file.read(11);
            EXPECT_TRUE(head.startsWith("\xFF\xD8\xFF\xE0") && head.endsWith(QByteArray("JFIF\0", 5)));
            EXPECT_EQ(QImageReader(path).size(), RenderedSize(expected.size, ratio));
        }
    }
}

// The game decodes its pictures itself; they must come out as Qt's own reader gives them,
// pixel for pixel (a channel out of place would turn the grass blue).
TEST(Pictures, EveryRenderingDecodesAsQtReadsIt) {
    for (const Expected& expected : kPictures)
        for (const qreal ratio : kRatios) {
            SCOPED_TRACE(std::string(expected.name) + " at " + std::to_string(ratio));
            EXPECT_EQ(JpegPicture(RenderingPath(QString::fromLatin1(expected.name), ratio)),
                      Rendering(QString::fromLatin1(expected.name), ratio));
        }
}

// How many pixels of a picture's middle column are within a few steps of a colour.
int InMiddleColumn(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += Distance(image.pixel(image.width() / 2, y), colour) <= 24;
    return count;
}

// A picture for a layout drawn larger (a window made larger) is taken from a rendering that
// covers it and brought to its size: its outlines and the bands of the hole measure, in
// layout pixels, what they do at the layout's own size.
TEST(Pictures, OutlinesMeasureTheSameInALayoutDrawnLarger) {
    const QImage own = Rendering(QStringLiteral("HoleEmptyPicture"));
    const struct {
        const char* band;
        QRgb colour;
    } bands[] = {{"outline", qRgb(0x6b, 0x45, 0x21)}, {"lip", qRgb(0xa8, 0x75, 0x40)}, {"hollow", qRgb(0x2d, 0x1a, 0x0c)}};
    for (const qreal scale : {1.25, 1.5, 1080 / 498.0, 3.0, 2160 / 498.0}) {
        const QImage larger = Picture(QStringLiteral("HoleEmptyPicture"), QSize(), scale).toImage();
        const qreal devicePixels = scale * ScreenRatio();
        for (const auto& [band, colour] : bands) {
            SCOPED_TRACE(std::string(band) + " at " + std::to_string(scale));
            const int atOwnSize = InMiddleColumn(own, colour);
            ASSERT_GT(atOwnSize, 4);
            // Each band's two edges may each gain or lose a pixel; the outline has three bands.
            EXPECT_NEAR(InMiddleColumn(larger, colour), atOwnSize * devicePixels, 6);
        }
    }
}

// The play screen's grass is larger than the box that shows it from its top-left corner:
// only the part the box shows is decoded, and it is that part of the whole.
TEST(Pictures, APictureForABoxIsThePartTheBoxShows) {
    const struct {
        const char* name;
        QSize shown, expected;
    } cases[] = {
        {"GrassPicture", {457, 481}, {457, 481}},
        {"HoleUpPicture", {200, 100}, {140, 100}},
        {"HoleUpPicture", {500, 500}, {140, 140}},
    };
    for (const auto& box : cases) {
        SCOPED_TRACE(box.name);
        const QImage whole = Picture(QString::fromLatin1(box.name)).toImage();
        const QImage part = Picture(QString::fromLatin1(box.name), box.shown).toImage();
        EXPECT_EQ(part.deviceIndependentSize().toSize(), box.expected);
        EXPECT_EQ(part, whole.copy(QRect(QPoint(), part.size())));
    }
}

// The play screen's grass, in a window made larger, is held in parts around the holes laid
// over it: put together, the parts are the whole picture wherever no hole covers it, and
// they hold none of what lies more than a few pixels inside a hole.
TEST(Pictures, APictureAroundCoveredPlacesIsTheWholePictureOutsideThem) {
    const QSize shown(457, 481);
    const std::vector<QRect> holes = {
        {168, 8, 140, 140}, {8, 184, 140, 140}, {160, 136, 140, 140}, {304, 176, 140, 140}, {160, 280, 140, 140}};
    for (const qreal scale : {1.25, 1080 / 498.0, 2160 / 498.0}) {
        SCOPED_TRACE(scale);
        const QImage whole = Picture(QStringLiteral("GrassPicture"), shown, scale).toImage();
        const qreal ratio = ScreenRatio();
        const auto inDevicePixels = [&](const QRect& place, int inset) {
            const QRectF rect = QRectF(Scaled(place, scale)).adjusted(inset, inset, -inset, -inset);
            return QRect(QPoint(qCeil(rect.left() * ratio), qCeil(rect.top() * ratio)),
                         QPoint(qFloor(rect.right() * ratio) - 1, qFloor(rect.bottom() * ratio) - 1));
        };
        std::vector<int> held(std::size_t(whole.width()) * whole.height());
        for (const PicturePart& part : PictureAround(QStringLiteral("GrassPicture"), shown, scale, holes)) {
            ASSERT_EQ(part.pixmap.devicePixelRatio(), ratio);
            const QImage image = part.pixmap.toImage();
            const QPoint at = (part.at * ratio).toPoint();
            ASSERT_TRUE(whole.rect().contains(QRect(at, image.size())));
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    ++held[std::size_t(at.y() + y) * whole.width() + at.x() + x];
                    ASSERT_EQ(image.pixel(x, y), whole.pixel(at + QPoint(x, y))) << at.x() + x << ", " << at.y() + y;
                }
        }
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const bool underAHole = std::any_of(holes.begin(), holes.end(), [&](const QRect& hole) {
                    return inDevicePixels(hole, 0).contains(x, y);
                });
                const bool wellInside = std::any_of(holes.begin(), holes.end(), [&](const QRect& hole) {
                    return inDevicePixels(hole, 3).contains(x, y);
                });
                const int times = held[std::size_t(y) * whole.width() + x];
                ASSERT_TRUE(times == 1 || (times == 0 && underAHole)) << x << ", " << y << " held " << times << " times";
                ASSERT_FALSE(wellInside && times > 0) << x << ", " << y;
            }
    }
}

TEST(Pictures, WhatIsNoJpegDecodesToNothing) {
    for (const char* path : {":/pictures/icons/16.png", ":/pictures/icons", ":/pictures/NoSuchPicture.jpg"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(JpegPicture(QString::fromLatin1(path)).isNull());
    }
}

// Pictures are laid over one another (holes on the grass, buttons and the logo on the
// backgrounds), so their field must be one colour, kept flat by the compression.
QRgb Field() {
    static const QRgb field = Rendering(QStringLiteral("GrassPicture")).pixel(0, 0);
    return field;
}

TEST(Pictures, EveryPictureStandsOnTheSameFlatField) {
    for (const Expected& expected : kPictures)
        for (const qreal ratio : kRatios) {
            SCOPED_TRACE(std::string(expected.name) + " at " + std::to_string(ratio));
            const QImage image = Rendering(QString::fromLatin1(expected.name), ratio);
            // The last column is only partly the picture's where the size is not whole.
            for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, 0)})
                EXPECT_LE(Distance(image.pixel(corner), Field()), 2);
        }
}

TEST(Pictures, AnUnknownNameGivesNoPicture) {
    EXPECT_TRUE(Picture(QStringLiteral("NoSuchPicture")).isNull());
    EXPECT_TRUE(Picture(QString()).isNull());
}

TEST(Pictures, TheIconComesAtEveryDesktopSize) {
    const QIcon icon = AppIcon();
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        EXPECT_EQ(image.size(), QSize(size, size));
        // The tile's corners are cut round, so the desktop's background shows there.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
}

// Light pixels of the icon at a size, in groups of touching pixels.
std::vector<std::vector<QPoint>> LightBlobs(const QImage& image) {
    const auto light = [&](QPoint p) {
        const QRgb c = image.pixel(p);
        return qAlpha(c) == 255 && std::min({qRed(c), qGreen(c), qBlue(c)}) >= 200;
    };
    std::vector<std::vector<QPoint>> blobs;
    QSet<std::pair<int, int>> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!light({x, y}) || seen.contains({x, y}))
                continue;
            std::vector<QPoint> blob{{x, y}};
            seen.insert({x, y});
            for (size_t i = 0; i < blob.size(); ++i)
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint next = blob[i] + step;
                    if (image.rect().contains(next) && light(next) && !seen.contains({next.x(), next.y()})) {
                        seen.insert({next.x(), next.y()});
                        blob.push_back(next);
                    }
                }
            blobs.push_back(blob);
        }
    return blobs;
}

// At the smallest sizes the mole must still look back: two white eyes, apart, each
// with a dark pupil, in the upper half of the head.
TEST(Pictures, TheSmallIconsShowTwoEyes) {
    for (const int size : {16, 24}) {
        SCOPED_TRACE(size);
        const QImage image = AppIcon().pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        std::vector<QPoint> eyes;
        for (const std::vector<QPoint>& blob : LightBlobs(image)) {
            const QRect box = std::accumulate(blob.begin(), blob.end(), QRect(blob[0], blob[0]),
                                              [](QRect r, QPoint p) { return r.united(QRect(p, p)); });
            if (box.bottom() < size / 2 && blob.size() >= 4)
                eyes.push_back(box.center());
        }
        ASSERT_EQ(eyes.size(), 2u);
        EXPECT_LT(std::min(eyes[0].x(), eyes[1].x()), size / 2);
        EXPECT_GE(std::max(eyes[0].x(), eyes[1].x()), size / 2);
        for (const QPoint eye : eyes) {
            int darkest = 255;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (image.rect().contains(eye + QPoint(dx, dy)))
                        darkest = std::min(darkest, qGray(image.pixel(eye + QPoint(dx, dy))));
            EXPECT_LT(darkest, 60) << "no pupil by the eye at " << eye.x() << ", " << eye.y();
        }
    }
}

}  // namespace
}  // namespace pechi::pictures

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
