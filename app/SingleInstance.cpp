#include "SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

bool AnotherInstanceRuns()
{
    // Held for the rest of the run; removed when the program ends normally.
    static std::unique_ptr<QLockFile> lock;
    if (lock)
        return false;

    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    auto candidate = std::make_unique<QLockFile>(dir + QStringLiteral("/pechikoro.lock"));
    // A live game's lock never goes stale with age; only a lock whose owner is gone does.
    candidate->setStaleLockTime(0);
    if (candidate->tryLock(0)) {
        lock = std::move(candidate);
        return false;
    }
    // A lock we cannot even write (no such directory, no permission) must not keep
    // the player out: only a lock held by a running game counts.
    return candidate->error() == QLockFile::LockFailedError;
}
