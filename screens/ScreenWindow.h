#pragma once

#include <QWidget>

// Why a screen is closing, as its close handler is told.
enum class CloseReason { User = 0, Program = 1, SessionEnding = 2 };

// Moves a window that would not wholly show on its screen's free area just enough that it
// does (as far as it is not larger); one that fits keeps its place. For a window about to
// be shown.
void PlaceOnScreen(QWidget* window);

// A top-level screen of the game. Every screen is made anew when it is shown and
// deleted when it is unloaded; at most one exists at a time.
class ScreenWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScreenWindow(Qt::WindowFlags flags = {});

    // Closes and deletes the window; its close handler hears CloseReason::Program.
    void Unload();

    // The screen that is open now, if any.
    static ScreenWindow* Current();

protected:
    // Runs for every close; a close is never refused.
    virtual void QueryUnload(CloseReason) {}

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // A background drawn from the top-left at its own size, cut where it does not fit.
    void SetBackground(const QPixmap& picture);

    // The game's icon, one copy for every screen that shows it.
    void ShowGameIcon();

    // Lets go of the pictures a screen keeps apart from its controls, as it closes for good.
    virtual void ReleasePictures() {}

private:
    void CloseForSessionEnd();
    void ReleaseDrawing();

    bool unloading_ = false;
    bool closed_ = false;
};
