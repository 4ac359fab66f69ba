#include "Message.h"

#include "FixedSizeHint.h"
#include "ScreenWindow.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {

class GameMessageBox : public QMessageBox {
public:
    GameMessageBox(QWidget* parent, const QString& text)
        : QMessageBox(QMessageBox::NoIcon, QStringLiteral("ぺちころ"), text, QMessageBox::Ok, parent)
    {
        // Some styles put a tick on OK; the game's boxes carry no picture at all.
        button(QMessageBox::Ok)->setIcon({});
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box takes its final size here, after Qt has placed it by the size it had before.
        QMessageBox::showEvent(event);
        if (event->spontaneous())
            return;
        if (QWidget* opener = parentWidget()) {
            QRect frame = frameGeometry();
            frame.moveCenter(opener->window()->frameGeometry().center());
            move(frame.topLeft());
        }
        PlaceOnScreen(this);
        AdvertiseFixedSize(windowHandle());
        // A compositing X11 desktop shows a new window at once, black until it is drawn;
        // the box stays see-through until its first picture has gone out.
        hiddenUntilDrawn_ = QGuiApplication::platformName() == QLatin1String("xcb");
        if (hiddenUntilDrawn_)
            setWindowOpacity(0.0);
    }

    void paintEvent(QPaintEvent* event) override
    {
        QMessageBox::paintEvent(event);
        if (!hiddenUntilDrawn_)
            return;
        hiddenUntilDrawn_ = false;
        // Queued, so it comes after this picture has been handed to the X server.
        QTimer::singleShot(0, this, [this] { setWindowOpacity(1.0); });
    }

private:
    bool hiddenUntilDrawn_ = false;
};

} // namespace

void ShowGameMessage(QWidget* parent, const QString& text)
{
    GameMessageBox box(parent, text);
    box.exec();
}
