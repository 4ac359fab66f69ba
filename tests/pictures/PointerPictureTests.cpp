// The mallet the pointer becomes over the play field: drawn with a see-through field, for
// the device pixels of every scale the play screen is drawn at, from its layout's own size
// to full screen on a 3840 x 2160 screen, at the screen ratio the run was started for.
#include "Pictures.h"
#include "Renderings.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QImageReader>
#include <gtest/gtest.h>

namespace pechi::pictures {
namespace {

const char* const kMallets[] = {"MalletPicture", "MalletSwungPicture"};
constexpr int kMalletSize = 44;
// Where both drawings strike: the middle of the mallet's face.
const QPoint kFace(16, 36);

TEST(PointerPictures, EveryScaleGetsItsOwnSizeWithASeeThroughField) {
    const qreal screen = qGuiApp->devicePixelRatio();
    for (const char* name : kMallets)
        for (const qreal scale : {1.0, 1.25, 1080 / 498.0, 3.0, 2160 / 498.0}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(scale));
            const QPixmap pixmap = PointerPicture(QString::fromLatin1(name), scale);
            ASSERT_FALSE(pixmap.isNull());
            EXPECT_EQ(pixmap.devicePixelRatio(), screen);
            const int side = Scaled(QRect(0, 0, kMalletSize, kMalletSize), scale).width();
            EXPECT_EQ(pixmap.size(), (QSizeF(side, side) * screen).toSize());
            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0);
            const QPoint face = (QPointF(kFace) * scale * screen).toPoint() - QPoint(0, int(2 * scale * screen));
            EXPECT_EQ(qAlpha(image.pixel(face)), 255) << "no face above the point it strikes";
        }
}

// At the layout's own size the picture is the rendering for the screen, pixel for pixel.
TEST(PointerPictures, AtTheLayoutsSizeTheRenderingIsShownUnresampled) {
    const qreal screen = qGuiApp->devicePixelRatio();
    const QString suffix = screen == 1 ? QString() : QStringLiteral("@%1x").arg(screen);
    for (const char* name : kMallets) {
        SCOPED_TRACE(name);
        QImageReader reader(QStringLiteral(":/pictures/%1%2.png").arg(QString::fromLatin1(name), suffix), "png");
        const QImage rendering = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(rendering.size(), RenderedSize(QSize(kMalletSize, kMalletSize), screen));
        EXPECT_EQ(PointerPicture(QString::fromLatin1(name), 1).toImage().convertToFormat(QImage::Format_ARGB32),
                  rendering);
    }
}

TEST(PointerPictures, TheMalletSwingsInItsSecondPicture) {
    EXPECT_NE(PointerPicture(QStringLiteral("MalletPicture"), 1).toImage(),
              PointerPicture(QStringLiteral("MalletSwungPicture"), 1).toImage());
    EXPECT_TRUE(PointerPicture(QStringLiteral("NoSuchPicture"), 1).isNull());
}

}  // namespace
}  // namespace pechi::pictures
