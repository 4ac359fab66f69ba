#include "ScalableScreen.h"

#include "GameButton.h"
#include "PictureBox.h"
#include "Pictures.h"
#include "Twips.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

ScalableScreen::ScalableScreen(QRect layout, Sizing sizing, Qt::WindowFlags flags)
    : ScreenWindow(flags), layout_(layout), sizing_(sizing), scale_(LayoutScale())
{
    // The window's own background is drawn by paintEvent, a band at a time.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScalableScreen::Place(QWidget* control, QRect fullSize, std::optional<QFont> font)
{
    pieces_.push_back({control, fullSize, std::move(font), LayoutScale()});
    Lay(pieces_.back());
}

void ScalableScreen::ShowPicture(const QString& name, QSize shown, std::function<void(const QPixmap&)> show)
{
    pictures_.push_back({name, shown, std::move(show), QPixmap(), nullptr, {}, false});
    Show(pictures_.back());
}

void ScalableScreen::ShowPicture(const QString& name, QSize shown, PictureBox* box, std::vector<QRect> covered)
{
    pictures_.push_back({name, shown, {}, QPixmap(), box, std::move(covered), false});
    Show(pictures_.back());
}

void ScalableScreen::Lay(const Piece& piece) const
{
    // Only the window's own controls move with the centred layout; those inside them keep
    // their place in their box.
    const QPoint origin = piece.control->parentWidget() == this ? origin_ : QPoint();
    piece.control->setGeometry(Scaled(piece.fullSize, scale_).translated(origin));
    if (piece.font) {
        QFont font = *piece.font;
        if (scale_ != piece.fontScale)
            font.setPointSizeF(font.pointSizeF() * scale_ / piece.fontScale);
        piece.control->setFont(font);
    }
    if (auto* button = qobject_cast<GameButton*>(piece.control))
        button->SetScale(scale_);
}

void ScalableScreen::Show(ShownPicture& picture) const
{
    if (!picture.box) {
        picture.held = pechi::pictures::Picture(picture.name, picture.shown, scale_);
        picture.show(picture.held);
    } else if (scale_ > LayoutScale() && !picture.covered.empty()) {
        picture.box->SetParts(pechi::pictures::PictureAround(picture.name, picture.shown, scale_, picture.covered));
    } else {
        picture.box->SetPicture(pechi::pictures::Picture(picture.name, picture.shown, scale_));
    }
}

void ScalableScreen::Release(ShownPicture& picture)
{
    if (picture.box) {
        picture.box->ReleasePicture();
    } else {
        picture.held = QPixmap();
        picture.show(QPixmap());
    }
}

bool ScalableScreen::Stretch(ShownPicture& picture, qreal by)
{
    if (picture.box)
        return picture.box->Stretch(by);
    if (picture.held.isNull())
        return false;
    // Let go of by the controls, the picture is held once and takes its new ratio without
    // being copied.
    QPixmap pixmap = std::move(picture.held);
    picture.show(QPixmap());
    pixmap.setDevicePixelRatio(pixmap.devicePixelRatio() / by);
    picture.held = pixmap;
    picture.show(pixmap);
    return true;
}

void ScalableScreen::ShowPictures(qreal from)
{
    // A picture held whole is stretched; the others are let go before any is made anew, so
    // that the pictures of two scales are never held together.
    for (ShownPicture& picture : pictures_) {
        picture.stretched = Stretch(picture, scale_ / from);
        stretched_ = stretched_ || picture.stretched;
        if (!picture.stretched)
            Release(picture);
    }
    for (ShownPicture& picture : pictures_)
        if (!picture.stretched)
            Show(picture);
}

void ScalableScreen::ShowCrispPictures()
{
    crispQueued_ = false;
    if (!stretched_)
        return;
    stretched_ = false;
    // All are let go before any is made anew: no picture of the old scale is held while
    // those of the new one are decoded.
    for (ShownPicture& picture : pictures_)
        if (picture.stretched)
            Release(picture);
    for (ShownPicture& picture : pictures_) {
        if (picture.stretched)
            Show(picture);
        picture.stretched = false;
    }
}

void ScalableScreen::ReleasePictures()
{
    for (ShownPicture& picture : pictures_)
        picture.held = QPixmap();
}

void ScalableScreen::LayOut(qreal scale, QPoint origin)
{
    if (scale == scale_ && origin == origin_)
        return;
    const qreal from = scale_;
    scale_ = scale;
    origin_ = origin;
    for (const Piece& piece : pieces_)
        Lay(piece);
    LaidOut();
    if (scale == from)
        return;
    // Decoding the pictures for a larger scale takes longer than a frame: the first frame at
    // it stretches those shown now, made anew once that frame is drawn (see paintEvent).
    // Those of the layout's own size are quick to make, and are made at once.
    ShowPictures(from);
    if (scale == LayoutScale())
        ShowCrispPictures();
}

void ScalableScreen::paintEvent(QPaintEvent* event)
{
    // Around the controls and in the margins of a larger window, the window's background
    // is a region of many rectangles and, full screen, of a thousand lines.
    QPainter painter(this);
    DrawInBands(painter, event->region(), [&] { painter.fillRect(rect(), palette().window()); });
    if (stretched_ && !crispQueued_) {
        crispQueued_ = true;
        QMetaObject::invokeMethod(this, &ScalableScreen::ShowCrispPictures, Qt::QueuedConnection);
    }
}

void ScalableScreen::resizeEvent(QResizeEvent* event)
{
    ScreenWindow::resizeEvent(event);
    FillWindow();
}

// The window's size at its layout's place at that scale: its edges are scaled, as the
// screens place it.
QSize ScalableScreen::LayoutSize(qreal scale) const { return Scaled(layout_, scale).size(); }

void ScalableScreen::FillWindow()
{
    // The window's own size, not a resize event's: when the window system reports several
    // sizes at once (a window manager taking a maximised window out of maximised and on to
    // full screen), the window takes the last of them at once but is told of it with the
    // first, and hears of none after it.
    const QSize window = size();
    // At its layout's size the window is drawn at the game's scale, whatever the rounding of
    // its edges; larger, at the largest scale that fits; never smaller than the game's: a
    // window made smaller than its layout cuts it.
    qreal scale = LayoutScale();
    const QSize layoutSize = LayoutSize(scale);
    if (window.width() > layoutSize.width() || window.height() > layoutSize.height())
        scale = std::max(scale, std::min(qreal(window.width()) / layout_.width(),
                                         qreal(window.height()) / layout_.height()));
    const QSize drawn = Scaled(QRect(QPoint(), layout_.size()), scale).size();
    LayOut(scale, QPoint(std::max(0, (window.width() - drawn.width()) / 2),
                         std::max(0, (window.height() - drawn.height()) / 2)));
}

void ScalableScreen::keyPressEvent(QKeyEvent* event)
{
    // Keys come here that the focused control had no use for.
    const bool toggle = sizing_ == Sizing::PlayerMayEnlarge &&
                        (event->key() == Qt::Key_F11 || (event->key() == Qt::Key_Escape && isFullScreen()));
    if (!toggle) {
        ScreenWindow::keyPressEvent(event);
        return;
    }
    // Once a press: a held F11's repeats never come this far (HeldKeys).
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void ScalableScreen::FollowLayoutScale(qreal from)
{
    const QSize layoutSize = LayoutSize(LayoutScale());
    if (sizing_ == Sizing::Fixed)
        setFixedSize(layoutSize);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QSize before = LayoutSize(from);
        // A window at its layout's size takes its new one; so does one the window system
        // has cut, keeping its pixels while its screen's scale changed. One the player made
        // larger keeps its size, as far as the screen's free area holds it.
        if (width() <= before.width() && height() <= before.height()) {
            resize(layoutSize);
        } else {
            const QSize frame = frameGeometry().size() - size();
            resize(size().boundedTo(screen()->availableGeometry().size() - frame).expandedTo(layoutSize));
        }
    }
    FillWindow();
}
