#pragma once

#include <QMessageBox>
#include <QPixmap>
#include <QRect>

// A message of the game in its own look: its words in the game's gothic, large enough for
// a child, on the field's colour, under a picture of the moment (a mole glad at a clear,
// dizzy at game over, waving goodbye; none for a level's intro), with one OK drawn as the
// game's buttons are. Still a message box to the desktop and to a screen reader: a modal
// dialog named ぺちころ, its text its accessible name and description, answered by Enter,
// Space, Escape or OK, which holds the focus. It is drawn at the scale its window's layout
// is drawn at, larger with a window made larger, and centred over that window. Nothing
// closes it but the player, and it keeps nothing once answered.
class MessageWindow : public QMessageBox {
    Q_OBJECT
public:
    MessageWindow(QWidget* opener, const QString& text);

    // The scale the message is drawn at: that of its opener's layout.
    qreal Scale() const { return scale_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayOut(const QString& text);

    qreal scale_;
    QPixmap picture_;
    QRect picturePlace_;
    QSize size_;
    bool hiddenUntilDrawn_ = false;
};
