/*
 * Keeps a picture as a list of pixmaps with their offsets and paints them band by band. A whole
 * picture is a single part at offset (0, 0) and a null one leaves the list empty, which is how
 * Stretch tells whether it may enlarge what it holds.
 */
#include "PictureBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int BandLines = 32;

} // namespace

void DrawInBands(QPainter& painter, const QRegion& region, const std::function<void()>& draw)
{
    for (const QRect& dirty : region) {
        for (int top = dirty.top(); top <= dirty.bottom(); top += BandLines) {
            // A rectangle 70 lines high takes three passes, of 32, 32 and 6 lines: the
            // intersection cuts the last band to what is left.
            painter.setClipRect(QRect(dirty.left(), top, dirty.width(), BandLines) & dirty);
            draw();
        }
    }
}

PictureBox::PictureBox(const QPixmap& picture, QWidget* parent) : QWidget(parent) { SetPicture(picture); }

void PictureBox::SetPicture(const QPixmap& picture)
{
    parts_.clear();
    if (!picture.isNull())
        parts_.push_back({QPointF(), picture});
    update();
}

void PictureBox::SetParts(std::vector<pechi::pictures::PicturePart> parts)
{
    parts_ = std::move(parts);
    update();
}

bool PictureBox::Stretch(qreal by)
{
    if (parts_.size() != 1 || !parts_.front().at.isNull())
        return false;
    // Held here alone, the picture takes its new ratio without being copied.
    QPixmap& picture = parts_.front().pixmap;
    // Dividing enlarges: a ratio of 1 stretched by 2 becomes 0.5, so 100 pixels cover 200 units.
    picture.setDevicePixelRatio(picture.devicePixelRatio() / by);
    update();
    return true;
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    DrawInBands(painter, event->region(), [&] {
        for (const pechi::pictures::PicturePart& part : parts_)
            painter.drawPixmap(part.at, part.pixmap);
    });
}
