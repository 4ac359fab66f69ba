// SDL as the sound thread and the controllers share it (SdlLibrary.h), and the game on a
// machine without it: the WithoutSdl tests run only where the library path finds a
// library under SDL's name that is not SDL (tests/support/NotTheLibrary.cpp).
#include "Pads.h"
#include "SdlLibrary.h"
#include "SdlSubsystems.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <mutex>

using pechi::sdl::Library;

namespace {

// SDL's event loop, which both of the game's subsystems start, catches SIGINT and SIGTERM
// unless told not to: the game would then be deaf to Ctrl-C and to a polite kill.
TEST(Sdl, LeavesCtrlCAndAPoliteKillToTheGame)
{
    const Library* sdl = Library::Load();
    ASSERT_NE(sdl, nullptr) << Library::Trouble();
    EXPECT_EQ(Library::Load(), sdl) << "every part of the game shares one SDL";
    const int stopSignals[] = {SIGINT, SIGTERM};
    struct sigaction before[2] {};
    for (int i = 0; i < 2; ++i)
        sigaction(stopSignals[i], nullptr, &before[i]);
    const std::lock_guard subsystems(pechi::sdl::SubsystemLock());
    ASSERT_EQ(sdl->SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << sdl->SDL_GetError();
    for (int i = 0; i < 2; ++i) {
        struct sigaction after {};
        sigaction(stopSignals[i], nullptr, &after);
        EXPECT_EQ(after.sa_handler, before[i].sa_handler) << strsignal(stopSignals[i]);
    }
    sdl->SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

QStringList padMessages;

void KeepPadMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::strcmp(context.category, "pechi.controller") == 0)
        padMessages << message;
}

// Without SDL nothing loads, and the controllers say why each time a device comes and they
// look for SDL again, and never read a pad.
TEST(WithoutSdl, NothingLoadsAndTheControllersStayOff)
{
    EXPECT_EQ(Library::Load(), nullptr);
    EXPECT_NE(Library::Trouble(), "");

    int argc = 1;
    char name[] = "sdl_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("pechi.controller.warning=true"));
    qInstallMessageHandler(KeepPadMessage);
    const QTemporaryDir input;
    QFile first(input.filePath(QStringLiteral("event0")));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    Pads pads(input.path());
    pads.Start();
    ASSERT_EQ(padMessages.size(), 1);
    EXPECT_TRUE(padMessages.front().startsWith(QStringLiteral("no controllers:"))) << padMessages.front().toStdString();

    QFile second(input.filePath(QStringLiteral("event1")));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    const QDeadlineTimer hangLimit(60000);
    while (padMessages.size() < 2 && !hangLimit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    qInstallMessageHandler(nullptr);
    EXPECT_GE(padMessages.size(), 2) << "a device that comes is not looked at";
}

} // namespace
