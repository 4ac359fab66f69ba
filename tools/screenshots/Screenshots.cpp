// Takes a picture of every screen of the game as the player sees it: the title, the menu,
// how to play, the intro box of かんたん, the play screen before its round and during it,
// and the four messages over the play screen. The screens are the game's own, run
// offscreen; the moles come up in a fixed order and the clock and the moles are stepped by
// hand, so that every run draws the same pixels. Run with QT_SCALE_FACTOR set for a screen
// of more device pixels to the pixel.
//
//   pechi_screenshots FOLDER
//
// writes title.png, menu.png, how-to-play.png, intro.png, play-before.png and
// play-during.png into FOLDER; then the pointer over the round's field, drawn in where the
// window system shows it (a window's picture holds none): the mallet held up over the centre
// mole, play-mallet.png, and swung down on it by a press, play-mallet-swung.png; then
// message-intro.png, message-clear.png, message-game-over.png and message-farewell.png.
//
//   pechi_screenshots --full-screen FOLDER
//
// writes only the four messages, over the play screen made full screen; run it on a screen
// of the size to be pictured (the offscreen platform's configfile).

#include "Fonts.h"
#include "HowToPlayScreen.h"
#include "MenuScreen.h"
#include "PlayScreen.h"
#include "ScreenFlow.h"
#include "TitleScreen.h"

#include "GameEnd.h"
#include "Level.h"
#include "Message.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <vector>

namespace {

QString folder;
bool allSaved = true;

void Write(const QPixmap& shot, const QString& name)
{
    const QString path = QDir(folder).filePath(name + ".png");
    if (!shot.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        allSaved = false;
    }
}

void Save(QWidget* window, const char* name)
{
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    Write(window->grab(), QString::fromLatin1(name));
}

void Click(QWidget* screen, const char* button)
{
    QTest::mouseClick(screen->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Tick(QWidget* screen, const char* timer)
{
    QMetaObject::invokeMethod(screen->findChild<QTimer*>(QString::fromLatin1(timer)), "timeout");
}

template <typename Screen> Screen* Shown() { return qobject_cast<Screen*>(ScreenWindow::Current()); }

// Saves the intro box as it shows, then answers it.
class IntroBoxTaker : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show)
            QTimer::singleShot(0, box, [box] {
                Save(box, "intro");
                box->accept();
            });
        return false;
    }
};

// Each mole step draws the next row of the hole patterns: the left mole up seven times,
// each one hit, then the centre mole up and the left one peeking.
pechi::RandomSource FixedDraws()
{
    std::vector<double> draws(7, 0.0);
    draws.push_back(0.3);
    return [draws, next = std::size_t(0)]() mutable { return draws[next++ % draws.size()]; };
}

// Saves the window with the pointer at a point of it, as the control there shows it.
void SaveWithPointer(QWidget* window, QPoint at, const char* name)
{
    QCoreApplication::processEvents();
    QWidget* under = window->childAt(at);
    const QCursor pointer = (under ? under : window)->cursor();
    QPixmap shot = window->grab();
    QPainter painter(&shot);
    painter.drawPixmap(at - pointer.hotSpot(), pointer.pixmap());
    painter.end();
    Write(shot, QString::fromLatin1(name));
}

// The mallet over the centre hole's mole, then swung down on it, held by the press.
void SaveMalletShots(QWidget* play)
{
    const QPoint centreMole(8 + 160 + 70, 8 + 136 + 60);
    QTest::mouseMove(play->windowHandle(), centreMole);
    SaveWithPointer(play, centreMole, "play-mallet");
    QTest::mousePress(play->windowHandle(), Qt::LeftButton, {}, centreMole);
    SaveWithPointer(play, centreMole, "play-mallet-swung");
    QTest::mouseRelease(play->windowHandle(), Qt::LeftButton, {}, centreMole);
}

// The message as the player sees it: at its place over the screen behind it. In a round a
// message answered leaves the screen as it was, so the screen is pictured as it is under it.
void SaveOver(QWidget* message, const QString& name)
{
    QWidget* screen = message->parentWidget()->window();
    QApplication::setActiveWindow(message);
    QCoreApplication::processEvents();
    QPixmap shot = screen->grab();
    {
        QPainter painter(&shot);
        painter.drawPixmap(message->geometry().topLeft() - screen->geometry().topLeft(), message->grab());
    }
    Write(shot, name);
}

// Saves each message as it shows under the name it is given next, or none, then answers it.
class MessageTaker : public QObject {
public:
    MessageTaker() { qApp->installEventFilter(this); }
    ~MessageTaker() override { qApp->removeEventFilter(this); }

    QString next;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show)
            QTimer::singleShot(0, box, [this, box] {
                if (!next.isEmpty())
                    SaveOver(box, next);
                next.clear();
                box->accept();
            });
        return false;
    }
};

// Makes the play screen full screen, its pictures made for the new size.
void MakeFullScreen(PlayScreen* play)
{
    play->showFullScreen();
    while (play->size() != play->screen()->geometry().size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The first frame at a new size stretches the pictures; those made for it follow.
    play->grab();
    QCoreApplication::processEvents();
}

// The four messages where the game opens them, over the play screen at its layout's size or
// full screen: the intro of かんたん, the clear after 30 hits, the game over when the clock
// runs out, and the farewell of やめる, which ends the game. A play screen opens at its
// layout's size under its intro; made full screen, it is shown the same intro again.
void SaveMessages(ScreenFlow& screens, bool fullScreen)
{
    MessageTaker taker;
    screens.UseRandomSource([] { return 0.0; }); // the left mole up at every step
    screens.ShowMenu();
    taker.next = fullScreen ? QString() : QStringLiteral("message-intro");
    Click(Shown<MenuScreen>(), "kantanButton");
    auto* play = Shown<PlayScreen>();
    if (fullScreen) {
        MakeFullScreen(play);
        taker.next = QStringLiteral("message-intro");
        ShowGameMessage(play, QString::fromUtf8(pechi::Kantan.IntroMessage.data(), qsizetype(pechi::Kantan.IntroMessage.size())));
    }
    Click(play, "startButton");
    taker.next = QStringLiteral("message-clear");
    for (int hit = 0; hit < 30; ++hit) {
        Tick(play, "moleTimer");
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : play, Qt::Key_Left);
    }

    Click(play, "menuButton");
    taker.next.clear();
    Click(Shown<MenuScreen>(), "kantanButton");
    play = Shown<PlayScreen>();
    if (fullScreen)
        MakeFullScreen(play);
    Click(play, "startButton");
    taker.next = QStringLiteral("message-game-over");
    while (play->findChild<QTimer*>(QStringLiteral("clockTimer"))->isActive())
        Tick(play, "clockTimer");

    taker.next = QStringLiteral("message-farewell");
    Click(play, "quitButton");
    ForgetGameEnd();
    play->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool fullScreen = argc == 3 && QByteArray(argv[1]) == "--full-screen";
    if (argc != 2 && !fullScreen) {
        std::fprintf(stderr, "usage: pechi_screenshots [--full-screen] FOLDER\n");
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[argc - 1]);
    QDir().mkpath(folder);
    QApplication::setApplicationName(QStringLiteral("ぺちころ"));
    UseGameFonts();

    // The tunes are not there: the pictures need no sound.
    ScreenFlow screens(QCoreApplication::applicationDirPath().toStdString());
    if (fullScreen) {
        SaveMessages(screens, true);
        return allSaved ? 0 : 1;
    }
    screens.ShowTitle();
    Save(Shown<TitleScreen>(), "title");
    Shown<TitleScreen>()->Unload();

    screens.ShowMenu();
    Save(Shown<MenuScreen>(), "menu");
    Click(Shown<MenuScreen>(), "howToPlayButton");
    Save(Shown<HowToPlayScreen>(), "how-to-play");
    Click(Shown<HowToPlayScreen>(), "backButton");

    screens.UseRandomSource(FixedDraws());
    IntroBoxTaker introBox;
    app.installEventFilter(&introBox);
    Click(Shown<MenuScreen>(), "kantanButton");
    app.removeEventFilter(&introBox);
    auto* play = Shown<PlayScreen>();
    Save(play, "play-before");

    Click(play, "startButton");
    for (int step = 0; step < 7; ++step) {
        Tick(play, "clockTimer");
        Tick(play, "moleTimer");
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : play, Qt::Key_Left);
    }
    Tick(play, "clockTimer");
    Tick(play, "moleTimer");
    Save(play, "play-during");
    SaveMalletShots(play);
    play->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    SaveMessages(screens, false);
    return allSaved ? 0 : 1;
}
