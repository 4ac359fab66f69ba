#include "Twips.h"

#include <algorithm>
#include <cmath>

namespace {

qreal layoutScale = 1;

// Rounded down, as twips are to pixels, so that at a scale of 1 every piece is exactly
// where its layout puts it; a hair over, so that a product that is whole (140 at 0.95,
// which binary does not hold exactly) is taken as whole.
int ScaledPosition(int pixels, qreal scale) { return int(std::floor(pixels * scale + 1e-6)); }

} // namespace

void SetLayoutScale(qreal scale) { layoutScale = scale; }

qreal LayoutScale() { return layoutScale; }

QRect Scaled(const QRect& fullSize, qreal scale)
{
    const QPoint topLeft(ScaledPosition(fullSize.left(), scale), ScaledPosition(fullSize.top(), scale));
    const QPoint end(ScaledPosition(fullSize.left() + fullSize.width(), scale),
                     ScaledPosition(fullSize.top() + fullSize.height(), scale));
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

int ScaledPixels(int pixels, qreal scale) { return std::max(1, int(std::lround(pixels * scale))); }
