// The words on the menu's buttons: clear of the edges of the button that shows them,
// and their grid even, at every ratio the pictures are rendered for.
#include "Renderings.h"

#include <QRect>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace pechi::pictures {
namespace {

const char* const kButtons[] = {"KantanButtonPicture", "FutuuButtonPicture", "TaihenButtonPicture",
                                "AsobikataButtonPicture", "OwariButtonPicture"};

std::string Trace(const char* name, qreal ratio) { return std::string(name) + " at " + std::to_string(ratio); }

bool IsField(QRgb pixel, QRgb field) { return Distance(pixel, field) <= 32; }

// The menu's 201 x 49 buttons show their 200 x 60 picture centred, so rows 5 to 53 of
// it; the word keeps 6 pixels from every edge of that.
TEST(ButtonWords, KeepSixPixelsFromEveryEdgeOfTheButton) {
    const QRect clear(6, 5 + 6, 200 - 2 * 6, 49 - 2 * 6);
    for (const char* name : kButtons)
        for (const qreal ratio : kRatios) {
            SCOPED_TRACE(Trace(name, ratio));
            const QImage image = Rendering(QString::fromLatin1(name), ratio);
            const QRgb field = image.pixel(0, 0);
            int lettered = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    if (IsField(image.pixel(x, y), field))
                        continue;
                    ++lettered;
                    // The pixel in picture pixels, any part of it.
                    const QRectF pixel(x / ratio, y / ratio, 1 / ratio, 1 / ratio);
                    ASSERT_TRUE(QRectF(clear).contains(pixel)) << "lettering at " << x << ", " << y;
                }
            EXPECT_GT(lettered, image.width() * image.height() / 10);
        }
}

// Whether a pixel belongs to the white grid or the red under it.
bool IsGrid(QRgb pixel) { return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= 190; }
bool IsRed(QRgb pixel) { return qRed(pixel) >= 180 && qGreen(pixel) < 90 && qBlue(pixel) < 100; }

// The widths of the grid's lines where they cross the red: runs of white with red on
// both sides, along every row for the columns of the grid, or down every column for its
// rows. A line that meets the word's black edge is not counted, nor a run as long as
// half the grid's period of 8 pixels, which runs along a line, not across it.
std::vector<int> LineWidths(const QImage& image, bool columns, qreal ratio) {
    const int across = columns ? image.height() : image.width();
    const int along = columns ? image.width() : image.height();
    const auto at = [&](int i, int j) { return columns ? image.pixel(j, i) : image.pixel(i, j); };
    std::vector<int> widths;
    for (int i = 0; i < across; ++i)
        for (int j = 1; j < along; ++j) {
            if (!IsGrid(at(i, j)) || !IsRed(at(i, j - 1)))
                continue;
            int end = j;
            while (end < along && IsGrid(at(i, end)))
                ++end;
            if (end < along && IsRed(at(i, end)) && end - j < 4 * ratio)
                widths.push_back(end - j);
            j = end;
        }
    return widths;
}

// A grid rendered at another size and scaled comes out with lines of mixed widths, some
// sharp and some smeared; drawn for the ratio, the lines are as wide as one another
// within a pixel (a few crossings where JPEG softens a line are let off).
TEST(ButtonWords, HaveAGridOfEvenLines) {
    for (const char* name : kButtons)
        for (const qreal ratio : kRatios)
            for (const bool columns : {true, false}) {
                SCOPED_TRACE(Trace(name, ratio) + (columns ? ", columns" : ", rows"));
                std::vector<int> widths = LineWidths(Rendering(QString::fromLatin1(name), ratio), columns, ratio);
                ASSERT_GE(widths.size(), 20u);
                std::sort(widths.begin(), widths.end());
                const int thinnest = widths[widths.size() / 40];
                const int widest = widths[widths.size() - 1 - widths.size() / 40];
                EXPECT_LE(widest - thinnest, 1) << ::testing::PrintToString(widths);
                EXPECT_LE(widest, qCeil(1.1 * ratio) + 1);
            }
}

}  // namespace
}  // namespace pechi::pictures
