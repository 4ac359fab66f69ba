#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Small files and folders that the sound tests and the file check benchmark make for
// themselves, byte by byte; SoundFixtures.h (tests/sound) adds those made from scores and
// synthesis.
namespace pechi::soundtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::filesystem::path& path, std::string_view text);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// A tune of `count` note-ons of one key `ticksApart` ticks (about 1 ms each) apart, all
// but the first in running status: three bytes a note, the most notes a file can hold.
std::vector<std::uint8_t> BusyTune(std::size_t count, std::uint8_t ticksApart);

// A WAV file of `dataBytes` bytes of sound in the given encoding (1 PCM, 2 ADPCM, 3 floats).
std::vector<std::uint8_t> Wav(int encoding, int channels, int rate, int bits, std::size_t dataBytes);

// Where the build writes the game's sound files.
std::filesystem::path GameSoundFile(std::string_view name);

// The bytes this thread has had from the system's reads since it was made, as the kernel
// counts them, its own reads of the count aside: what a reader took from its files.
class BytesRead {
public:
    BytesRead();
    std::uint64_t Since();

private:
    std::uint64_t start_;
    std::uint64_t own_ = 0;
};

// Ends the run, naming what it was doing, unless it is destroyed within a minute: a call
// stuck in a read takes its thread with it, and only a limit as generous as this one,
// which nothing but a hung call reaches, may tell so.
class HangWatch {
public:
    explicit HangWatch(std::string doing);
    ~HangWatch();
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

    static constexpr auto Limit = std::chrono::minutes(1);

private:
    std::mutex lock_;
    std::condition_variable done_;
    bool over_ = false;
    std::thread watch_;
};

} // namespace pechi::soundtest
