#pragma once

#include "Pictures.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;
class QRegion;

// Has `draw` draw through the painter clipped to each band of a few lines of the region in
// turn. Qt's raster painter draws through a clip that is no single rectangle (controls cut
// into it) a line at a time, and from about a hundred lines on it shares them out to a pool
// of threads it starts for the purpose, each with a heap of its own; a band at a time, it
// draws on this thread, as quickly.
void DrawInBands(QPainter& painter, const QRegion& region, const std::function<void()>& draw);

// A box that holds other controls over a picture drawn from its top-left corner, whole or
// in parts.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QPixmap& picture, QWidget* parent);

    // A new picture, drawn at once.
    void SetPicture(const QPixmap& picture);
    void SetParts(std::vector<pechi::pictures::PicturePart> parts);
    const std::vector<pechi::pictures::PicturePart>& Parts() const { return parts_; }
    // Draws the picture it holds `by` times as large, where it holds it whole; false where
    // it holds it in parts, or none.
    bool Stretch(qreal by);

    // For a box on a window that is closing for good: the picture is not drawn again.
    void ReleasePicture() { parts_.clear(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<pechi::pictures::PicturePart> parts_;
};
