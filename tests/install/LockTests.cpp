// The lock that keeps a second game out: whatever a killed or foreign start left in the lock
// file, only a running game keeps the next one out, and the lock lives only in a folder no
// other user can write to.

#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using SingleInstance::FileLock;
using SingleInstance::LockFolder;

namespace {

constexpr uid_t Nobody = 65534;

std::string Path(const QString& path) { return QFile::encodeName(path).toStdString(); }

void SetEnvironment(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// The lock folder's environment for one test, given back afterwards.
class LockEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"})
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
            else
                saved_.emplace_back(name, std::nullopt);
        ASSERT_TRUE(work_.isValid());
        setenv("TMPDIR", Path(work_.path()).c_str(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            SetEnvironment(name.c_str(), value);
    }

    // A new folder in the test's own, with the given mode.
    std::string Folder(const char* name, mode_t mode)
    {
        const std::string path = Path(work_.filePath(QString::fromLatin1(name)));
        mkdir(path.c_str(), mode);
        chmod(path.c_str(), mode);
        return path;
    }
    // The folder Qt falls back on for the runtime folder, which the lock shares.
    std::string OwnFolder() { return Path(work_.path()) + "/runtime-" + getpwuid(geteuid())->pw_name; }

    QTemporaryDir work_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What a start killed at any moment, another machine or another program may leave in the file.
struct LeftInFile {
    const char* what;
    std::string bytes;
};

std::string LiveUnrelatedPid() { return std::to_string(getppid()) + "\npechikoro\n" + std::string(256, 'x'); }

const LeftInFile leftovers[] = {
    {"nothing", ""},
    {"garbage", std::string("\xff\x00\x13\x37 not a lock at all \x80\x81", 26)},
    {"another host", "4242\npechikoro\nsome-other-host\n"},
    {"a live unrelated process", LiveUnrelatedPid()},
    {"a dead process", "2147483646\npechikoro\nlocalhost\n"},
};

void Write(const std::string& path, const std::string& bytes)
{
    QFile file(QFile::decodeName(path.c_str()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
}

// Waits up to a generous bound for another process to hold the lock in the file.
bool HeldElsewhereSoon(const std::string& path)
{
    for (int tries = 0; tries < 300; ++tries) {
        if (FileLock(path).state() == FileLock::State::HeldByAnother)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST(FileLock, WhateverTheFileHoldsOnlyARunningHolderKeepsTheNextOut)
{
    QTemporaryDir dir;
    const std::string path = Path(dir.filePath(QStringLiteral("pechikoro.lock")));
    for (const auto& [what, bytes] : leftovers) {
        SCOPED_TRACE(what);
        Write(path, bytes);
        FileLock first(path);
        EXPECT_EQ(first.state(), FileLock::State::Held);
        EXPECT_EQ(FileLock(path).state(), FileLock::State::HeldByAnother);
    }
    EXPECT_EQ(FileLock(path).state(), FileLock::State::Held);
}

TEST(FileLock, AKilledHolderLetsTheLockGo)
{
    QTemporaryDir dir;
    const std::string path = Path(dir.filePath(QStringLiteral("pechikoro.lock")));
    QProcess holder;
    // The shell becomes the sleep and so the only holder of the locked file.
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9>>\"$0\" && flock 9 && exec sleep 60"),
                                         QFile::decodeName(path.c_str())});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(HeldElsewhereSoon(path));
    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(FileLock(path).state(), FileLock::State::Held);
}

TEST(FileLock, AFileThatCannotBeOpenedIsNoLock)
{
    QTemporaryDir dir;
    const std::string target = Path(dir.filePath(QStringLiteral("elsewhere")));
    const std::string link = Path(dir.filePath(QStringLiteral("pechikoro.lock")));
    Write(target, "");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(FileLock(link).state(), FileLock::State::Unusable);
    EXPECT_EQ(FileLock(Path(dir.filePath(QStringLiteral("no/such/folder/pechikoro.lock")))).state(),
              FileLock::State::Unusable);
}

TEST_F(LockEnvironment, TheRuntimeFolderIsUsedOnlyWhenItIsPrivate)
{
    struct Case {
        const char* what;
        mode_t mode;
        bool used;
    };
    const Case cases[] = {{"private", 0700, true}, {"readable by all", 0755, false}, {"writable by the group", 0770, false}};
    for (const auto& [what, mode, used] : cases) {
        SCOPED_TRACE(what);
        const std::string runtime = Folder(what, mode);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        EXPECT_EQ(LockFolder(), used ? runtime : OwnFolder());
    }
}

TEST_F(LockEnvironment, WithoutARuntimeFolderTheGameMakesItsOwnPrivateFolder)
{
    for (const char* runtime : {"", "relative/runtime"}) {
        SCOPED_TRACE(runtime);
        setenv("XDG_RUNTIME_DIR", runtime, 1);
        EXPECT_EQ(LockFolder(), OwnFolder());
        struct stat st;
        ASSERT_EQ(lstat(OwnFolder().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(LockFolder(), OwnFolder());
}

// Qt writes its own runtime files where the session has no runtime folder into one it makes
// for itself: the lock goes there too, and no second folder is left behind.
TEST_F(LockEnvironment, WithoutARuntimeFolderTheLockSharesQtsFallbackFolder)
{
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(LockFolder(), Path(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));
    EXPECT_EQ(QDir(work_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(LockEnvironment, AFolderUnderTheGamesNameThatIsNotOursIsNeverUsed)
{
    unsetenv("XDG_RUNTIME_DIR");
    const std::string own = OwnFolder();
    const std::string elsewhere = Folder("elsewhere", 0700);
    ASSERT_EQ(symlink(elsewhere.c_str(), own.c_str()), 0);
    EXPECT_EQ(LockFolder(), std::nullopt);
}

TEST_F(LockEnvironment, FoldersOfAnotherUserAreNeverUsed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const std::string runtime = Folder("runtime", 0700);
    ASSERT_EQ(chown(runtime.c_str(), Nobody, Nobody), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(LockFolder(), OwnFolder());

    ASSERT_EQ(rmdir(OwnFolder().c_str()), 0);
    mkdir(OwnFolder().c_str(), 0700);
    ASSERT_EQ(chown(OwnFolder().c_str(), Nobody, Nobody), 0);
    EXPECT_EQ(LockFolder(), std::nullopt);
}
