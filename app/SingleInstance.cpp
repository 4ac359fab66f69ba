#include "SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SingleInstance {
namespace {

// Only a folder no other user can write to: there nobody can plant, replace or hold our lock.
bool PrivateFolder(const std::string& dir)
{
    struct stat st;
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

// The folder Qt itself falls back on for the session's runtime files where there is no
// runtime folder, "runtime-" and the user's name in the temporary folder: the lock shares
// it, so that one private folder stands in for the runtime folder, not two.
std::string FallbackRuntimeFolder(const std::string& temp)
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> names(16384);
    getpwuid_r(geteuid(), &entry, names.data(), names.size(), &found);
    return temp + "/runtime-" + (found ? std::string(found->pw_name) : std::to_string(geteuid()));
}

} // namespace

std::optional<std::string> LockFolder()
{
    if (const std::string runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR"); PrivateFolder(runtime))
        return runtime;
    std::string temp = AbsoluteFromEnvironment("TMPDIR");
    if (temp.empty())
        temp = "/tmp";
    const std::string own = FallbackRuntimeFolder(temp);
    // Made private, as Qt makes it; one that someone else made first under this name is
    // never used.
    mkdir(own.c_str(), S_IRWXU);
    if (PrivateFolder(own))
        return own;
    return std::nullopt;
}

FileLock::FileLock(const std::string& path)
{
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, S_IRUSR | S_IWUSR);
    if (fd_ < 0)
        return;
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0)
        state_ = State::Held;
    else if (errno == EWOULDBLOCK)
        state_ = State::HeldByAnother;
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        close(fd_);
}

} // namespace SingleInstance

bool AnotherInstanceRuns()
{
    using SingleInstance::FileLock;
    // Kept open for the rest of the run; the file itself stays, only the lock on it matters.
    static std::unique_ptr<FileLock> lock;
    if (lock)
        return false;
    const auto folder = SingleInstance::LockFolder();
    if (!folder)
        return false;
    auto candidate = std::make_unique<FileLock>(*folder + "/pechikoro.lock");
    switch (candidate->state()) {
    case FileLock::State::Held: lock = std::move(candidate); return false;
    case FileLock::State::HeldByAnother: return true;
    // A lock file that cannot be opened or locked must not keep the player out.
    case FileLock::State::Unusable: return false;
    }
    return false;
}
