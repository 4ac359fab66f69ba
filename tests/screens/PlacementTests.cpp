// Where windows and message boxes go on the screen, offscreen: a window that fits stays where
// its layout puts it, one that does not is moved until it does; a message box is centred
// over the window that opened it and its OK button carries no picture, whatever the style.

#include "Message.h"
#include "ScreenWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// A style that puts pictures on the buttons of dialogs, as some desktops' styles do.
class StyleWithButtonIcons : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// What a message box looked like once shown; it is then answered.
struct SeenBox {
    QRect frame;
    bool okHasIcon = true;
};

class BoxWatcher : public QObject {
public:
    SeenBox seen;

    BoxWatcher() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            // Looked at once the box has placed itself, which it does as it shows.
            QTimer::singleShot(0, box, [this, box] {
                seen = {box->frameGeometry(), !box->button(QMessageBox::Ok)->icon().isNull()};
                box->accept();
            });
        }
        return false;
    }
};

} // namespace

class PlacementTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void WindowsAreMovedOnlyAsFarAsTheScreenNeeds_data();
    void WindowsAreMovedOnlyAsFarAsTheScreenNeeds();
    void MessageBoxesAreCentredOverTheirWindowWithAPlainOk_data();
    void MessageBoxesAreCentredOverTheirWindowWithAPlainOk();

private:
    QRect area_;
};

void PlacementTests::initTestCase()
{
    QApplication::setStyle(new StyleWithButtonIcons);
    area_ = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(area_.width() >= 640 && area_.height() >= 480);
}

void PlacementTests::WindowsAreMovedOnlyAsFarAsTheScreenNeeds_data()
{
    QTest::addColumn<QRect>("layout");
    QTest::addColumn<QPoint>("placed");
    const int right = area_.left() + area_.width(), bottom = area_.top() + area_.height();
    const QPoint corner = area_.topLeft();
    QTest::newRow("fits") << QRect(corner + QPoint(100, 80), QSize(300, 200)) << corner + QPoint(100, 80);
    QTest::newRow("touches the far corner") << QRect(QPoint(right - 300, bottom - 200), QSize(300, 200))
                                            << QPoint(right - 300, bottom - 200);
    QTest::newRow("past the right") << QRect(QPoint(right - 100, 80), QSize(300, 200)) << QPoint(right - 300, 80);
    QTest::newRow("past the bottom") << QRect(QPoint(100, bottom - 50), QSize(300, 200)) << QPoint(100, bottom - 200);
    QTest::newRow("before the left and top") << QRect(corner - QPoint(40, 30), QSize(300, 200)) << corner;
    QTest::newRow("wider than the screen") << QRect(corner + QPoint(100, 80), QSize(area_.width() + 2, 200))
                                           << QPoint(corner.x(), corner.y() + 80);
    QTest::newRow("larger than the screen") << QRect(corner + QPoint(100, 80), area_.size() + QSize(2, 18)) << corner;
}

void PlacementTests::WindowsAreMovedOnlyAsFarAsTheScreenNeeds()
{
    QFETCH(QRect, layout);
    QFETCH(QPoint, placed);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(layout);
    PlaceOnScreen(&window);
    QCOMPARE(window.pos(), placed);
    QCOMPARE(window.size(), layout.size());
}

void PlacementTests::MessageBoxesAreCentredOverTheirWindowWithAPlainOk_data()
{
    QTest::addColumn<QRect>("opener");
    QTest::addColumn<bool>("centred");
    QTest::newRow("a window in the middle") << QRect(area_.center() - QPoint(200, 150), QSize(400, 300)) << true;
    QTest::newRow("a window at the corner") << QRect(area_.topLeft(), QSize(120, 40)) << false;
}

void PlacementTests::MessageBoxesAreCentredOverTheirWindowWithAPlainOk()
{
    QFETCH(QRect, opener);
    QFETCH(bool, centred);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(opener);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    BoxWatcher watcher;
    ShowGameMessage(&window, QStringLiteral("またね！"));

    QVERIFY(!watcher.seen.okHasIcon);
    QVERIFY2(area_.contains(watcher.seen.frame), "the box is not wholly on the screen");
    if (centred) {
        const QPoint offset = watcher.seen.frame.center() - window.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2 off centre").arg(offset.x()).arg(offset.y())));
    }
}

QTEST_MAIN(PlacementTests)
#include "PlacementTests.moc"
