#pragma once

#include <QPixmap>
#include <QWidget>

// A box that holds other controls over a picture drawn from its top-left corner.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QPixmap& picture, QWidget* parent);

    // A new picture, drawn at once.
    void SetPicture(const QPixmap& picture);

    // For a box on a window that is closing for good: the picture is not drawn again.
    void ReleasePicture() { picture_ = QPixmap(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
