// The four hole pictures are one scene: the same field and hole, with only the mole
// (and, when hit, its ring and lettering) changing inside the box the mole stays in.
#include "Renderings.h"

#include <QRect>
#include <cmath>
#include <gtest/gtest.h>

namespace pechi::pictures {
namespace {

const char* const kHoles[] = {"HoleEmptyPicture", "HolePeekPicture", "HoleUpPicture", "HitPicture"};

// Where the mole may draw, in 140 x 140 picture pixels; the lip of the hole and the
// grass in front of it lie below, the grass at the sides beyond.
const QRect kMoleBox(8, 0, 124, 128);

// JPEG keeps a flat field within a few levels, also where the 8 x 8 blocks that hold
// the edge of the mole's box spill over it.
constexpr int kSameWithinJpeg = 16;
// A pixel this far from the other picture shows something else.
constexpr int kClearlyDifferent = 64;

struct Comparison {
    int largestOutside = 0;
    int differentInside = 0;
};

Comparison Compare(const QImage& a, const QImage& b, const QRect& box) {
    Comparison result;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int distance = Distance(a.pixel(x, y), b.pixel(x, y));
            if (!box.contains(x, y))
                result.largestOutside = std::max(result.largestOutside, distance);
            else if (distance > kClearlyDifferent)
                ++result.differentInside;
        }
    return result;
}

TEST(HolePictures, DifferOnlyInsideTheMolesBox) {
    for (const int scale : {1, 2}) {
        const QRect box(kMoleBox.topLeft() * scale, kMoleBox.size() * scale);
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                SCOPED_TRACE(std::string(kHoles[i]) + " and " + kHoles[j] + " at " + std::to_string(scale) + "x");
                const QImage a = Rendering(QString::fromLatin1(kHoles[i]), scale);
                const QImage b = Rendering(QString::fromLatin1(kHoles[j]), scale);
                ASSERT_EQ(a.size(), b.size());
                const Comparison comparison = Compare(a, b, box);
                EXPECT_LE(comparison.largestOutside, kSameWithinJpeg);
                // At least a twentieth of the box: a whole head, eyes or lettering.
                EXPECT_GE(comparison.differentInside, box.width() * box.height() / 20);
            }
    }
}

// On the play field the centre hole's picture covers the last 12 rows of the top
// hole's, so the hole and its lip must end above them.
TEST(HolePictures, LeaveTheirLastRowsToTheGrass) {
    const QRgb grass = Rendering(QStringLiteral("GrassPicture")).pixel(0, 0);
    for (const char* name : kHoles) {
        SCOPED_TRACE(name);
        const QImage image = Rendering(QString::fromLatin1(name));
        for (int y = 128; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_LE(Distance(image.pixel(x, y), grass), kSameWithinJpeg) << "at " << x << ", " << y;
    }
}

// Relative luminance as contrast is measured between two colours on a screen.
double Luminance(QRgb colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ring round the hit mole must stand out from the brown mole in greyscale and to
// eyes that do not tell red from green: its edge against the fur next to it.
TEST(HolePictures, TheHitRingStandsOutFromTheMole) {
    const struct {
        const char* where;
        QPoint ring;
        QPoint fur;
    } cases[] = {
        {"left", {28, 74}, {42, 82}},
        {"right", {112, 74}, {98, 82}},
    };
    for (const int scale : {1, 2}) {
        const QImage image = Rendering(QStringLiteral("HitPicture"), scale);
        for (const auto& [where, ring, fur] : cases) {
            SCOPED_TRACE(std::string(where) + " at " + std::to_string(scale) + "x");
            const QRgb furColour = image.pixel(fur * scale);
            EXPECT_GT(qRed(furColour), qBlue(furColour) + 40) << "not the mole's brown";
            EXPECT_GE(Contrast(image.pixel(ring * scale), furColour), 3.0);
        }
    }
}

}  // namespace
}  // namespace pechi::pictures
