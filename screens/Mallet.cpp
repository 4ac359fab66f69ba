#include "Mallet.h"

#include "Pictures.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace {

// Where both drawings of the mallet have the middle of the face it strikes with, in their
// own pixels (pictures/drawings/MalletPicture.svg).
constexpr QPointF Face(16, 36);

// Long enough to be seen after a click whose button comes up at once.
constexpr int SwingMs = 150;

QCursor MalletCursor(const char* name, qreal layoutScale)
{
    const QPixmap picture = pechi::pictures::PointerPicture(QString::fromLatin1(name), layoutScale);
    // Qt's X11 platform takes a pointer's hot spot in its picture's own pixels, the others
    // in the window's.
    const bool inPicturePixels = QGuiApplication::platformName() == QLatin1String("xcb");
    const QPointF spot = Face * layoutScale * (inPicturePixels ? picture.devicePixelRatio() : 1.0);
    return QCursor(picture, int(std::lround(spot.x())), int(std::lround(spot.y())));
}

} // namespace

Mallet::Mallet(QWidget* field) : QObject(field), field_(field)
{
    field->installEventFilter(this);
    swing_.setSingleShot(true);
    swing_.setInterval(SwingMs);
    connect(&swing_, &QTimer::timeout, this, &Mallet::Show);
}

void Mallet::SetScale(qreal layoutScale)
{
    if (layoutScale == scale_)
        return;
    scale_ = layoutScale;
    held_ = MalletCursor("MalletPicture", layoutScale);
    swung_ = MalletCursor("MalletSwungPicture", layoutScale);
    Show();
}

void Mallet::Release()
{
    swing_.stop();
    field_->unsetCursor();
    held_ = swung_ = QCursor();
    scale_ = 0;
}

bool Mallet::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Swing();
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            down_ = false;
            Show();
        }
        break;
    case QEvent::MouseMove:
        if (hidden_) {
            Unhide();
            Show();
        }
        break;
    case QEvent::TouchBegin:
        // The field hears of the mouse's moves only while they would bring the mallet back.
        hidden_ = true;
        field_->setMouseTracking(true);
        Show();
        break;
    default: break;
    }
    return false;
}

void Mallet::Swing()
{
    down_ = true;
    Unhide();
    swing_.start();
    Show();
}

void Mallet::Unhide()
{
    hidden_ = false;
    field_->setMouseTracking(false);
}

// Hidden since a touch, down while held or swinging, else held up.
void Mallet::Show()
{
    if (scale_ == 0)
        return;
    if (hidden_)
        field_->setCursor(Qt::BlankCursor);
    else
        field_->setCursor(down_ || swing_.isActive() ? swung_ : held_);
}
