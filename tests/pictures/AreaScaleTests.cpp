// Pictures for a layout drawn at another scale are averaged to their size as they are
// decoded: each pixel made is the average of those under it, weighed by how much of each.
#include "AreaScale.h"
#include "JpegPicture.h"
#include "Renderings.h"

#include <QColor>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

namespace pechi::pictures {
namespace {

// The rows an AreaScale makes, gathered into a picture.
struct Gathered {
    explicit Gathered(QSize size) : picture(size, QImage::Format_RGB888) {}
    AreaScale::Made Rows() {
        return [this](int y, const uchar* row) {
            std::copy(row, row + 3 * picture.width(), picture.scanLine(y));
            ++rows;
        };
    }
    QImage picture;
    int rows = 0;
};

// A grey picture of one row given as levels, brought to `to` pixels across; its levels.
std::vector<int> ScaledRow(const std::vector<int>& levels, int to) {
    Gathered gathered(QSize(to, 1));
    AreaScale scale(QSize(int(levels.size()), 1), QSize(to, 1), gathered.Rows());
    uchar* row = scale.NextRow();
    for (std::size_t x = 0; x < levels.size(); ++x)
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = uchar(levels[x]);
    scale.TakeRow();
    const QImage& picture = gathered.picture;
    std::vector<int> made;
    for (int x = 0; x < picture.width(); ++x)
        made.push_back(qRed(picture.pixel(x, 0)));
    return made;
}

TEST(AreaScale, EachPixelMadeIsTheWeighedAverageOfThoseUnderIt) {
    const struct {
        const char* what;
        std::vector<int> from;
        int to;
        std::vector<int> made;
    } cases[] = {
        {"the same size", {0, 90, 255}, 3, {0, 90, 255}},
        {"halved", {0, 100, 200, 250}, 2, {50, 225}},
        // Three pixels to two: the middle one is shared half and half.
        {"to two thirds", {0, 90, 180}, 2, {30, 150}},
        {"all to one", {10, 20, 30, 40, 51}, 1, {30}},
        // A pixel made larger is that pixel; one made across two of them, their mix.
        {"made larger", {0, 255}, 3, {0, 128, 255}},
        // A line two pixels wide on a field of 200, at 3/4 and 1/2: its colour spreads over
        // the edges it now shares, and its weight in the row stays what it was.
        {"a line at three quarters", {200, 200, 200, 0, 0, 200, 200, 200}, 6, {200, 200, 50, 50, 200, 200}},
        {"a line halved", {200, 200, 0, 0, 200, 200, 200, 200}, 4, {200, 0, 200, 200}},
    };
    for (const auto& [what, from, to, made] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ScaledRow(from, to), made);
    }
}

// Rows are averaged as columns are: a picture made of one column turned on its side.
TEST(AreaScale, RowsAreAveragedAsColumnsAre) {
    const int levels[] = {0, 90, 180, 30, 60};
    Gathered gathered(QSize(2, 3));
    AreaScale scale(QSize(1, 5), QSize(2, 3), gathered.Rows());
    for (const int level : levels) {
        uchar* row = scale.NextRow();
        row[0] = uchar(level);
        row[1] = uchar(255 - level);
        row[2] = 7;
        scale.TakeRow();
    }
    ASSERT_EQ(gathered.rows, 3);
    const QImage& picture = gathered.picture;
    // Five rows to three: each made row covers 5/3 of them.
    const int made[] = {(0 * 3 + 90 * 2 + 2) / 5, (90 * 1 + 180 * 3 + 30 * 1 + 2) / 5, (30 * 2 + 60 * 3 + 2) / 5};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(x).arg(y).toStdString());
            EXPECT_EQ(picture.pixel(x, y), qRgb(made[y], 255 - made[y], 7));
        }
}

// A flat field stays exactly its colour at any size: the holes and the grass meet on it.
TEST(AreaScale, AFlatFieldStaysItsColour) {
    for (const QSize to : {QSize(7, 5), QSize(13, 11), QSize(29, 3)}) {
        Gathered gathered(to);
        AreaScale scale(QSize(17, 13), to, gathered.Rows());
        for (int y = 0; y < 13; ++y) {
            uchar* row = scale.NextRow();
            for (int x = 0; x < 17; ++x) {
                row[3 * x] = 0x5a;
                row[3 * x + 1] = 0x9c;
                row[3 * x + 2] = 0x31;
            }
            scale.TakeRow();
        }
        const QImage& picture = gathered.picture;
        ASSERT_EQ(gathered.rows, to.height());
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x)
                ASSERT_EQ(picture.pixel(x, y), qRgb(0x5a, 0x9c, 0x31)) << x << ", " << y << " of " << to.width();
    }
}

// Gathers a scaled decoding brought to the size it was decoded at.
class OwnSize : public MadeRows {
public:
    QSize Start(QSize decoded) override {
        picture = QImage(decoded, QImage::Format_RGB888);
        return decoded;
    }
    void Row(int y, const uchar* pixels) override { std::copy(pixels, pixels + 3 * picture.width(), picture.scanLine(y)); }
    QImage picture;
};

// Brought to the size it is decoded at, a picture is that decoding, in three bytes to the
// pixel: whole, or the part a box shows; a broken or missing one is nothing.
TEST(AreaScale, APictureScaledToItsOwnSizeIsItsDecoding) {
    const struct {
        const char* name;
        qreal ratio;
        QSize most;
        int eighths;
    } cases[] = {
        {"GrassPicture", 1, {}, 8},
        {"GrassPicture", 3, {1029, 1083}, 6},
        {"HoleUpPicture", 4.5, {}, 5},
    };
    for (const auto& [name, ratio, most, eighths] : cases) {
        SCOPED_TRACE(std::string(name) + " at " + std::to_string(ratio));
        const QString path = RenderingPath(QString::fromLatin1(name), ratio);
        OwnSize scaled;
        ASSERT_TRUE(ScaledJpegPicture(path, most, eighths, scaled));
        EXPECT_EQ(scaled.picture, JpegPicture(path, most, eighths).convertToFormat(QImage::Format_RGB888));
    }
    OwnSize missing;
    EXPECT_FALSE(ScaledJpegPicture(QStringLiteral(":/pictures/NoSuchPicture.jpg"), {}, 8, missing));
    struct NoRoom : OwnSize {
        QSize Start(QSize) override { return {}; }
    } noRoom;
    EXPECT_FALSE(ScaledJpegPicture(RenderingPath(QStringLiteral("LogoPicture")), {}, 8, noRoom));
}

}  // namespace
}  // namespace pechi::pictures
