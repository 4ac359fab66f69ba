#include "Message.h"

#include "FixedSizeHint.h"
#include "ScreenWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProxyStyle>
#include <QShowEvent>
#include <QTimer>

namespace {

// The application's style, but with no pictures on the buttons of a dialog, which some
// desktops' styles put there (a tick on OK): the game's boxes carry no picture at all.
// Asked to take the tick off once it is on, the style would still have read its
// pictures, and Qt shows such a file to every image plugin first, loading Qt SVG.
class StyleWithoutButtonIcons : public QProxyStyle {
public:
    explicit StyleWithoutButtonIcons(QObject* owner) : QProxyStyle(QApplication::style()->name())
    {
        setParent(owner);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class GameMessageBox : public QMessageBox {
public:
    GameMessageBox(QWidget* parent, const QString& text)
        : QMessageBox(QMessageBox::NoIcon, QStringLiteral("ぺちころ"), text, QMessageBox::NoButton, parent)
    {
        // Only the row of buttons asks; the buttons themselves keep the application's style.
        if (auto* buttons = findChild<QDialogButtonBox*>())
            buttons->setStyle(new StyleWithoutButtonIcons(this));
        setStandardButtons(QMessageBox::Ok);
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
