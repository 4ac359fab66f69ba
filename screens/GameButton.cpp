#include "GameButton.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

void GameButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

PictureButton::PictureButton(const QPixmap& picture, const QString& word, QWidget* parent)
    : GameButton(parent), picture_(picture)
{
    // The word is in the picture; a screen reader still needs it as text.
    setAccessibleName(word);
    setToolTip(word);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = {};
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // Inside the bevel; the 60-pixel pictures are cut at top and bottom.
    const QRect inside = rect().adjusted(2, 2, -2, -2);
    const QSize size = picture_.deviceIndependentSize().toSize();
    QPoint topLeft((width() - size.width()) / 2, (height() - size.height()) / 2);
    if (isDown())
        topLeft += QPoint(1, 1);
    painter.setClipRect(inside);
    painter.drawPixmap(topLeft, picture_);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = inside.adjusted(2, 2, -2, -2);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
