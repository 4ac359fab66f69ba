/*
 * Builds test inputs as byte vectors in memory, which WriteBytes puts on disk, usually below a
 * TempDir that removes them when it goes. BusyTune and Wav lay out their headers by hand and share
 * Append for numbers in either byte order. Two scoped helpers watch the code under test: BytesRead
 * compares kernel read counts taken on one thread, and HangWatch runs a timer thread for as long
 * as it lives.
 */
#include "SoundFileFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <unistd.h>

namespace pechi::soundtest {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pechi-sound-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The overload taking an error code keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& path, std::string_view text)
{
    WriteBytes(path, {text.begin(), text.end()});
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

void Append(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size, bool bigEndian)
{
    // The low bytes of 0x0102 at size 2 come out as 01 02 big-endian and 02 01 little-endian.
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> 8 * (bigEndian ? size - 1 - i : i)));
}

} // namespace

std::vector<std::uint8_t> BusyTune(std::size_t count, std::uint8_t ticksApart)
{
    // The first note is written whatever the count, so 0 gives one note as 1 does. A ticksApart
    // above 127 would read as the start of a longer delta time.
    std::vector<std::uint8_t> events{0x00, 0x90, 60, 64};
    events.reserve(3 * count + 4);
    for (std::size_t i = 1; i < count; ++i)
        events.insert(events.end(), {ticksApart, 60, 64});
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    Append(file, static_cast<std::uint32_t>(events.size()), 4, true);
    file.insert(file.end(), events.begin(), events.end());
    return file;
}

std::vector<std::uint8_t> Wav(int encoding, int channels, int rate, int bits, std::size_t dataBytes)
{
    const int blockAlign = encoding == 2 ? 256 : channels * bits / 8;
    std::vector<std::uint8_t> file{'R', 'I', 'F', 'F'};
    // The 36 is "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8).
    Append(file, static_cast<std::uint32_t>(36 + dataBytes), 4, false);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    for (const auto& [value, size] : {std::pair{16, 4}, {encoding, 2}, {channels, 2}, {rate, 4}, {rate * blockAlign, 4}, {blockAlign, 2}, {bits, 2}})
        Append(file, static_cast<std::uint32_t>(value), size, false);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    Append(file, static_cast<std::uint32_t>(dataBytes), 4, false);
    file.resize(file.size() + dataBytes, 0x80);
    return file;
}

std::filesystem::path GameSoundFile(std::string_view name)
{
    return std::filesystem::path(PECHI_RUNTIME_DIR) / name;
}

namespace {

// The kernel's count of the bytes this thread has read, made before this read of it, and
// the bytes this read adds to it.
std::pair<std::uint64_t, std::uint64_t> ReadCount()
{
    char text[1024];
    const int io = ::open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
    const ssize_t got = io < 0 ? -1 : ::read(io, text, sizeof text - 1);
    if (io >= 0)
        ::close(io);
    unsigned long long bytes = 0;
    if (got <= 0 || (text[got] = '\0', std::sscanf(text, "rchar: %llu", &bytes) != 1))
        throw std::runtime_error("cannot read /proc/thread-self/io");
    return {bytes, static_cast<std::uint64_t>(got)};
}

} // namespace

BytesRead::BytesRead()
{
    const auto [count, own] = ReadCount();
    start_ = count + own;
}

std::uint64_t BytesRead::Since()
{
    const auto [count, own] = ReadCount();
    // With start_ at 1100, 50 bytes read and 100 per count, the first call sees 1150 and gives 50;
    // the next sees 1250, takes off own_ = 100 and gives 50 again.
    const std::uint64_t since = count - start_ - own_;
    own_ += own;
    return since;
}

HangWatch::HangWatch(std::string doing)
    : watch_([this, doing = std::move(doing)] {
          std::unique_lock guard(lock_);
          if (done_.wait_for(guard, Limit, [this] { return over_; }))
              return;
          std::fprintf(stderr, "hung for a minute while %s\n", doing.c_str());
          // Leaves without destructors, since the stuck thread could never be joined.
          std::_Exit(EXIT_FAILURE);
      })
{
}

HangWatch::~HangWatch()
{
    {
        // Set under the lock, over_ cannot change between the watcher's check and its sleep, which
        // would lose the wake-up and hold join for the full limit.
        const std::lock_guard guard(lock_);
        over_ = true;
    }
    done_.notify_all();
    watch_.join();
}

} // namespace pechi::soundtest
