#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QScreen;

// Why a screen is closing, as its close handler is told.
enum class CloseReason { User = 0, Program = 1, SessionEnding = 2 };

// Moves a window that would not wholly show on its screen's free area just enough that it
// does (as far as it is not larger); one that fits keeps its place. For a window about to
// be shown.
void PlaceOnScreen(QWidget* window);

// The scale the game's layout is to be drawn at on a screen: start-up, which knows the
// display, says.
using LayoutScaleRule = std::function<qreal(const QScreen&)>;

// A top-level screen of the game. Every screen is made anew when it is shown and
// deleted when it is unloaded; at most one exists at a time.
class ScreenWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScreenWindow(Qt::WindowFlags flags = {});

    // From its showing on, whenever its screen changes size, free area or scale, or the
    // window goes to another screen, the game's layout scale becomes what `rule` says for
    // that screen, and the window fits itself again: laid out at that scale, and moved
    // until it shows whole. For a window about to be shown.
    void FitToScreenBy(LayoutScaleRule rule) { layoutScaleRule_ = std::move(rule); }

    // Closes and deletes the window; its close handler hears CloseReason::Program.
    void Unload();

    // The screen that is open now, if any.
    static ScreenWindow* Current();

protected:
    // Runs for every close; a close is never refused.
    virtual void QueryUnload(CloseReason) {}

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The game's layout scale was the one given and may be another now, or the window's
    // screen changed its scale: the window lays itself out again.
    virtual void FollowLayoutScale(qreal) {}

    // The game's icon, one copy for every screen that shows it.
    void ShowGameIcon();

    // Lets go of the pictures a screen keeps apart from its controls, as it closes for good.
    virtual void ReleasePictures() {}

private:
    void CloseForSessionEnd();
    void ReleaseDrawing();
    void FollowScreen(QScreen* screen);
    void QueueFit();
    void FitToScreen();

    bool unloading_ = false;
    bool closed_ = false;
    LayoutScaleRule layoutScaleRule_;
    QPointer<QScreen> followed_;
    bool fitQueued_ = false;
};
