#include "PictureBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// Qt's raster painter draws through a clip that is no single rectangle (the box's controls
// cut into it) a line at a time, and from about a hundred lines on it shares them out to a
// pool of threads it starts for the purpose, each with a heap of its own. Drawn a
// rectangle of the region and a few lines at a time, the picture is copied on this
// thread, as quickly.
constexpr int BandLines = 32;

} // namespace

PictureBox::PictureBox(const QPixmap& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

void PictureBox::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& dirty : event->region()) {
        for (int top = dirty.top(); top <= dirty.bottom(); top += BandLines) {
            painter.setClipRect(QRect(dirty.left(), top, dirty.width(), BandLines) & dirty);
            painter.drawPixmap(0, 0, picture_);
        }
    }
}
