#include "Pictures.h"
#include "Renderings.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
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
qreal ScreenRatio() { return qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2.0 : 1.0; }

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
        EXPECT_EQ(pixmap.size(), expected.size * ScreenRatio());
    }
}

TEST(Pictures, BothRenderingsAreJfifFilesOfTheRightSize) {
    for (const Expected& expected : kPictures) {
        for (const int scale : {1, 2}) {
            const QString path = RenderingPath(QString::fromLatin1(expected.name), scale);
            SCOPED_TRACE(path.toStdString());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray head = file.read(11);
            EXPECT_TRUE(head.startsWith("\xFF\xD8\xFF\xE0") && head.endsWith(QByteArray("JFIF\0", 5)));
            EXPECT_EQ(QImageReader(path).size(), expected.size * scale);
        }
    }
}

// Pictures are laid over one another (holes on the grass, buttons and the logo on the
// backgrounds), so their field must be one colour, kept flat by the compression.
QRgb Field() {
    static const QRgb field = Rendering(QStringLiteral("GrassPicture")).pixel(0, 0);
    return field;
}

TEST(Pictures, EveryPictureStandsOnTheSameFlatField) {
    for (const Expected& expected : kPictures) {
        SCOPED_TRACE(expected.name);
        const QImage image = Rendering(QString::fromLatin1(expected.name));
        for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, 0)})
            EXPECT_LE(Distance(image.pixel(corner), Field()), 2);
    }
}

// The menu's buttons are 49 pixels high and show the middle of their 60-pixel
// picture inside a 2-pixel bevel, rows 7 to 51: the words must keep to those.
TEST(Pictures, ButtonWordsKeepToTheMiddleOfThePicture) {
    for (const char* name : {"KantanButtonPicture", "FutuuButtonPicture", "TaihenButtonPicture",
                             "AsobikataButtonPicture", "OwariButtonPicture"}) {
        SCOPED_TRACE(name);
        const QImage image = Rendering(QString::fromLatin1(name));
        int lettered = 0;
        for (int y = 0; y < image.height(); ++y) {
            const bool middle = y >= 7 && y <= 51;
            for (int x = 0; x < image.width(); ++x) {
                const bool field = Distance(image.pixel(x, y), Field()) <= 32;
                ASSERT_TRUE(field || middle) << "lettering at " << x << ", " << y;
                lettered += field ? 0 : 1;
            }
        }
        EXPECT_GT(lettered, image.width() * image.height() / 5);
    }
}

TEST(Pictures, AnUnknownNameGivesNoPicture) {
    EXPECT_TRUE(Picture(QStringLiteral("NoSuchPicture")).isNull());
    EXPECT_TRUE(Picture(QString()).isNull());
}

TEST(Pictures, TheIconComesAtEveryDesktopSize) {
    const QIcon icon = AppIcon();
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        EXPECT_EQ(image.size(), QSize(size, size));
        // The tile's corners are cut round, so the desktop's background shows there.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
}

TEST(Pictures, TheWindowsIconHoldsTheSmallIcon) {
    QImageReader reader(QStringLiteral(PECHI_WINDOWS_ICON));
    ASSERT_EQ(reader.imageCount(), 1);
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image, AppIcon().pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(image.format()));
}

}  // namespace
}  // namespace pechi::pictures

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
