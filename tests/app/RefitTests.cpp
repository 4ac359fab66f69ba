// The game's windows when the screen changes under them, offscreen: it shrinks, it grows, a
// panel takes some of it, or the window goes to a monitor of another scale. The title, the
// menu, how to play and the play screen, at their layout's size, maximised and full screen,
// each end as the same window opened on the changed screen at start-up: the layout at the
// scale the start-up's rule gives there, every piece where a window made there puts it, and
// the window whole on the screen.

#include "Fonts.h"
#include "HowToPlayScreen.h"
#include "MenuScreen.h"
#include "PictureBox.h"
#include "PlayScreen.h"
#include "ScreenFit.h"
#include "ScreenWindow.h"
#include "Sound.h"
#include "TitleScreen.h"
#include "Twips.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using MakeScreen = std::function<ScreenWindow*()>;

enum class Change { Shrink, Grow, Panel, OtherMonitor };

// The monitor the windows open on, and one of two screen pixels to a pixel beside it.
struct Monitor {
    const char* name;
    QRect geometry;
    qreal ratio = 1;
};

// Sets the offscreen platform's monitors, as a display server reports a change of them.
void SetMonitors(const std::vector<Monitor>& monitors)
{
    QJsonArray screens;
    for (const Monitor& monitor : monitors)
        screens.append(QJsonObject{{"name", monitor.name},
                                   {"x", monitor.geometry.x()},
                                   {"y", monitor.geometry.y()},
                                   {"width", monitor.geometry.width()},
                                   {"height", monitor.geometry.height()},
                                   {"dpr", monitor.ratio}});
    QPlatformNativeInterface* platform = QGuiApplication::platformNativeInterface();
    using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    const auto set = reinterpret_cast<SetConfiguration>(platform->nativeResourceForIntegration("setConfiguration"));
    set(QJsonObject{{"screens", screens}}, platform);
    QCoreApplication::processEvents();
}

QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

const Monitor Second{"second", QRect(4000, 0, 640, 480), 2};

// The monitors before the change, and after it.
std::vector<Monitor> Before(Change change)
{
    const QRect first = change == Change::Shrink || change == Change::OtherMonitor ? QRect(0, 0, 1920, 1080)
                                                                                     : QRect(0, 0, 640, 480);
    return {{"first", first}, Second};
}

std::vector<Monitor> After(Change change)
{
    switch (change) {
    case Change::Shrink: return {{"first", QRect(0, 0, 640, 480)}, Second};
    case Change::Grow: return {{"first", QRect(0, 0, 1920, 1080)}, Second};
    default: return Before(change);
    }
}

// A panel along the top of the first monitor of 640 x 480, as a window manager reports it.
void GivePanel()
{
    QScreen* first = ScreenNamed("first");
    QWindowSystemInterface::handleScreenGeometryChange(first, first->geometry(), QRect(0, 24, 640, 456));
    QCoreApplication::processEvents();
}

void ShowIn(QWidget* window, Qt::WindowState state)
{
    window->setWindowState(state);
    window->show();
}

// Every piece of a window, the window first: where it is, in what font, with what picture,
// a line for each.
QStringList PiecesOf(const QWidget* window)
{
    const auto line = [](QRect geometry, qreal pointSize, QSize picture) {
        return QStringLiteral("%1,%2 %3x%4, %5 pt, picture %6x%7")
            .arg(geometry.x()).arg(geometry.y()).arg(geometry.width()).arg(geometry.height())
            .arg(pointSize, 0, 'f', 3).arg(picture.width()).arg(picture.height());
    };
    QStringList pieces{line(QRect(QPoint(), window->size()), 0, {})};
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(child);
        pieces.append(line(child->geometry(), child->font().pointSizeF(),
                           label ? label->pixmap().deviceIndependentSize().toSize() : QSize()));
    }
    return pieces;
}

// Whether every box shows the picture made for its window's scale, not one stretched.
bool PicturesMade(const QWidget* window)
{
    const QList<PictureBox*> boxes = window->findChildren<PictureBox*>();
    return std::all_of(boxes.begin(), boxes.end(), [](const PictureBox* box) {
        const auto& parts = box->Parts();
        return !parts.empty() && std::all_of(parts.begin(), parts.end(), [&](const pechi::pictures::PicturePart& part) {
            return part.pixmap.devicePixelRatio() == qGuiApp->devicePixelRatio();
        });
    });
}

ScreenWindow* MakePlayScreen()
{
    static pechi::RoundState round;
    return new PlayScreen(round, QCoreApplication::applicationDirPath().toStdString(), [] { return 0.0; });
}

bool WholeOnScreen(const QWidget* window)
{
    return window->screen()->availableGeometry().contains(window->frameGeometry());
}

void CloseTunes()
{
    pechi::sound::SendMci("close MainMidi");
    pechi::sound::SendMci("close BackMidi");
}

// Outlives the game's lock, which the first screen takes.
QTemporaryDir runtimeDir;

const ScreenFit fit(PlayScreen::Layout.size());

qreal LayoutScaleOn(const QScreen& screen) { return fit.LayoutScaleOn(screen); }

} // namespace

Q_DECLARE_METATYPE(Change)

class RefitTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void WindowsFitAgainAsAtStartUp_data();
    void WindowsFitAgainAsAtStartUp();
    void WindowsMadeLargerKeepFillingTheirWindow();
};

void RefitTests::initTestCase()
{
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UseGameFonts();
}

void RefitTests::WindowsFitAgainAsAtStartUp_data()
{
    QTest::addColumn<MakeScreen>("make");
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<Change>("change");
    QTest::addColumn<qreal>("scale");
    const struct {
        const char* name;
        MakeScreen make;
        bool sizable;
    } screens[] = {
        // Held on the screen: it would leave for the menu after its second.
        {"title",
         [] {
             auto* title = new TitleScreen;
             title->findChild<QTimer*>(QStringLiteral("menuTimer"))->stop();
             return title;
         },
         false},
        {"menu", [] { return new MenuScreen(QCoreApplication::applicationDirPath().toStdString()); }, false},
        {"how to play", [] { return new HowToPlayScreen; }, true},
        {"play", MakePlayScreen, true},
    };
    const struct {
        const char* name;
        Qt::WindowState state;
    } states[] = {
        {"normal", Qt::WindowNoState}, {"maximised", Qt::WindowMaximized}, {"full screen", Qt::WindowFullScreen}};
    // The scale the start-up's rule gives on the changed screen: the play screen, 642 x 498,
    // shows whole at 0.95 on 640 x 480, at 0.9 with a panel of 24, and at 0.95 on 640 x 480
    // at two screen pixels to a pixel (1280 x 960 of them).
    const struct {
        const char* name;
        Change change;
        qreal scale;
    } changes[] = {{"shrunk from 1920 x 1080 to 640 x 480", Change::Shrink, 0.95},
                   {"grown from 640 x 480 to 1920 x 1080", Change::Grow, 1},
                   {"given a panel on 640 x 480", Change::Panel, 0.9},
                   {"moved to a monitor of twice the scale", Change::OtherMonitor, 0.95}};
    for (const auto& screen : screens)
        for (const auto& state : states)
            for (const auto& change : changes)
                if (screen.sizable || state.state == Qt::WindowNoState)
                    QTest::addRow("%s, %s, %s", screen.name, state.name, change.name)
                        << screen.make << state.state << change.change << change.scale;
}

void RefitTests::WindowsFitAgainAsAtStartUp()
{
    QFETCH(MakeScreen, make);
    QFETCH(Qt::WindowState, state);
    QFETCH(Change, change);
    QFETCH(qreal, scale);
    const auto target = [&] { return ScreenNamed(change == Change::OtherMonitor ? "second" : "first"); };

    // The window the start-up makes on the changed screen.
    SetMonitors(After(change));
    if (change == Change::Panel)
        GivePanel();
    SetLayoutScale(LayoutScaleOn(*target()));
    QCOMPARE(LayoutScale(), scale);
    QStringList madeThere;
    {
        const std::unique_ptr<ScreenWindow> window(make());
        window->move(target()->availableGeometry().topLeft());
        window->setScreen(target());
        ShowIn(window.get(), state);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(PicturesMade(window.get()));
        madeThere = PiecesOf(window.get());
        CloseTunes();
    }

    // The same window opened before the change, then seeing it.
    SetMonitors(Before(change));
    SetLayoutScale(LayoutScaleOn(*ScreenNamed("first")));
    const std::unique_ptr<ScreenWindow> window(make());
    window->setScreen(ScreenNamed("first"));
    window->FitToScreenBy(LayoutScaleOn);
    ShowIn(window.get(), state);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    if (change == Change::Panel)
        GivePanel();
    else if (change == Change::OtherMonitor)
        window->move(target()->availableGeometry().topLeft() + QPoint(10, 10));
    else
        SetMonitors(After(change));
    QTRY_COMPARE(window->screen(), target());
    if (state != Qt::WindowNoState)
        window->windowHandle()->handle()->setWindowState(state); // as a window manager fits it to its screen
    QTRY_COMPARE(LayoutScale(), scale);
    // Pictures stretched from the old scale are made anew once a frame is drawn.
    QTRY_VERIFY(PicturesMade(window.get()));
    QTRY_COMPARE(PiecesOf(window.get()), madeThere);
    if (state == Qt::WindowNoState)
        QVERIFY2(WholeOnScreen(window.get()), "the window is not whole on its screen");
    CloseTunes();
    SetLayoutScale(1);
}

// A play screen the player dragged larger than its layout keeps filling its window when the
// screen shrinks, the window as large as the screen's free area holds.
void RefitTests::WindowsMadeLargerKeepFillingTheirWindow()
{
    SetMonitors(Before(Change::Shrink));
    SetLayoutScale(LayoutScaleOn(*ScreenNamed("first")));
    const std::unique_ptr<ScreenWindow> window(MakePlayScreen());
    window->FitToScreenBy(LayoutScaleOn);
    window->resize(1000, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    SetMonitors(After(Change::Shrink));
    QTRY_COMPARE(LayoutScale(), 0.95);
    const QSize frame = window->frameGeometry().size() - window->size();
    QTRY_COMPARE(window->size(), ScreenNamed("first")->availableGeometry().size() - frame);
    QTRY_VERIFY(PicturesMade(window.get()));
    QVERIFY2(WholeOnScreen(window.get()), "the window is not whole on its screen");

    // As the same window made on the small screen and given that size.
    QStringList madeThere;
    {
        const std::unique_ptr<ScreenWindow> there(MakePlayScreen());
        there->resize(window->size());
        there->show();
        QVERIFY(QTest::qWaitForWindowExposed(there.get()));
        QTRY_VERIFY(PicturesMade(there.get()));
        madeThere = PiecesOf(there.get());
    }
    QTRY_COMPARE(PiecesOf(window.get()), madeThere);
    QVERIFY(qobject_cast<ScalableScreen*>(window.get())->Scale() > 0.95);
    CloseTunes();
    SetLayoutScale(1);
}

QTEST_MAIN(RefitTests)
#include "RefitTests.moc"
