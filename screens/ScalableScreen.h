#pragma once

#include "ScreenWindow.h"

#include <QFont>
#include <QPixmap>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

class PictureBox;

// Whether the player may make a screen larger than its layout.
enum class Sizing { Fixed, PlayerMayEnlarge };

// A screen laid out from its layout at its own size, which it draws at any scale: at the
// game's, and again at the new one when the game's scale changes with the screen.
//
// One that the player may make larger than its layout (maximised, resized, or full screen
// by F11 or the window manager's own command) then draws its whole layout at the largest
// scale that fits, centred on the window's own background, its fonts, pictures and button
// edges with it; at its layout's size it is drawn at the game's scale, as the screens of
// fixed size are. F11 again, or Escape, leaves full screen. Nothing of the size outlives
// the window.
class ScalableScreen : public ScreenWindow {
    Q_OBJECT
public:
    // layout: the window's client area in the layout, at the layout's own size.
    explicit ScalableScreen(QRect layout, Sizing sizing = Sizing::PlayerMayEnlarge, Qt::WindowFlags flags = {});

    // The scale the layout is drawn at now.
    qreal Scale() const { return scale_; }

protected:
    // Lays a control out at its place inside its parent at the layout's own size; with the
    // font GameFont gave it, its text grows with the layout.
    void Place(QWidget* control, QRect fullSize, std::optional<QFont> font = std::nullopt);
    // Hands `show` a built-in picture rendered for the scale the layout is drawn at, now and
    // at every new scale: as much of it as a box of the full size `shown` holds, or all of it.
    // The first frame at a new scale stretches the picture of the old one; the picture for
    // the new scale, slower to make, follows once that frame is drawn.
    void ShowPicture(const QString& name, QSize shown, std::function<void(const QPixmap&)> show);
    // The same for a box's picture. Larger than the layout, the box holds none of what its
    // controls at the places `covered` (in the box, at the layout's own size) cover with
    // pictures of their own.
    void ShowPicture(const QString& name, QSize shown, PictureBox* box, std::vector<QRect> covered = {});

    // Runs each time the layout is laid out anew: for what a screen sizes by its content.
    virtual void LaidOut() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A window closing for good: its pictures are not drawn again.
    void ReleasePictures() override;
    void FollowLayoutScale(qreal from) override;

private:
    struct Piece {
        QWidget* control;
        QRect fullSize;
        std::optional<QFont> font; // at fontScale, the game's scale when it was placed
        qreal fontScale;
    };
    struct ShownPicture {
        QString name;
        QSize shown;
        std::function<void(const QPixmap&)> show; // and the picture it was handed; or, for a box's:
        QPixmap held;
        PictureBox* box;
        std::vector<QRect> covered;
        bool stretched;
    };

    QSize LayoutSize(qreal scale) const;
    void FillWindow();
    void LayOut(qreal scale, QPoint origin);
    void Lay(const Piece& piece) const;
    void Show(ShownPicture& picture) const;
    static void Release(ShownPicture& picture);
    static bool Stretch(ShownPicture& picture, qreal by);
    void ShowPictures(qreal from);
    void ShowCrispPictures();

    QRect layout_;
    Sizing sizing_;
    qreal scale_;
    QPoint origin_;
    std::vector<Piece> pieces_;
    std::vector<ShownPicture> pictures_;
    // Boxes' pictures are shown stretched from another scale; they are made anew for this
    // one once a frame of the new size has been drawn.
    bool stretched_ = false;
    bool crispQueued_ = false;
};
