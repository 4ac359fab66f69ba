#include "Message.h"

#include "ScreenWindow.h"

#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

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
    }
};

} // namespace

void ShowGameMessage(QWidget* parent, const QString& text)
{
    GameMessageBox box(parent, text);
    box.exec();
}
