#pragma once

#include <QLabel>
#include <QPixmap>

// A picture shown at its own size from the control's top-left corner, never stretched.
inline QLabel* ImageControl(const QPixmap& picture, QRect geometry, QWidget* parent)
{
    auto* image = new QLabel(parent);
    image->setGeometry(geometry);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setPixmap(picture);
    return image;
}
