#include "GameEnd.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
bool ended = false;
}

void EndGameAtOnce()
{
    ended = true;
    // exit(), not quit(): quit() would close every window first and run their handlers.
    QCoreApplication::exit(0);
}

bool GameEnded() { return ended; }

void ForgetGameEnd()
{
    if (!ended)
        return;
    ended = false;
    // exit() outside a running loop leaves the thread marked to quit, and every later
    // loop (a message box's too) would return at once; a full run of the main loop clears it.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
