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
            painter.setClipRect(QRect(dirty.left(), top, dirty.width(), BandLines) & dirty);
            draw();
        }
    }
}

PictureBox::PictureBox(const QPixmap& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

void PictureBox::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    DrawInBands(painter, event->region(), [&] { painter.drawPixmap(0, 0, picture_); });
}
