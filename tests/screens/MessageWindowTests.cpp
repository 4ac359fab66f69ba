// The game's messages, offscreen on a 1920 × 1080 screen: each of the four is answered by
// every way a player has (the keys, a click or a tap on OK, a controller's A and B) and by
// nothing else, a key held from before it opened not at all; it grows with the screen
// behind it at every scale of its layout, larger and full screen, and stays centred on it;
// a screen reader finds its text and its OK; each moment has its picture.

#include "Fonts.h"
#include "Level.h"
#include "MenuScreen.h"
#include "Message.h"
#include "MessageWindow.h"
#include "PadKeys.h"
#include "PlayScreen.h"
#include "Round.h"
#include "Sound.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointingDevice>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

const QString Intro = QString::fromUtf8(pechi::Kantan.IntroMessage.data(), qsizetype(pechi::Kantan.IntroMessage.size()));
const QString Clear = QString::fromUtf8(pechi::ClearMessage);
const QString GameOver = QString::fromUtf8(pechi::GameOverMessage);
const QString Farewell = QStringLiteral("またね！");

// Draws the layout at a scale for as long as it lives.
struct DrawnAt {
    explicit DrawnAt(qreal scale) { SetLayoutScale(scale); }
    ~DrawnAt() { SetLayoutScale(1); }
};

// A key as the window system gives it to the window that has the keyboard: with its place
// on the keyboard and its moment, which tell a held key's repeats from a new press.
void SendKey(QWidget* window, QEvent::Type type, Qt::Key key, bool repeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    static quint64 time = 100000;
    time += repeat ? 40 : 300;
    const quint32 place = 9 + quint32(key & 0xff);
    QKeyEvent event(type, key, modifiers, place, 0, 0, QString(), repeat);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

void PressAndLetGo(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendKey(window, QEvent::KeyPress, key, false, modifiers);
    SendKey(window, QEvent::KeyRelease, key, false, modifiers);
}

// A way of answering an open message.
using Answer = std::function<void(MessageWindow*)>;

PadKeys* Pad()
{
    static PadKeys* keys = new PadKeys(qApp);
    return keys;
}

void PressOnPad(Qt::Key key, int button)
{
    Pad()->Hold(key, {0, button});
    Pad()->LetGo(key, {0, button});
}

// What a message was like as it was answered.
struct Seen {
    bool okHadFocus = false;
    bool stuck = false;
};

// Answers every message as it shows, by the way given, once it has taken its place and
// the keyboard. Should the way not answer it, the message is closed at a limit that only
// ends a hung run, and noted as stuck.
class Answerer : public QObject {
public:
    explicit Answerer(Answer answer) : answer_(std::move(answer)) { qApp->installEventFilter(this); }

    Seen seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<MessageWindow*>(watched);
        if (box && event->type() == QEvent::Show) {
            QTimer::singleShot(0, box, [this, box] {
                // The keyboard's, a controller's and the reader's way in all go by the focus,
                // which the message takes once the window system has made it active.
                seen.okHadFocus =
                    QTest::qWaitFor([box] { return QGuiApplication::focusWindow() == box->windowHandle(); }) &&
                    QApplication::focusWidget() == box->button(QMessageBox::Ok);
                answer_(box);
            });
            QTimer::singleShot(20000, box, [this, box] {
                seen.stuck = true;
                box->done(QDialog::Rejected);
            });
        }
        // Once it goes, the keyboard goes back to the window under it, as a desktop gives it:
        // there the keys let go after the answer arrive.
        if (box && event->type() == QEvent::Hide && box->parentWidget())
            QApplication::setActiveWindow(box->parentWidget()->window());
        return false;
    }

private:
    Answer answer_;
};

QRect OkPlace(MessageWindow* box) { return box->button(QMessageBox::Ok)->geometry().translated(box->button(QMessageBox::Ok)->parentWidget()->pos()); }

// Outlives the game's lock, which the title takes and keeps for the rest of the run.
QTemporaryDir runtimeDir;

pechi::RoundState roundState;

// The play screen, at its layout's size or the size given.
std::unique_ptr<ScreenWindow> ShownPlayScreen(QSize size = {})
{
    std::unique_ptr<ScreenWindow> play(
        new PlayScreen(roundState, QCoreApplication::applicationDirPath().toStdString(), [] { return 0.0; }));
    if (size.isValid())
        play->resize(size);
    play->show();
    return play;
}

void CloseTunes()
{
    pechi::sound::SendMci("close MainMidi");
    pechi::sound::SendMci("close BackMidi");
}

// What a message looked like once shown: where it was, its scale and fonts.
struct Shown {
    QRect frame;
    QSize size;
    QRect available;
    qreal scale = 0;
    qreal wordsPoints = 0;
    qreal okPoints = 0;
};

Shown ShowAndLook(QWidget* opener, const QString& text)
{
    Shown shown;
    Answerer answerer([&shown](MessageWindow* box) {
        shown = {box->frameGeometry(), box->size(), box->screen()->availableGeometry(), box->Scale(),
                 box->findChild<QLabel*>(QStringLiteral("messageText"))->font().pointSizeF(),
                 box->button(QMessageBox::Ok)->font().pointSizeF()};
        box->accept();
    });
    ShowGameMessage(opener, text);
    return shown;
}

} // namespace

Q_DECLARE_METATYPE(Answer)

class MessageWindowTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void EachMessageIsAnsweredByEachWay_data();
    void EachMessageIsAnsweredByEachWay();
    void AKeyHeldAsTheMessageOpensAnswersOnlyWhenPressedAnew_data();
    void AKeyHeldAsTheMessageOpensAnswersOnlyWhenPressedAnew();
    void TheMessageGrowsWithItsScreenAndStaysCentred_data();
    void TheMessageGrowsWithItsScreenAndStaysCentred();
    void AScreenReaderReadsTheTextAndTheOk_data();
    void AScreenReaderReadsTheTextAndTheOk();
    void EachMomentHasItsPicture_data();
    void EachMomentHasItsPicture();
};

void MessageWindowTests::initTestCase()
{
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UseGameFonts();
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
}

void MessageWindowTests::EachMessageIsAnsweredByEachWay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Answer>("answer");
    const struct {
        const char* name;
        Answer answer;
    } ways[] = {
        {"Return", [](MessageWindow* box) { PressAndLetGo(box, Qt::Key_Return); }},
        {"keypad Enter", [](MessageWindow* box) { PressAndLetGo(box, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Space", [](MessageWindow* box) { PressAndLetGo(box, Qt::Key_Space); }},
        {"Escape", [](MessageWindow* box) { PressAndLetGo(box, Qt::Key_Escape); }},
        {"a click on OK", [](MessageWindow* box) { QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); }},
        {"a tap on OK",
         [](MessageWindow* box) {
             static QPointingDevice* screen = QTest::createTouchDevice();
             const QPoint ok = OkPlace(box).center();
             QTest::touchEvent(box, screen).press(0, ok);
             QTest::touchEvent(box, screen).release(0, ok);
         }},
        // As a controller's buttons come: A and Start are Enter, B is Escape.
        {"a controller's A", [](MessageWindow*) { PressOnPad(Qt::Key_Return, 0); }},
        {"a controller's B", [](MessageWindow*) { PressOnPad(Qt::Key_Escape, 1); }},
    };
    for (const QString& text : {Intro, Clear, GameOver, Farewell})
        for (const auto& way : ways)
            QTest::addRow("%s by %s", qPrintable(text), way.name) << text << way.answer;
}

void MessageWindowTests::EachMessageIsAnsweredByEachWay()
{
    QFETCH(QString, text);
    QFETCH(Answer, answer);
    const auto play = ShownPlayScreen();
    QVERIFY(QTest::qWaitForWindowActive(play.get()));
    Answerer answerer(answer);
    MessageWindow message(play.get(), text);
    message.exec();

    QVERIFY2(!answerer.seen.stuck, "the message was not answered");
    QVERIFY(answerer.seen.okHadFocus);
    QCOMPARE(message.clickedButton(), message.button(QMessageBox::Ok));
    CloseTunes();
}

void MessageWindowTests::AKeyHeldAsTheMessageOpensAnswersOnlyWhenPressedAnew_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::Key>("key");
    for (const QString& text : {Intro, Clear, GameOver, Farewell})
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape})
            QTest::addRow("%s under %s", qPrintable(text), qPrintable(QKeySequence(key).toString())) << text << key;
}

// The key goes down on the screen, repeats (as X11 repeats: a release and a press marked
// as such) once the message is open, and is let go; only a new press answers.
void MessageWindowTests::AKeyHeldAsTheMessageOpensAnswersOnlyWhenPressedAnew()
{
    QFETCH(QString, text);
    QFETCH(Qt::Key, key);
    const auto play = ShownPlayScreen();
    QVERIFY(QTest::qWaitForWindowActive(play.get()));
    // The window's own focus, as in a round: no button there takes the key.
    play->setFocus();
    SendKey(play.get(), QEvent::KeyPress, key);
    bool openUntilNewPress = false;
    Answerer answerer([key, &openUntilNewPress](MessageWindow* box) {
        for (int repeat = 0; repeat < 3; ++repeat) {
            SendKey(box, QEvent::KeyRelease, key, true);
            SendKey(box, QEvent::KeyPress, key, true);
        }
        SendKey(box, QEvent::KeyRelease, key);
        openUntilNewPress = box->isVisible();
        PressAndLetGo(box, key);
    });
    MessageWindow message(play.get(), text);
    message.exec();

    QVERIFY2(openUntilNewPress, "the held key answered the message");
    QVERIFY2(!answerer.seen.stuck, "a new press did not answer the message");
    QCOMPARE(message.clickedButton(), message.button(QMessageBox::Ok));
    CloseTunes();
}

void MessageWindowTests::TheMessageGrowsWithItsScreenAndStaysCentred_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<qreal>("layoutScale");
    QTest::addColumn<QSize>("window"); // the play screen made this large, or left at its layout's size
    QTest::addColumn<bool>("fullScreen");
    for (const QString& text : {Intro, Clear, GameOver, Farewell}) {
        for (const qreal scale : {1.0, 0.8, 0.5})
            QTest::addRow("%s, play screen, layout at %g", qPrintable(text), scale) << text << false << scale << QSize()
                                                                                   << false;
        QTest::addRow("%s, play screen as maximised on 1280 x 1024", qPrintable(text))
            << text << false << 1.0 << QSize(1280, 1005) << false;
        QTest::addRow("%s, play screen full screen", qPrintable(text)) << text << false << 1.0 << QSize() << true;
    }
    for (const qreal scale : {1.0, 0.8})
        QTest::addRow("farewell on the menu, layout at %g", scale) << Farewell << true << scale << QSize() << false;
}

// At its screen's scale the message is its own layout-size self scaled, its fonts with it,
// wholly on the screen and centred over the window behind it.
void MessageWindowTests::TheMessageGrowsWithItsScreenAndStaysCentred()
{
    QFETCH(QString, text);
    QFETCH(bool, menu);
    QFETCH(qreal, layoutScale);
    QFETCH(QSize, window);
    QFETCH(bool, fullScreen);
    const auto open = [menu](QSize size) {
        std::unique_ptr<ScreenWindow> screen;
        if (menu) {
            screen = std::make_unique<MenuScreen>(QCoreApplication::applicationDirPath().toStdString());
            screen->show();
        } else {
            screen = ShownPlayScreen(size);
        }
        return screen;
    };
    Shown own;
    {
        const auto screen = open(QSize());
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        own = ShowAndLook(screen.get(), text);
        CloseTunes();
    }
    QCOMPARE(own.scale, 1.0);

    const DrawnAt drawn(layoutScale);
    const auto screen = open(window);
    if (fullScreen)
        screen->showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    if (fullScreen)
        QTRY_COMPARE(screen->size(), QSize(1920, 1080));
    const qreal scale = menu ? layoutScale : qobject_cast<ScalableScreen*>(screen.get())->Scale();
    QVERIFY(window.isValid() || fullScreen ? scale > 1 : scale == layoutScale);
    const Shown shown = ShowAndLook(screen.get(), text);

    QCOMPARE(shown.scale, scale);
    QCOMPARE(shown.size, Scaled(QRect(QPoint(), own.size), scale).size());
    QCOMPARE(shown.wordsPoints, own.wordsPoints * scale);
    QCOMPARE(shown.okPoints, own.okPoints * scale);
    QVERIFY2(shown.available.contains(shown.frame), "the message is not wholly on the screen");
    const QPoint offset = shown.frame.center() - screen->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2 off centre").arg(offset.x()).arg(offset.y())));
    CloseTunes();
}

void MessageWindowTests::AScreenReaderReadsTheTextAndTheOk_data()
{
    QTest::addColumn<QString>("text");
    for (const QString& text : {Intro, Clear, GameOver, Farewell})
        QTest::newRow(qPrintable(text)) << text;
}

// As the accessibility bridge reads it: the window's name and description are the text,
// the text is there to read, and OK is a button that has the focus.
void MessageWindowTests::AScreenReaderReadsTheTextAndTheOk()
{
    QFETCH(QString, text);
    const auto play = ShownPlayScreen();
    QVERIFY(QTest::qWaitForWindowExposed(play.get()));
    QString name, description, words, ok;
    bool okFocused = false, okIsAButton = false;
    Answerer answerer([&](MessageWindow* box) {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(box);
        name = window->text(QAccessible::Name);
        description = window->text(QAccessible::Description);
        // Every piece the reader can reach from the window, but those not shown.
        std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* piece) {
            for (int i = 0; i < piece->childCount(); ++i) {
                QAccessibleInterface* child = piece->child(i);
                if (!child || child->state().invisible)
                    continue;
                if (child->role() == QAccessible::StaticText)
                    words += child->text(QAccessible::Name);
                if (child->role() == QAccessible::PushButton) {
                    ok = child->text(QAccessible::Name);
                    okFocused = child->state().focused;
                    okIsAButton = child->actionInterface() &&
                                  child->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
                }
                visit(child);
            }
        };
        visit(window);
        box->accept();
    });
    ShowGameMessage(play.get(), text);

    QCOMPARE(name, text);
    QCOMPARE(description, text);
    QCOMPARE(words, text);
    QCOMPARE(ok, QStringLiteral("OK"));
    QVERIFY(okFocused);
    QVERIFY(okIsAButton);
    CloseTunes();
}

void MessageWindowTests::EachMomentHasItsPicture_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("picture");
    QTest::newRow("the intro") << Intro << false;
    QTest::newRow("the clear") << Clear << true;
    QTest::newRow("the game over") << GameOver << true;
    QTest::newRow("the farewell") << Farewell << true;
}

// Above its words the message shows a drawing of many colours, or the field's one colour.
void MessageWindowTests::EachMomentHasItsPicture()
{
    QFETCH(QString, text);
    QFETCH(bool, picture);
    const auto play = ShownPlayScreen();
    QVERIFY(QTest::qWaitForWindowExposed(play.get()));
    QImage above;
    Answerer answerer([&above](MessageWindow* box) {
        const QRect words = box->findChild<QLabel*>(QStringLiteral("messageText"))->geometry();
        above = box->grab(QRect(10, 10, box->width() - 20, words.top() - 10)).toImage();
        box->accept();
    });
    ShowGameMessage(play.get(), text);

    QSet<QRgb> colours;
    for (int y = 0; y < above.height(); ++y)
        for (int x = 0; x < above.width(); ++x)
            colours.insert(above.pixel(x, y));
    if (picture)
        QVERIFY2(colours.size() > 50, qPrintable(QStringLiteral("%1 colours").arg(colours.size())));
    else
        QCOMPARE(colours.size(), 1);
    CloseTunes();
}

QTEST_MAIN(MessageWindowTests)
#include "MessageWindowTests.moc"
