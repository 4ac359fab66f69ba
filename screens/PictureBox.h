#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class QPainter;
class QRegion;

// Has `draw` draw through the painter clipped to each band of a few lines of the region in
// turn. Qt's raster painter draws through a clip that is no single rectangle (controls cut
// into it) a line at a time, and from about a hundred lines on it shares them out to a pool
// of threads it starts for the purpose, each with a heap of its own; a band at a time, it
// draws on this thread, as quickly.
void DrawInBands(QPainter& painter, const QRegion& region, const std::function<void()>& draw);

// A box that holds other controls over a picture drawn from its top-left corner.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QPixmap& picture, QWidget* parent);

    // A new picture, drawn at once.
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }

    // For a box on a window that is closing for good: the picture is not drawn again.
    void ReleasePicture() { picture_ = QPixmap(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
