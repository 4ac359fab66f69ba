#include "Pictures.h"

#include "JpegPicture.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QRegion>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>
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

QString RenderingPath(const QString& name, qreal ratio, const char* format = "jpg") {
    const QString suffix = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
    return QStringLiteral(":/pictures/%1%2.%3").arg(name, suffix, QLatin1String(format));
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
// the layout's own pieces are, so that it fills the box laid out for it. Kept in three
// bytes to the pixel, not four, which Qt draws as fast and to the same pixels.
class AtScale : public MadeRows {
public:
    AtScale(QSize shown, qreal layoutScale)
        : screenRatio_(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0), layoutScale_(layoutScale) {
        const qreal needed = screenRatio_ * layoutScale;
        ratio_ = RenderedRatio(needed);
        eighths_ = std::clamp(int(std::ceil(8 * needed / ratio_ - 1e-6)), 1, 8);
        decodedRatio_ = ratio_ * eighths_ / 8;
        if (shown.isValid())
            most_ = QSize(qCeil(shown.width() * decodedRatio_), qCeil(shown.height() * decodedRatio_));
    }

    bool Decode(const QString& name) { return ScaledJpegPicture(RenderingPath(name, ratio_), most_, eighths_, *this); }
    QSize Start(QSize decoded) override {
        const QSize size = Scaled(QRect(QPoint(), OwnSize(decoded, decodedRatio_)), layoutScale_).size();
        return MakeRoom((QSizeF(size) * screenRatio_).toSize());
    }

protected:
    // Room for a picture of that many device pixels: the size, or an empty one.
    virtual QSize MakeRoom(QSize size) = 0;

    qreal screenRatio_;
    qreal layoutScale_;

private:
    qreal ratio_;
    int eighths_;
    qreal decodedRatio_;
    QSize most_;
};

class WholeAtScale : public AtScale {
public:
    using AtScale::AtScale;
    void Row(int y, const uchar* pixels) override {
        std::memcpy(picture_.scanLine(y), pixels, 3 * static_cast<std::size_t>(picture_.width()));
    }
    QPixmap Pixmap() && {
        picture_.setDevicePixelRatio(screenRatio_);
        return QPixmap::fromImage(std::move(picture_), Qt::NoFormatConversion);
    }

private:
    QSize MakeRoom(QSize size) override {
        picture_ = QImage(size, QImage::Format_RGB888);
        return picture_.isNull() ? QSize() : size;
    }

    QImage picture_;
};

// Controls laid over a picture may cover parts of it with pictures of their own: what they
// cover is left out, a couple of pixels in from their edges so that no seam shows where a
// control and its picture differ in size by a pixel.
constexpr int kCoveredInset = 2;

class PartsAtScale : public AtScale {
public:
    PartsAtScale(QSize shown, qreal layoutScale, const std::vector<QRect>& covered)
        : AtScale(shown, layoutScale), covered_(covered) {}
    void Row(int y, const uchar* pixels) override {
        for (Part& part : parts_)
            if (y >= part.place.top() && y <= part.place.bottom())
                std::memcpy(part.picture.scanLine(y - part.place.top()), pixels + 3 * part.place.left(),
                            3 * static_cast<std::size_t>(part.place.width()));
    }
    std::vector<PicturePart> Parts() && {
        std::vector<PicturePart> parts;
        for (Part& part : parts_) {
            part.picture.setDevicePixelRatio(screenRatio_);
            parts.push_back({QPointF(part.place.topLeft()) / screenRatio_,
                             QPixmap::fromImage(std::move(part.picture), Qt::NoFormatConversion)});
        }
        return parts;
    }

private:
    struct Part {
        QRect place; // in device pixels
        QImage picture;
    };

    QSize MakeRoom(QSize size) override {
        QRegion shown(QRect(QPoint(), size));
        for (const QRect& rect : covered_) {
            const QRectF cover = QRectF(Scaled(rect, layoutScale_))
                                     .adjusted(kCoveredInset, kCoveredInset, -kCoveredInset, -kCoveredInset);
            const QPoint topLeft(qCeil(cover.left() * screenRatio_), qCeil(cover.top() * screenRatio_));
            const QPoint end(qFloor(cover.right() * screenRatio_), qFloor(cover.bottom() * screenRatio_));
            shown -= QRect(topLeft, end - QPoint(1, 1));
        }
        for (const QRect& place : shown) {
            parts_.push_back({place, QImage(place.size(), QImage::Format_RGB888)});
            if (parts_.back().picture.isNull())
                return {};
        }
        return size;
    }

    std::vector<QRect> covered_;
    std::vector<Part> parts_;
};

// A PNG read as the PNG it is. Otherwise Qt first asks every image plugin whether it reads
// the file (even one named as PNG, or given to QIcon by name), which loads each of them and
// Qt SVG with them.
QImage Png(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap IconPicture(int size) {
    return QPixmap::fromImage(Png(QStringLiteral(":/pictures/icons/%1.png").arg(size)));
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
    if (layoutScale == 1)
        return Rendering(name, RenderedRatio(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0), shown);
    WholeAtScale picture(shown, layoutScale);
    return picture.Decode(name) ? std::move(picture).Pixmap() : QPixmap();
}

std::vector<PicturePart> PictureAround(const QString& name, QSize shown, qreal layoutScale,
                                       const std::vector<QRect>& covered) {
    PartsAtScale picture(shown, layoutScale, covered);
    return picture.Decode(name) ? std::move(picture).Parts() : std::vector<PicturePart>();
}

QPixmap PointerPicture(const QString& name, qreal layoutScale) {
    const qreal screenRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const qreal ratio = RenderedRatio(screenRatio * layoutScale);
    QImage picture = Png(RenderingPath(name, ratio, "png"));
    if (picture.isNull())
        return {};
    const QSize size = Scaled(QRect(QPoint(), OwnSize(picture.size(), ratio)), layoutScale).size();
    const QSize devicePixels = (QSizeF(size) * screenRatio).toSize();
    if (picture.size() != devicePixels)
        picture = picture.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(screenRatio);
    return QPixmap::fromImage(std::move(picture));
}

QIcon AppIcon(int largest) {
    QIcon icon;
    for (const int size : kIconSizes)
        if (size <= largest)
            icon.addPixmap(IconPicture(size));
    return icon;
}

}  // namespace pechi::pictures
