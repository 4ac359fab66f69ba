#pragma once

#include <optional>
#include <string>

// True when another ぺちころ is running for this user. The first caller takes the lock and
// keeps it for the rest of the run; the kernel lets it go when the game ends, however it ends.
bool AnotherInstanceRuns();

namespace SingleInstance {

// The folder for the lock: the session's runtime folder when it is the user's own and
// private, else the private folder under the temporary folder that Qt falls back on for it
// (runtime-<user>). None when neither can be had; then the game runs without a lock rather
// than not at all.
std::optional<std::string> LockFolder();

// A lock on a file, taken without waiting and held by the kernel for this open file until
// it is destroyed or the process ends. What the file holds does not matter.
class FileLock {
public:
    enum class State { Held, HeldByAnother, Unusable };

    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unusable;
};

} // namespace SingleInstance
