#pragma once

#include "PictureBox.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

// A picture shown at its own size from the control's top-left corner, never stretched. It
// is drawn a band at a time (see DrawInBands): a tall picture drawn at once, stretched or in
// three bytes to the pixel, is shared out to Qt's pool of threads.
class ImageLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        DrawInBands(painter, event->region(), [&] { painter.drawPixmap(0, 0, pixmap()); });
    }
};

inline QLabel* ImageControl(const QPixmap& picture, QRect geometry, QWidget* parent)
{
    auto* image = new ImageLabel(parent);
    image->setGeometry(geometry);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setPixmap(picture);
    return image;
}
