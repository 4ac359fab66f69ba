#pragma once

#include "Twips.h"

#include <QPushButton>
#include <QStyleOptionButton>

class QPainter;
class QStyle;

// Draws a push button as the game's buttons are drawn, by `style`: its focus shown from
// the moment its window opens, and on a layout drawn larger than the game's scale its
// edges and focus ring grown with it. For a button the game did not make itself, too (a
// message's OK, which Qt makes), drawn by a style of the game's own.
void DrawGameButton(QPainter& painter, QStyleOptionButton option, const QWidget& button, const QStyle& style,
                    qreal scale);

// A push button that also answers Enter while it holds the focus, as players expect,
// and shows that focus from the moment its screen opens.
class GameButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // The scale its screen's layout is drawn at, which its edges and focus ring follow.
    void SetScale(qreal scale);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    qreal Scale() const { return scale_; }

private:
    qreal scale_ = LayoutScale();
};

// A menu button that shows only its picture, centred and cut to the button, with a
// raised edge that lights up under the mouse and sinks when pressed.
class PictureButton : public GameButton {
    Q_OBJECT
public:
    PictureButton(const QPixmap& picture, const QString& word, QWidget* parent);

    // A new picture, drawn at once: the same made for another scale.
    void SetPicture(const QPixmap& picture)
    {
        picture_ = picture;
        update();
    }
    // For a button on a window that is closing for good: the picture is not drawn again.
    void ReleasePicture() { picture_ = QPixmap(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF PictureOffset() const;

    QPixmap picture_;
};
