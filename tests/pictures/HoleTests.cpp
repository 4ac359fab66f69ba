// The four hole pictures are one scene: the same field and hole, with only the mole
// (and, when hit, its ring and lettering) changing inside the box the mole stays in.
#include "Renderings.h"

#include <QRect>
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

}  // namespace
}  // namespace pechi::pictures
