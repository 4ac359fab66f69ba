#pragma once

#include <QPixmap>
#include <QWidget>

// A box that holds other controls over a picture drawn from its top-left corner.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QPixmap& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
