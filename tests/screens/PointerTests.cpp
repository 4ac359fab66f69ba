// The mouse and touch on the real play screen, offscreen: a press of the primary button, or
// a finger, on a hole's picture strikes that hole as its key does, at the press, wherever
// the window draws its layout (at its own size and made larger, the layout centred); the
// grass, the side panel and the margins strike nothing; two fingers strike two holes; a
// press dragged off strikes once; while a message is up the field takes no press. Over the
// field the pointer is a mallet that swings down at a press; elsewhere it is the arrow.

#include "Fonts.h"
#include "GameEnd.h"
#include "Pictures.h"
#include "PlayScreen.h"
#include "ProgramFolder.h"
#include "ScreenDriving.h"
#include "ScreenFlow.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Only ends a hung run: every wait below is for a thing to happen, never for a time.
constexpr int HangLimit = 30000;

enum class Input { Mouse, Touch };

// The play screen's layout: its size, the field's corner, and each hole's place in the
// window at the layout's own size, in pixels.
const QSize LayoutSize(642, 498);
const QRect HolePlaces[] = {{176, 16, 140, 140}, {16, 192, 140, 140}, {168, 144, 140, 140},
                            {312, 184, 140, 140}, {168, 288, 140, 140}};
// Grass beside each hole, on the field but on no hole's picture.
const QPoint GrassBy[] = {{172, 80}, {12, 260}, {163, 220}, {456, 250}, {163, 360}};
// The side panel: the hit count's figure.
const QPoint PanelPoint(560, 290);

// Where the window draws its layout: the largest scale that fits, never below the
// layout's own, centred (as the screens do, and the tests under openbox reckon).
struct Fit {
    qreal scale;
    QPointF origin;

    explicit Fit(QSize window)
    {
        scale = std::max(1.0, std::min(qreal(window.width()) / LayoutSize.width(),
                                       qreal(window.height()) / LayoutSize.height()));
        const QSize drawn(int(LayoutSize.width() * scale + 1e-6), int(LayoutSize.height() * scale + 1e-6));
        origin = QPointF((window.width() - drawn.width()) / 2, (window.height() - drawn.height()) / 2);
    }
    QPoint At(QPointF layoutPoint) const { return (origin + layoutPoint * scale).toPoint(); }
    QPoint Middle(int hole) const;
};

QPoint Fit::Middle(int hole) const { return At(QRectF(HolePlaces[hole]).center()); }

// Where a press lands, against the hole it is aimed at.
enum class Spot { Middle, NearTopLeft, NearTop, NearBottomRight, GrassBeside, SidePanel, Margin };

// The point of the window for a spot, or none where the window has no such place (no
// margin at the layout's own size). Near a corner or an edge is three layout pixels in: near
// the centre hole's top, the top hole's last rows lie under its picture.
std::optional<QPoint> PointFor(const Fit& fit, QSize window, int hole, Spot spot)
{
    const QRectF place = HolePlaces[hole];
    switch (spot) {
    case Spot::Middle: return fit.Middle(hole);
    case Spot::NearTopLeft: return fit.At(place.topLeft() + QPointF(3, 3));
    case Spot::NearTop: return fit.At(QPointF(place.center().x(), place.top() + 3));
    case Spot::NearBottomRight: return fit.At(place.bottomRight() + QPointF(-3, -3));
    case Spot::GrassBeside: return fit.At(GrassBy[hole]);
    case Spot::SidePanel: return fit.At(PanelPoint);
    case Spot::Margin:
        if (fit.origin.x() >= 4)
            return QPoint(int(fit.origin.x()) / 2, window.height() / 2);
        if (fit.origin.y() >= 4)
            return QPoint(window.width() / 2, int(fit.origin.y()) / 2);
        return std::nullopt;
    }
    return std::nullopt;
}

bool OnThePicture(Spot spot) { return spot <= Spot::NearBottomRight; }

const char* SpotName(Spot spot)
{
    const char* names[] = {"middle", "near its top-left corner", "near its top", "near its bottom-right corner",
                           "on the grass beside it", "on the side panel", "in the margin"};
    return names[static_cast<int>(spot)];
}

// The draws of the mole steps: the hole's mole up (and one other peeking), every mole
// peeking, no mole at all.
double DrawForHoleUp(int hole)
{
    const int firstRow[] = {25, 0, 10, 15, 20};
    return (firstRow[hole] + 0.5) / 40;
}
constexpr double AllPeek = 35.5 / 40;
constexpr double NoneOut = 30.5 / 40;

QTimer* Timer(QWidget* screen, const char* name) { return screen->findChild<QTimer*>(QString::fromLatin1(name)); }
void Tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout"); }
QLabel* Hole(QWidget* screen, int hole) { return screen->findChild<QLabel*>(QStringLiteral("hole%1").arg(hole)); }

// Counts the presses and touches that reach a control.
class PressCount : public QObject {
public:
    int presses = 0;
    int cursorChanges = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto type = event->type();
        presses += type == QEvent::MouseButtonPress || type == QEvent::TouchBegin || type == QEvent::TouchUpdate;
        cursorChanges += type == QEvent::CursorChange;
        return false;
    }
};

QImage CursorImage(const QWidget* control) { return control->cursor().pixmap().toImage(); }

// The play window at its layout's size, and made larger with margins above and below, or
// at the sides.
void AddWindowSizes()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("layout's size") << LayoutSize;
    QTest::newRow("1280x1024") << QSize(1280, 1024);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

} // namespace

Q_DECLARE_METATYPE(Input)

class PointerTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void PressesStrikeWhereTheyLand_data();
    void PressesStrikeWhereTheyLand();
    void TwoFingersStrikeTwoHoles_data() { AddWindowSizes(); }
    void TwoFingersStrikeTwoHoles();
    void APressDraggedOffStrikesOnce_data();
    void APressDraggedOffStrikesOnce();
    void TheMalletIsThePointerOverTheFieldAlone_data() { AddWindowSizes(); }
    void TheMalletIsThePointerOverTheFieldAlone();
    void TheMalletSwingsAtAPress();
    void ATouchShowsNoPointer();
    void FocusAndTabOrderStay();

private:
    // The play screen of かんたん in a window of that size, its intro answered.
    PlayScreen* OpenPlay(QSize window, MessageWatcher& watcher);
    // The same with its round started, and the moles left as the test puts them.
    PlayScreen* OpenRound(QSize window, MessageWatcher& watcher);
    // A press and its release at a point of the play window, by mouse or by finger.
    void Press(Input input, QPoint at);

    int Hits() const { return flow_->KeptRoundState().HitCount; }

    QTemporaryDir runtimeDir_; // outlives the game's lock, let go at the very end of the run
    ScreenFlow* flow_ = nullptr;
    double draw_ = 0;
    QPointingDevice* touchScreen_ = nullptr;
};

void PointerTests::initTestCase()
{
    qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toLocal8Bit());
    QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UseGameFonts();
    flow_ = new ScreenFlow(ProgramFolder());
    flow_->UseRandomSource([this] { return draw_; });
    touchScreen_ = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
}

void PointerTests::cleanupTestCase()
{
    delete touchScreen_;
    delete flow_;
}

void PointerTests::init()
{
    ForgetGameEnd();
    draw_ = NoneOut;
    flow_->KeptRoundState() = {};
}

void PointerTests::cleanup()
{
    if (QWidget* box = QApplication::activeModalWidget())
        box->close();
    if (auto* screen = ScreenWindow::Current())
        screen->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

PlayScreen* PointerTests::OpenPlay(QSize window, MessageWatcher& watcher)
{
    flow_->ShowMenu();
    QTest::mouseClick(Button(ScreenWindow::Current(), "kantanButton"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* play = Shown<PlayScreen>();
    if (!play)
        return nullptr;
    QApplication::setActiveWindow(play);
    play->resize(window);
    if (!QTest::qWaitFor([&] { return play->size() == window && play->Scale() == Fit(window).scale; }, HangLimit))
        return nullptr;
    watcher.texts.clear();
    return play;
}

PlayScreen* PointerTests::OpenRound(QSize window, MessageWatcher& watcher)
{
    PlayScreen* play = OpenPlay(window, watcher);
    if (play) {
        QTest::mouseClick(Button(play, "startButton"), Qt::LeftButton);
        Timer(play, "moleTimer")->stop();
    }
    return play;
}

void PointerTests::Press(Input input, QPoint at)
{
    QWindow* window = ScreenWindow::Current()->windowHandle();
    if (input == Input::Mouse) {
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    } else {
        auto finger = QTest::touchEvent(window, touchScreen_, false);
        finger.press(0, at, window).commit();
        finger.release(0, at, window).commit();
    }
}

void PointerTests::PressesStrikeWhereTheyLand_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QSize>("window");
    for (const auto& [name, input] : {std::pair{"mouse", Input::Mouse}, std::pair{"touch", Input::Touch}}) {
        QTest::addRow("%s, layout's size", name) << input << LayoutSize;
        QTest::addRow("%s, 1280x1024, margins above and below", name) << input << QSize(1280, 1024);
        QTest::addRow("%s, 1920x1080, margins at the sides", name) << input << QSize(1920, 1080);
    }
}

// Every phase × what the hole holds × where the press lands: a hit only in a running round,
// on a mole fully up, with the press on its hole's picture.
void PointerTests::PressesStrikeWhereTheyLand()
{
    QFETCH(Input, input);
    QFETCH(QSize, window);
    MessageWatcher watcher;
    PlayScreen* play = OpenPlay(window, watcher);
    QVERIFY(play);
    const Fit fit(window);
    PressCount field;
    Hole(play, 0)->parentWidget()->installEventFilter(&field);

    enum class Holds { Nothing, APeekingMole, AMoleUp };
    QStringList wrong;
    const auto playPhase = [&](const char* phase, bool running) {
        for (int hole = 0; hole < 5; ++hole)
            for (Holds holds : {Holds::Nothing, Holds::APeekingMole, Holds::AMoleUp})
                for (Spot spot : {Spot::Middle, Spot::NearTopLeft, Spot::NearTop, Spot::NearBottomRight,
                                  Spot::GrassBeside, Spot::SidePanel, Spot::Margin}) {
                    const std::optional<QPoint> at = PointFor(fit, window, hole, spot);
                    if (!at)
                        continue;
                    draw_ = holds == Holds::AMoleUp ? DrawForHoleUp(hole) : holds == Holds::APeekingMole ? AllPeek : NoneOut;
                    Tick(Timer(play, "moleTimer"));
                    flow_->KeptRoundState().HitCount = 0; // no clear comes between the presses
                    Press(input, *at);
                    // The one mole up is this hole's: a hit is a strike of this hole.
                    const bool hit = running && holds == Holds::AMoleUp && OnThePicture(spot);
                    if (Hits() != (hit ? 1 : 0))
                        wrong << QStringLiteral("%1, hole %2 holding %3, pressed %4 (%5,%6): %7 hits")
                                     .arg(QString::fromLatin1(phase))
                                     .arg(hole)
                                     .arg(static_cast<int>(holds))
                                     .arg(QString::fromLatin1(SpotName(spot)))
                                     .arg(at->x())
                                     .arg(at->y())
                                     .arg(Hits());
                }
    };

    playPhase("before はじめる", false);
    QTest::mouseClick(Button(play, "startButton"), Qt::LeftButton);
    QVERIFY(Timer(play, "clockTimer")->isActive());
    Timer(play, "moleTimer")->stop(); // the test steps the moles itself
    playPhase("in the round", true);

    // The game-over box is up: a press on a mole that is up reaches nothing.
    int pressesWhileUp = -1;
    watcher.whileOpen = [&] {
        QTimer::singleShot(0, play, [&] {
            flow_->KeptRoundState().HoleState.fill(pechi::HoleUp);
            const int before = field.presses;
            Press(input, fit.Middle(2));
            pressesWhileUp = field.presses - before;
        });
    };
    while (Timer(play, "clockTimer")->isActive())
        Tick(Timer(play, "clockTimer"));
    QCOMPARE(watcher.texts, QStringList{"げーむおーばー！"});
    QTRY_COMPARE_WITH_TIMEOUT(pressesWhileUp, 0, HangLimit);
    QCOMPARE(Hits(), 0);
    watcher.whileOpen = nullptr;

    playPhase("after the game over", false);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QVERIFY(field.presses > 0);
}

// Both at once, one after the other while the first is down, and one while a finger rests
// on the grass.
void PointerTests::TwoFingersStrikeTwoHoles()
{
    QFETCH(QSize, window);
    MessageWatcher watcher;
    PlayScreen* play = OpenRound(window, watcher);
    QVERIFY(play);
    const Fit fit(window);
    QWindow* handle = play->windowHandle();
    auto& holes = flow_->KeptRoundState().HoleState;
    auto fingers = QTest::touchEvent(handle, touchScreen_, false);

    holes.fill(pechi::HoleUp);
    fingers.press(0, fit.Middle(1), handle).press(1, fit.Middle(3), handle).commit();
    fingers.release(0, fit.Middle(1), handle).release(1, fit.Middle(3), handle).commit();
    QCOMPARE(Hits(), 2);
    QCOMPARE(holes, (pechi::HoleStates{2, 0, 2, 0, 2}));

    fingers.press(0, fit.Middle(0), handle).commit();
    fingers.stationary(0).press(1, fit.Middle(4), handle).commit();
    fingers.release(0, fit.Middle(0), handle).release(1, fit.Middle(4), handle).commit();
    QCOMPARE(Hits(), 4);
    QCOMPARE(holes, (pechi::HoleStates{0, 0, 2, 0, 0}));

    holes.fill(pechi::HoleUp);
    fingers.press(0, fit.At(GrassBy[1]), handle).commit();
    fingers.stationary(0).press(1, fit.Middle(2), handle).commit();
    fingers.release(0, fit.At(GrassBy[1]), handle).release(1, fit.Middle(2), handle).commit();
    QCOMPARE(Hits(), 5);
    QCOMPARE(holes, (pechi::HoleStates{2, 2, 0, 2, 2}));
}

void PointerTests::APressDraggedOffStrikesOnce_data()
{
    QTest::addColumn<Input>("input");
    QTest::newRow("mouse") << Input::Mouse;
    QTest::newRow("touch") << Input::Touch;
}

// Pressed on the left mole, dragged over the centre one, let go on the right one: the left
// is hit, at the press, and no other.
void PointerTests::APressDraggedOffStrikesOnce()
{
    QFETCH(Input, input);
    MessageWatcher watcher;
    PlayScreen* play = OpenRound(LayoutSize, watcher);
    QVERIFY(play);
    const Fit fit(LayoutSize);
    auto& holes = flow_->KeptRoundState().HoleState;
    holes.fill(pechi::HoleUp);
    QWindow* handle = play->windowHandle();
    auto finger = QTest::touchEvent(handle, touchScreen_, false);

    if (input == Input::Mouse)
        QTest::mousePress(handle, Qt::LeftButton, {}, fit.Middle(1));
    else
        finger.press(0, fit.Middle(1), handle).commit();
    QCOMPARE(Hits(), 1);
    for (int hole : {2, 3}) {
        if (input == Input::Mouse)
            QTest::mouseMove(handle, fit.Middle(hole));
        else
            finger.move(0, fit.Middle(hole), handle).commit();
    }
    if (input == Input::Mouse)
        QTest::mouseRelease(handle, Qt::LeftButton, {}, fit.Middle(3));
    else
        finger.release(0, fit.Middle(3), handle).commit();
    QCOMPARE(Hits(), 1);
    QCOMPARE(holes, (pechi::HoleStates{2, 0, 2, 2, 2}));
}

// The mallet is drawn for the scale the layout is drawn at, and points with its face;
// the side panel, the buttons and the margins keep the arrow.
void PointerTests::TheMalletIsThePointerOverTheFieldAlone()
{
    QFETCH(QSize, window);
    MessageWatcher watcher;
    PlayScreen* play = OpenPlay(window, watcher);
    QVERIFY(play);
    const Fit fit(window);
    const auto cursorAt = [&](QPoint at) {
        QWidget* under = play->childAt(at);
        return (under ? under : play)->cursor();
    };

    for (int hole = 0; hole < 5; ++hole) {
        for (QPoint at : {fit.Middle(hole), fit.At(GrassBy[hole])}) {
            const QCursor cursor = cursorAt(at);
            QCOMPARE(cursor.shape(), Qt::BitmapCursor);
            QCOMPARE(cursor.pixmap().toImage(), pechi::pictures::PointerPicture(QStringLiteral("MalletPicture"), fit.scale).toImage());
        }
    }
    const QCursor mallet = cursorAt(fit.Middle(2));
    const QSizeF drawn = mallet.pixmap().deviceIndependentSize();
    QVERIFY2(qAbs(drawn.width() - 44 * fit.scale) <= 1 && qAbs(drawn.height() - 44 * fit.scale) <= 1,
             qPrintable(QStringLiteral("%1x%2 at %3").arg(drawn.width()).arg(drawn.height()).arg(fit.scale)));
    // The middle of the face it strikes with.
    QVERIFY((mallet.hotSpot() - (QPointF(16, 36) * fit.scale).toPoint()).manhattanLength() <= 1);

    std::vector<QPoint> elsewhere = {fit.At(PanelPoint), Button(play, "startButton")->geometry().center()};
    if (const auto margin = PointFor(fit, window, 0, Spot::Margin))
        elsewhere.push_back(*margin);
    for (QPoint at : elsewhere)
        QCOMPARE(cursorAt(at).shape(), Qt::ArrowCursor);
}

// Down at the press, and for a moment at least after a quick click; down as long as the
// button is held; up again after. The right button swings nothing.
void PointerTests::TheMalletSwingsAtAPress()
{
    MessageWatcher watcher;
    PlayScreen* play = OpenPlay(LayoutSize, watcher);
    QVERIFY(play);
    QWidget* field = Hole(play, 0)->parentWidget();
    PressCount changes;
    field->installEventFilter(&changes);
    const QImage held = pechi::pictures::PointerPicture(QStringLiteral("MalletPicture"), 1).toImage();
    const QImage swung = pechi::pictures::PointerPicture(QStringLiteral("MalletSwungPicture"), 1).toImage();
    QVERIFY(held != swung);
    QWindow* handle = play->windowHandle();
    const QPoint grass = Fit(LayoutSize).At(GrassBy[1]);

    QTest::mousePress(handle, Qt::LeftButton, {}, grass);
    QCOMPARE(CursorImage(field), swung);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grass);
    QCOMPARE(CursorImage(field), swung);
    QTRY_COMPARE_WITH_TIMEOUT(CursorImage(field), held, HangLimit);

    // Held past its moment, which looks at the mallet once more as it ends.
    QTest::mousePress(handle, Qt::LeftButton, {}, grass);
    const int changed = changes.cursorChanges;
    QTRY_VERIFY_WITH_TIMEOUT(changes.cursorChanges > changed, HangLimit);
    QCOMPARE(CursorImage(field), swung);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grass);
    QCOMPARE(CursorImage(field), held);

    QTest::mousePress(handle, Qt::RightButton, {}, grass);
    QCOMPARE(CursorImage(field), held);
    QTest::mouseRelease(handle, Qt::RightButton, {}, grass);
}

// A finger shows no pointer: the field hides it from the first touch until the mouse moves.
void PointerTests::ATouchShowsNoPointer()
{
    MessageWatcher watcher;
    PlayScreen* play = OpenPlay(LayoutSize, watcher);
    QVERIFY(play);
    QWidget* field = Hole(play, 0)->parentWidget();
    const QPoint hole = Fit(LayoutSize).Middle(2);

    Press(Input::Touch, hole);
    QCOMPARE(field->cursor().shape(), Qt::BlankCursor);
    QTest::mouseMove(play->windowHandle(), hole + QPoint(5, 5));
    QCOMPARE(field->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(CursorImage(field), pechi::pictures::PointerPicture(QStringLiteral("MalletPicture"), 1).toImage());
}

// The holes and the field take no keyboard focus, by a press or a touch or the Tab key;
// the buttons keep their order.
void PointerTests::FocusAndTabOrderStay()
{
    MessageWatcher watcher;
    PlayScreen* play = OpenPlay(LayoutSize, watcher);
    QVERIFY(play);
    QWidget* field = Hole(play, 0)->parentWidget();
    QCOMPARE(field->focusPolicy(), Qt::NoFocus);
    for (int hole = 0; hole < 5; ++hole)
        QCOMPARE(Hole(play, hole)->focusPolicy(), Qt::NoFocus);

    for (Input input : {Input::Mouse, Input::Touch}) {
        Press(input, Fit(LayoutSize).Middle(1));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != field && !field->isAncestorOf(focus));
    }

    Button(play, "startButton")->setFocus();
    QStringList order;
    for (int tab = 0; tab < 3; ++tab) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"startButton", "quitButton", "menuButton"}));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("startButton"));
}

QTEST_MAIN(PointerTests)
#include "PointerTests.moc"
