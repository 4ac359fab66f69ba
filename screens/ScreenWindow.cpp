#include "ScreenWindow.h"

#include "PictureBox.h"
#include "Program.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>

namespace {
QPointer<ScreenWindow> current;
}

ScreenWindow::ScreenWindow(Qt::WindowFlags flags) : QWidget(nullptr, flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    current = this;
    connect(qApp, &QGuiApplication::commitDataRequest, this, &ScreenWindow::CloseForSessionEnd);
}

ScreenWindow* ScreenWindow::Current() { return current; }

void ScreenWindow::Unload()
{
    unloading_ = true;
    close();
}

void ScreenWindow::CloseForSessionEnd()
{
    if (closed_)
        return;
    QueryUnload(CloseReason::SessionEnding);
    if (!closed_) {
        closed_ = true;
        close();
    }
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
    if (!current && !Program::Ended())
        Program::EndAtOnce();
}

void ScreenWindow::SetBackground(const QPixmap& picture)
{
    auto* background = new PictureBox(picture, this);
    background->setGeometry(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()));
    background->lower();
}
