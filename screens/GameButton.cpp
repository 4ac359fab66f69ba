#include "GameButton.h"

#include "PictureBox.h"
#include "Twips.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace {

const QColor kFrame(0x3d, 0x6b, 0x27);
const QColor kLight(255, 255, 255, 210);
const QColor kShade(0, 0, 0, 110);
const QColor kHoverGlow(255, 255, 255, 45);
const QColor kHoverFrame(0xff, 0x9a, 0x1f);
const QColor kPressedDim(0, 0, 0, 60);
const QColor kFocus(0x1e, 0x6f, 0xe0);

// A frame, dark or (under the mouse) glowing, then a light edge on one side and a
// shaded one on the other: lit from the top left when raised, from the bottom right
// when pressed in.
void DrawRaisedEdge(QPainter& painter, QRect rect, bool pressed, bool hovered, qreal scale)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(kFrame);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QRect inside = rect.adjusted(1, 1, -1, -1);
    const QColor topLeft = pressed ? kShade : kLight;
    const QColor bottomRight = pressed ? kLight : kShade;
    const int edge = ScaledPixels(2, scale);
    painter.fillRect(QRect(inside.left(), inside.top(), inside.width(), edge), topLeft);
    painter.fillRect(QRect(inside.left(), inside.top() + edge, edge, inside.height() - edge), topLeft);
    painter.fillRect(QRect(inside.left() + edge, inside.bottom() - edge + 1, inside.width() - edge, edge), bottomRight);
    painter.fillRect(QRect(inside.right() - edge + 1, inside.top() + edge, edge, inside.height() - 2 * edge), bottomRight);
    if (hovered) {
        const qreal glow = ScaledPixels(2, scale);
        painter.setPen(QPen(kHoverFrame, glow));
        painter.drawRect(QRectF(rect).adjusted(glow / 2, glow / 2, -glow / 2, -glow / 2));
    }
}

// A ring inside the button's edge, clear of its word, that no player can miss; its corners
// round more on a larger layout, never less than on the layout's own.
void DrawFocus(QPainter& painter, QRect rect, int inset, qreal scale)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFocus, ScaledPixels(2, scale)));
    painter.setBrush(Qt::NoBrush);
    const qreal corner = std::max<qreal>(3, 3 * scale);
    painter.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), corner, corner);
}

// The style draws a button's edges a pixel wide at any size. On a layout drawn larger
// than the game's scale, the button without its word is drawn at its size at the game's
// scale, onto a surface of as many more device pixels to the pixel as the layout is
// larger, and copied pixel for pixel; the word is drawn in its enlarged font.
void DrawEnlarged(QPainter& painter, QStyleOptionButton option, const QWidget& button, const QStyle& style, qreal scale)
{
    const qreal ratio = button.devicePixelRatioF();
    const QSize device = (QSizeF(button.size()) * ratio).toSize();
    const int gameWidth = std::max(1, int(std::lround(button.width() * LayoutScale() / scale)));
    QPixmap surface(device);
    surface.setDevicePixelRatio(qreal(device.width()) / gameWidth);
    surface.fill(Qt::transparent);
    QStyleOptionButton edges = option;
    edges.rect = QRect(QPoint(), QSizeF(surface.deviceIndependentSize()).toSize());
    edges.text.clear();
    {
        QPainter onSurface(&surface);
        style.drawControl(QStyle::CE_PushButton, &edges, &onSurface, &button);
    }
    // A band at a time, as a button full screen is tall enough for Qt to share its drawing
    // out to its pool of threads.
    const QRect rect = button.rect();
    DrawInBands(painter, QRegion(rect), [&] { painter.drawPixmap(QRectF(rect), surface, QRectF(surface.rect())); });
    painter.setClipping(false);
    style.drawControl(QStyle::CE_PushButtonLabel, &option, &painter, &button);
}

} // namespace

void DrawGameButton(QPainter& painter, QStyleOptionButton option, const QWidget& button, const QStyle& style,
                    qreal scale)
{
    // The style shows the focus only once a key has moved it, and faintly; a new player
    // must see from the start which button Enter presses.
    if (button.hasFocus())
        option.state |= QStyle::State_KeyboardFocusChange;
    if (scale == LayoutScale())
        style.drawControl(QStyle::CE_PushButton, &option, &painter, &button);
    else
        DrawEnlarged(painter, option, button, style, scale);
    if (button.hasFocus())
        DrawFocus(painter, button.rect(), ScaledPixels(2, scale), scale);
}

void GameButton::SetScale(qreal scale)
{
    scale_ = scale;
    update();
}

void GameButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void GameButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    DrawGameButton(painter, option, *this, *style(), scale_);
}

PictureButton::PictureButton(const QPixmap& picture, const QString& word, QWidget* parent)
    : GameButton(parent), picture_(picture)
{
    // The word is in the picture; a screen reader still needs it as text.
    setAccessibleName(word);
    setToolTip(word);
    setAttribute(Qt::WA_Hover);
}

QPointF PictureButton::PictureOffset() const
{
    // Centred on whole device pixels, so that the picture made for the screen is copied
    // pixel for pixel; the 60-pixel pictures are cut at top and bottom. Pressed, it
    // sinks by a pixel, or by as many device pixels as make one.
    const qreal ratio = devicePixelRatioF();
    const QSizeF size = picture_.deviceIndependentSize();
    const qreal sink = isDown() ? std::max(1.0, std::round(ratio)) : 0;
    return QPointF(std::trunc((width() - size.width()) * ratio / 2) + sink,
                   std::trunc((height() - size.height()) * ratio / 2) + sink) / ratio;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    const bool pressed = isDown();
    painter.drawPixmap(PictureOffset(), picture_);
    const bool hovered = !pressed && underMouse() && isEnabled();
    if (pressed)
        painter.fillRect(rect(), kPressedDim);
    else if (hovered)
        painter.fillRect(rect(), kHoverGlow);
    DrawRaisedEdge(painter, rect(), pressed, hovered, Scale());
    if (hasFocus())
        DrawFocus(painter, rect(), ScaledPixels(4, Scale()), Scale());
}
