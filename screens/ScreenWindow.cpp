#include "ScreenWindow.h"

#include "FixedSizeHint.h"
#include "GameButton.h"
#include "HeldKeys.h"
#include "GameEnd.h"
#include "PictureBox.h"
#include "Pictures.h"
#include "Twips.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {
QPointer<ScreenWindow> current;
// The screen the game's layout scale was last fitted to; none before the first window,
// whose scale start-up has fitted to the screen it opens on.
QPointer<QScreen> fittedScreen;
}

void PlaceOnScreen(QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    QRect area = screen->availableGeometry();
    // Under a scale that is not whole the area is rounded up to whole pixels of ours: its
    // last row and column may lie partly beyond the screen.
    if (const qreal ratio = screen->devicePixelRatio(); ratio != std::floor(ratio))
        area.adjust(0, 0, -1, -1);
    if (!area.contains(frame)) {
        // Pushed back from the right and bottom edges first, so a window larger than the
        // screen keeps its top-left corner (and title bar) in sight.
        const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - frame.width()));
        const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - frame.height()));
        window->move(x, y);
    }
}

ScreenWindow::ScreenWindow(Qt::WindowFlags flags) : QWidget(nullptr, flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    HeldKeys::Watch();
    current = this;
    connect(qApp, &QGuiApplication::commitDataRequest, this, &ScreenWindow::CloseForSessionEnd);
}

ScreenWindow* ScreenWindow::Current() { return current; }

void ScreenWindow::Unload()
{
    unloading_ = true;
    close();
    ReleaseDrawing();
}

// The window itself is deleted once control is back in the main event loop, and a message
// box that the next screen opens at once holds that up; so its pictures and its drawing
// surface go now, and two screens' worth are never held at once.
void ScreenWindow::ReleaseDrawing()
{
    for (PictureBox* box : findChildren<PictureBox*>())
        box->ReleasePicture();
    for (PictureButton* button : findChildren<PictureButton*>())
        button->ReleasePicture();
    for (QLabel* label : findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            label->setPixmap({});
    ReleasePictures();
    if (QBackingStore* store = backingStore())
        store->resize(QSize(1, 1));
}

// The desktop is logging off or shutting down: the screen closes what it opened, and the
// game ends without a word or a sound.
void ScreenWindow::CloseForSessionEnd()
{
    if (closed_)
        return;
    QueryUnload(CloseReason::SessionEnding);
    closed_ = true;
    close();
    EndGameAtOnce();
}

void ScreenWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (closed_)
        return;
    closed_ = true;
    if (current == this)
        current = nullptr;
    if (unloading_) {
        QueryUnload(CloseReason::Program);
        return;
    }
    // Nothing but the player closes a screen that the game did not unload itself.
    QueryUnload(CloseReason::User);
    // When the last screen goes, so does the game.
    if (!current && !GameEnded())
        EndGameAtOnce();
}

void ScreenWindow::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        if (layoutScaleRule_ && !followed_) {
            connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
                FollowScreen(screen);
                QueueFit();
            });
            FollowScreen(screen());
            if (!fittedScreen)
                fittedScreen = screen();
            // Opened on another screen than the last window was on: laid out for this one
            // before it is first drawn.
            if (fittedScreen != screen())
                FitToScreen();
        }
        PlaceOnScreen(this);
        if (minimumSize() == maximumSize())
            AdvertiseFixedSize(windowHandle());
    }
    QWidget::showEvent(event);
}

void ScreenWindow::FollowScreen(QScreen* screen)
{
    if (followed_)
        disconnect(followed_, nullptr, this, nullptr);
    followed_ = screen;
    if (!screen)
        return;
    connect(screen, &QScreen::geometryChanged, this, &ScreenWindow::QueueFit);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenWindow::QueueFit);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ScreenWindow::QueueFit);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &ScreenWindow::QueueFit);
}

// A change of screen comes as several signals, and Qt finishes taking it in after them:
// the window fits itself once, after all of them.
void ScreenWindow::QueueFit()
{
    if (fitQueued_)
        return;
    fitQueued_ = true;
    QMetaObject::invokeMethod(this, &ScreenWindow::FitToScreen, Qt::QueuedConnection);
}

void ScreenWindow::FitToScreen()
{
    fitQueued_ = false;
    if (closed_)
        return;
    fittedScreen = screen();
    const qreal from = LayoutScale();
    SetLayoutScale(layoutScaleRule_(*fittedScreen));
    FollowLayoutScale(from);
    // A maximised or full-screen window is the window manager's to fit.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // Moved to a monitor of another scale, the window keeps its size in the old one's
    // pixels on X11, its layout cut: it is given its size again in the new one's.
    if (QWindow* window = windowHandle(); window && window->geometry().size() != size())
        window->resize(size());
    PlaceOnScreen(this);
}

void ScreenWindow::ShowGameIcon()
{
    // A window's own icon shows in its title bar and the task switcher, at most 64 pixels
    // even at two device pixels to the pixel; launchers take larger ones from the
    // installed icon theme. Qt converts every size the icon has for each new window, a
    // message box too: 128 and 256 pixels took 0.7 MB more as the play screen's box opened.
    // Made once, for every screen; never destroyed, so that no picture outlives the
    // application object at exit.
    static const QIcon* const icon = new QIcon(pechi::pictures::AppIcon(64));
    setWindowIcon(*icon);
}
