#include "Program.h"

#include <QCoreApplication>

namespace Program {

namespace {
bool ended = false;
}

void EndAtOnce()
{
    ended = true;
    // exit(), not quit(): quit() would close every window first and run their handlers.
    QCoreApplication::exit(0);
}

bool Ended() { return ended; }

void ResetEnded() { ended = false; }

} // namespace Program
