#pragma once

// What the screen tests use to play the real screens as a player would.

#include "ScreenWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Presses OK on every message box of the game as soon as it shows, noting its text; the
// test may look at the screen while the box is open.
class MessageWatcher : public QObject {
public:
    QStringList texts;
    std::function<void()> whileOpen;

    MessageWatcher() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            texts << box->text();
            if (whileOpen)
                whileOpen();
            QTimer::singleShot(0, box, &QMessageBox::accept);
        }
        return false;
    }
};

template <typename Screen> Screen* Shown()
{
    return qobject_cast<Screen*>(ScreenWindow::Current());
}

inline QPushButton* Button(QWidget* screen, const char* name)
{
    return screen->findChild<QPushButton*>(QString::fromLatin1(name));
}
