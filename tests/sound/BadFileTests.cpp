#include "SoundFixtures.h"

#include <SoundFiles.h>
#include <SoundProbe.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>

using namespace pechi::sound;
using namespace pechi::soundtest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The ways a sound file can be broken, each made in the folder under the given name.
struct Broken {
    const char* What;
    std::function<void(const std::filesystem::path&)> Make;
};

Bytes RandomBytes(std::size_t count)
{
    std::mt19937 random(7);
    Bytes bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

Bytes Prefix(const std::filesystem::path& file, std::size_t count)
{
    Bytes bytes = ReadBytes(file);
    bytes.resize(std::min(bytes.size(), count));
    return bytes;
}

Bytes Join(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::vector<Broken> BrokenFiles(const char* kindOfFile)
{
    const bool tunes = std::string(kindOfFile) == "mid";
    const std::filesystem::path otherKind = GameSoundFile(tunes ? "bse_b4.wav" : "tam-n08.mid");
    const std::filesystem::path sameKind = GameSoundFile(tunes ? "tam-n08.mid" : "bse_b4.wav");
    return {
        {"missing", [](const auto&) {}},
        {"empty", [](const auto& path) { WriteBytes(path, {}); }},
        {"first 60 bytes", [=](const auto& path) { WriteBytes(path, Prefix(sameKind, 60)); }},
        {"cut in half", [=](const auto& path) { WriteBytes(path, Prefix(sameKind, std::filesystem::file_size(sameKind) / 2)); }},
        {"random bytes", [](const auto& path) { WriteBytes(path, RandomBytes(4096)); }},
        {"right magic, random rest", [=](const auto& path) { WriteBytes(path, Join(Prefix(sameKind, 16), RandomBytes(4096))); }},
        {"the other kind of file", [=](const auto& path) { WriteBytes(path, ReadBytes(otherKind)); }},
        {"a folder", [](const auto& path) { std::filesystem::create_directory(path); }},
        {"a pipe nobody writes to", [](const auto& path) { mkfifo(path.c_str(), 0600); }},
        {"huge", [](const auto& path) { WriteBytes(path, {}); std::filesystem::resize_file(path, 1u << 30); }},
    };
}

TEST(BadFiles, BrokenTunesFailTheOpenAtOnce)
{
    ASSERT_TRUE(DeviceOpen());
    for (const Broken& broken : BrokenFiles("mid")) {
        SCOPED_TRACE(broken.What);
        TempDir dir;
        const std::string path = dir / "tam-n08.mid";
        broken.Make(path);
        // The open comes back on what it read, never more than a byte past the largest
        // tune, and waits on no pipe. A tune cut in half still starts like one; it is
        // refused all the same.
        const HangWatch watch(std::string("opening a tune: ") + broken.What);
        BytesRead taken;
        EXPECT_EQ(SendMci("open \"" + path + "\" alias MainMidi"), MciResult::FileError);
        EXPECT_LE(taken.Since(), LargestTune + 1);
        EXPECT_EQ(SendMci("play MainMidi from 0"), MciResult::NotOpen);
        EXPECT_EQ(SendMci("close MainMidi"), MciResult::NotOpen);
    }
}

TEST(BadFiles, BrokenEffectsPlayNothingAndTheNextGoodOnePlays)
{
    ASSERT_TRUE(DeviceOpen());
    for (const Broken& broken : BrokenFiles("wav")) {
        SCOPED_TRACE(broken.What);
        TempDir dir;
        broken.Make(dir / "bse_b4.wav");
        pechi::sound::Start(dir.Path().string() + "/");
        // The caller hands the effect on, reading nothing of it; the sound thread, which
        // reads it, waits on no pipe either, or the next good effect would not play.
        const HangWatch watch(std::string("playing an effect: ") + broken.What);
        BytesRead taken;
        PlayEffect("bse_b4.wav");
        EXPECT_EQ(taken.Since(), 0u);
        const std::string what = broken.What;
        if (what != "cut in half" && what != "first 60 bytes") { // a WAV cut short plays what it holds
            EXPECT_EQ(PlayingEffect(), "");
        }

        pechi::sound::Start(GameSoundFile("").string());
        PlayEffect("ose_b1.wav");
        EXPECT_EQ(PlayingEffect(), GameSoundFile("ose_b1.wav").string());
    }
}

} // namespace
