// The controllers' figures, in one process, offscreen, with no sound: how long their start
// holds the user-interface thread (the game spends it once the title is drawn), the share
// of a core at rest on the menu without a pad, with a pad's device node attached and idle
// (emulated, tests/support/PadNode.h) and with one of SDL's virtual pads, and the time from
// a press of either pad's d-pad, or of the arrow key, to the hole's picture drawn. Run by
// tools/bench/pads.sh.
//   pechi_pad_figures [seconds at rest, 20] [presses of each, 200]

#include "Fonts.h"
#include "PadNode.h"
#include "Pads.h"
#include "PlayScreen.h"
#include "ProgramFolder.h"
#include "ScreenFlow.h"
#include "ScreenWindow.h"
#include "VirtualPad.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <linux/input.h>
#include <sys/resource.h>
#include <vector>

namespace {

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RunUntil(const std::function<bool()>& done, int boundMs = 2000)
{
    const QDeadlineTimer deadline(boundMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    return done();
}

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// How often the process's threads have been woken or switched out, all told.
long Switches()
{
    long switches = 0;
    for (const QString& thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(thread));
        status.open(QIODevice::ReadOnly);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                switches += line.split(':').last().trimmed().toLong();
    }
    return switches;
}

// The share of one core the whole process takes over `seconds` of the event loop, and
// how many times a second its threads run.
void PrintRest(const char* what, int seconds)
{
    const long switchesBefore = Switches();
    const double before = ProcessorSeconds();
    RunFor(seconds * 1000);
    const double share = 100 * (ProcessorSeconds() - before) / seconds;
    const double wakes = double(Switches() - switchesBefore) / seconds;
    std::printf("at rest on the menu, %s: %.3f %% of a core, %.1f wakes a second, over %d s\n", what, share, wakes,
                seconds);
}

// Answers every message box at once.
class MessageCloser : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show)
            QTimer::singleShot(0, box, &QMessageBox::accept);
        return false;
    }
};

// Notes when a label is next drawn.
class PaintClock : public QObject {
public:
    QElapsedTimer clock;
    qint64 paintedAt = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && paintedAt < 0)
            paintedAt = clock.nsecsElapsed();
        return false;
    }
};

struct Spread {
    double median;
    double p95;
};

Spread SpreadOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

// Milliseconds from each press to the left hole's hit picture drawn: a mole stands there
// before each press, at a moment of its own against the pads' reading.
std::vector<double> PressesToPicture(ScreenFlow& flow, PlayScreen* play, int presses,
                                     const std::function<void(bool down)>& press)
{
    auto* hole = play->findChild<QLabel*>(QStringLiteral("hole1"));
    auto* moles = play->findChild<QTimer*>(QStringLiteral("moleTimer"));
    PaintClock painted;
    painted.clock.start();
    hole->installEventFilter(&painted);
    std::vector<double> ms;
    for (int i = 0; i < presses; ++i) {
        flow.KeptRoundState().HitCount = 0; // no clear comes between the presses
        QMetaObject::invokeMethod(moles, "timeout");
        RunFor(QRandomGenerator::global()->bounded(5, 25));
        const int hits = flow.KeptRoundState().HitCount;
        painted.paintedAt = -1;
        const qint64 pressedAt = painted.clock.nsecsElapsed();
        press(true);
        if (RunUntil([&] { return flow.KeptRoundState().HitCount > hits && painted.paintedAt >= 0; }))
            ms.push_back(static_cast<double>(painted.paintedAt - pressedAt) / 1e6);
        press(false);
        RunFor(30);
    }
    hole->removeEventFilter(&painted);
    return ms;
}

void PrintSpread(const char* what, const std::vector<double>& ms, int presses)
{
    if (ms.empty()) {
        std::printf("%s: no press reached the hole\n", what);
        return;
    }
    const Spread spread = SpreadOf(ms);
    std::printf("%s to the hole's picture: median %.1f ms, p95 %.1f ms (%zu of %d presses)\n", what, spread.median,
                spread.p95, ms.size(), presses);
}

// The file a new pad brings to the input folder.
QString AddDevice(const QTemporaryDir& inputFolder)
{
    static int devices = 0;
    const QString path = inputFolder.filePath(QStringLiteral("event%1").arg(devices++));
    QFile(path).open(QIODevice::WriteOnly);
    return path;
}

// The emulated pad's node, before SDL starts: with no udev here, SDL is told of the node
// by name, and looks only as it starts.
QString PlugInNode(const QTemporaryDir& inputFolder)
{
    const QString path = AddDevice(inputFolder);
    qputenv("SDL_JOYSTICK_DEVICE", QFile::encodeName(path));
    padnode::Plug(QFile::encodeName(path).constData());
    if (!RunUntil([] { return padnode::OpenFiles() == 2; })) // SDL's and the game's
        std::printf("the emulated pad's node was not taken\n");
    return path;
}

void PullOutNode(const QString& path)
{
    padnode::Unplug();
    QFile::remove(path);
    if (!RunUntil([] { return padnode::OpenFiles() == 0; }))
        std::printf("the emulated pad pulled out was not dropped\n");
}

// A new virtual pad, and the node a new pad brings to the input folder.
std::unique_ptr<VirtualPad> PlugIn(const QTemporaryDir& inputFolder)
{
    AddDevice(inputFolder);
    while (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) // started by the first device to read
        RunFor(10);
    return std::make_unique<VirtualPad>();
}

// The play screen of the easy level, its round started.
PlayScreen* StartRound()
{
    ScreenWindow::Current()->findChild<QPushButton*>(QStringLiteral("kantanButton"))->click();
    auto* play = qobject_cast<PlayScreen*>(ScreenWindow::Current());
    QApplication::setActiveWindow(play);
    play->findChild<QPushButton*>(QStringLiteral("startButton"))->click();
    RunFor(200);
    return play;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int restSeconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int presses = argc > 2 ? std::atoi(argv[2]) : 200;
    UseGameFonts();
    QTemporaryDir inputFolder;
    Pads pads(inputFolder.path());
    QElapsedTimer starting;
    starting.start();
    pads.Start();
    std::printf("the controllers' start on the user-interface thread, with no device to read: %.1f ms\n",
                static_cast<double>(starting.nsecsElapsed()) / 1e6);
    ScreenFlow flow(ProgramFolder());
    flow.UseRandomSource([] { return 0.0; }); // the left mole is up after every step
    MessageCloser closer;
    app.installEventFilter(&closer);

    flow.ShowMenu();
    RunFor(5000); // the sound thread has loaded its libraries (and found no device)
    PrintRest("no controller", restSeconds);
    {
        // What a timer alone costs here at the pads' pace, for scale: on a virtual machine
        // each wake of a thread is dear.
        QTimer pace;
        pace.start(Pads::ReadEvery);
        PrintRest("no controller, a bare timer every 10 ms instead", restSeconds);
    }

    const QString node = PlugInNode(inputFolder);
    RunFor(2000);
    PrintRest("a controller's device node attached (emulated, read when it has news)", restSeconds);
    PlayScreen* play = StartRound();
    PrintSpread("d-pad (emulated device node)", PressesToPicture(flow, play, presses, [&](bool down) {
                    padnode::Send(EV_ABS, ABS_HAT0X, down ? -1 : 0);
                }),
                presses);
    PullOutNode(node);
    play->Unload();
    flow.ShowMenu();

    auto pad = PlugIn(inputFolder);
    RunFor(2000);
    PrintRest("a virtual controller attached (read every 10 ms, having no device node)", restSeconds);
    play = StartRound();
    PrintSpread("d-pad (virtual pad, read every 10 ms)", PressesToPicture(flow, play, presses, [&](bool down) {
                    pad->Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, down);
                }),
                presses);
    PrintSpread("arrow key (queued as the platform's)", PressesToPicture(flow, play, presses, [&](bool down) {
                    if (QWidget* focus = QApplication::focusWidget())
                        QCoreApplication::postEvent(focus, new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease,
                                                                         Qt::Key_Left, Qt::NoModifier));
                }),
                presses);
    play->Unload();
    pad.reset();
    return 0;
}
