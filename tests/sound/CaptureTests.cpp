// What the player hears: SDL's disk driver writes the mixed output to a file, and these
// tests read it back while the layer plays.
#include "SoundFixtures.h"

#include <SoundProbe.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <thread>

using namespace pechi::sound;
using namespace pechi::soundtest;

namespace {

constexpr int Rate = 44100;
constexpr std::size_t Seconds(double seconds) { return static_cast<std::size_t>(seconds * Rate); }

using Frames = std::vector<std::int16_t>; // left and right, interleaved

// The file the disk driver writes: 16-bit stereo frames at 44.1 kHz, in real time.
class Output {
public:
    explicit Output(std::filesystem::path path) : path_(std::move(path)) {}

    std::size_t Written() const
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(path_, error);
        return error ? 0 : static_cast<std::size_t>(size / 4);
    }

    // The frames from `from` on, once the driver has written them.
    Frames Read(std::size_t from, std::size_t count) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Written() < from + count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Frames frames(count * 2);
        std::ifstream in(path_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from * 4));
        in.read(reinterpret_cast<char*>(frames.data()), static_cast<std::streamsize>(frames.size() * 2));
        return frames;
    }

private:
    std::filesystem::path path_;
};

double LevelDb(const Frames& frames)
{
    double sum = 0;
    for (std::int16_t sample : frames)
        sum += static_cast<double>(sample) * sample;
    const double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(frames.size(), 1))) / 32768;
    return 20 * std::log10(std::max(rms, 1e-9));
}

bool Silent(const Frames& frames)
{
    return std::all_of(frames.begin(), frames.end(), [](std::int16_t s) { return s == 0; });
}

// The largest step from one sample to the next on either side.
int LargestStep(const Frames& frames)
{
    int largest = 0;
    for (std::size_t i = 2; i < frames.size(); ++i)
        largest = std::max(largest, std::abs(frames[i] - frames[i - 2]));
    return largest;
}

Frames Slice(const Frames& frames, std::size_t from, std::size_t count)
{
    return {frames.begin() + 2 * from, frames.begin() + 2 * (from + count)};
}

// The level of each 50 ms of the frames, in dB.
std::vector<double> Envelope(const Frames& frames)
{
    constexpr std::size_t window = Seconds(0.05);
    std::vector<double> levels;
    for (std::size_t at = 0; 2 * (at + window) <= frames.size(); at += window)
        levels.push_back(LevelDb(Slice(frames, at, window)));
    return levels;
}

// The first frame of the first silence of at least a millisecond.
std::size_t SilenceIn(const Frames& frames)
{
    const std::size_t least = Seconds(0.001);
    std::size_t run = 0;
    for (std::size_t at = 0; 2 * at < frames.size(); ++at) {
        run = frames[2 * at] == 0 && frames[2 * at + 1] == 0 ? run + 1 : 0;
        if (run == least)
            return at + 1 - least;
    }
    return frames.size() / 2;
}

// The first frame that is not silence.
std::size_t FirstSound(const Frames& frames, std::size_t from = 0)
{
    std::size_t at = from;
    while (2 * at < frames.size() && frames[2 * at] == 0 && frames[2 * at + 1] == 0)
        ++at;
    return at;
}

std::string Open(const std::filesystem::path& path, const std::string& alias)
{
    return "open \"" + path.string() + "\" alias " + alias;
}

// Clearly heard, though quiet: far above the noise floor of any synthesiser voice.
constexpr double Audible = -50;

TempDir* captureDir = nullptr;

class Capture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(DeviceOpen()); }
    void TearDown() override
    {
        SendMci("close MainMidi");
        SendMci("close BackMidi");
        SendMci("close Test");
    }

    Output out_{captureDir->Path() / "output.raw"};
    TempDir files_;
};

TEST_F(Capture, TheMenuTuneSoundsUntilItIsClosed)
{
    ASSERT_EQ(SendMci(Open(GameSoundFile("tam-n08.mid"), "MainMidi")), MciResult::Ok);
    SendMci("play MainMidi from 0");
    const std::size_t playing = out_.Written();
    EXPECT_GT(LevelDb(out_.Read(playing + Seconds(0.3), Seconds(1.0))), Audible);

    SendMci("close MainMidi");
    const std::size_t closed = out_.Written();
    EXPECT_TRUE(Silent(out_.Read(closed + Seconds(0.1), Seconds(0.4))));
}

TEST_F(Capture, PlayFromZeroStartsAgainFromTheBeginning)
{
    // One short knock at the start, then rests: only a start from the beginning is heard.
    WriteTune(files_ / "knock.mid", Tune("tempo 240\n"
                                          "voice kit channel 10 reverb 0\n"
                                          "section A\n"
                                          "kit | wb/4 r/4 r/2 |\n"
                                          "play A\n"));
    ASSERT_EQ(SendMci(Open(files_ / "knock.mid", "Test")), MciResult::Ok);
    SendMci("play Test from 0");
    std::size_t mark = out_.Written();
    const double knock = LevelDb(out_.Read(mark, Seconds(0.3)));
    EXPECT_GT(knock, Audible);
    EXPECT_LT(LevelDb(out_.Read(mark + Seconds(0.5), Seconds(0.2))), knock - 30) << "the knock should have died away";

    SendMci("play Test from 0");
    mark = out_.Written();
    EXPECT_GT(LevelDb(out_.Read(mark, Seconds(0.3))), knock - 10) << "playing again while playing starts over";

    // The tune plays once: after its end it stays silent, and then starts over again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (PlayingAlias() != "" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(PlayingAlias(), "");
    EXPECT_LT(LevelDb(out_.Read(out_.Written(), Seconds(0.2))), knock - 40);
    SendMci("play Test from 0");
    mark = out_.Written();
    EXPECT_GT(LevelDb(out_.Read(mark, Seconds(0.3))), knock - 10) << "playing after the end starts over";
}

// Two open tunes play different drums of one kit; the kit of the one opened last holds
// the drums of both, and closing it leaves the other its own.
TEST_F(Capture, OpenTunesSharingAKitKeepTheirDrums)
{
    const auto knock = [&](const char* drum) {
        return Tune(std::string("tempo 240\nvoice kit channel 10 reverb 0\nsection A\nkit | ") + drum +
                    "/4 r/4 r/2 |\nplay A\n");
    };
    WriteTune(files_ / "low.mid", knock("bd"));
    WriteTune(files_ / "high.mid", knock("wb"));
    const auto heard = [&](const char* alias) {
        SendMci(std::string("play ") + alias + " from 0");
        return LevelDb(out_.Read(out_.Written(), Seconds(0.3)));
    };
    ASSERT_EQ(SendMci(Open(files_ / "low.mid", "Test")), MciResult::Ok);
    ASSERT_EQ(SendMci(Open(files_ / "high.mid", "MainMidi")), MciResult::Ok);
    EXPECT_GT(heard("Test"), Audible);
    EXPECT_GT(heard("MainMidi"), Audible);
    SendMci("close MainMidi");
    EXPECT_GT(heard("Test"), Audible);
    ASSERT_EQ(SendMci(Open(files_ / "high.mid", "MainMidi")), MciResult::Ok);
    EXPECT_GT(heard("MainMidi"), Audible);
}

// A low organ chord with reverb and chorus: cut off mid-wave it would jump by far more
// than the wave ever moves between two samples, and notes or a reverb tail left over from
// its first start would sound at its second. The synthesiser's chorus sways on across a
// reset, so the second start is the first one in its loudness, not sample for sample.
TEST_F(Capture, ATuneFadesOutWhenStoppedAndStartsAgainAsBefore)
{
    WriteTune(files_ / "organ.mid", Tune("tempo 120\n"
                                          "voice organ channel 1 program 20 volume 100 reverb 60 chorus 10\n"
                                          "section A\n"
                                          "organ | [c2 g2]/1~ | [c2 g2]/1~ | [c2 g2]/1~ | [c2 g2]/1~ |\n"
                                          "play A\n"));
    ASSERT_EQ(SendMci(Open(files_ / "organ.mid", "Test")), MciResult::Ok);
    std::size_t mark = out_.Written();
    SendMci("play Test from 0");
    const Frames firstPlay = out_.Read(mark, Seconds(1.5));
    const std::size_t start = FirstSound(firstPlay);
    ASSERT_LE(start, Seconds(0.4)) << "the tune was not heard";
    const Frames opening = Slice(firstPlay, start, Seconds(1.0));
    const Frames steady = Slice(opening, Seconds(0.5), Seconds(0.5));
    ASSERT_GT(LevelDb(steady), Audible);
    // What the wave itself moves at most between two samples, with room for a chord that
    // swells a little higher later on.
    const int wave = LargestStep(Slice(firstPlay, start, firstPlay.size() / 2 - start)) * 3 / 2;

    // Played again while it sounds: it fades out to silence and starts over from its
    // beginning.
    mark = out_.Written();
    SendMci("play Test from 0");
    const Frames again = out_.Read(mark, Seconds(1.6));
    const std::size_t restart = FirstSound(again, SilenceIn(again));
    ASSERT_LT(restart, Seconds(0.5)) << "no silence and new start after the fade";
    EXPECT_LE(LargestStep(Slice(again, 0, restart + Seconds(0.01))), wave) << "the tune was cut off, not faded";
    const std::vector<double> first = Envelope(opening), second = Envelope(Slice(again, restart, Seconds(1.0)));
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "at " << i * 50 << " ms");
        EXPECT_NEAR(second[i], first[i], 2);
    }

    // Closed: it fades out to silence.
    mark = out_.Written();
    SendMci("close Test");
    const Frames closing = out_.Read(mark, Seconds(0.3));
    EXPECT_LE(LargestStep(closing), wave) << "the tune was cut off, not faded";
    EXPECT_TRUE(Silent(Slice(closing, Seconds(0.15), Seconds(0.15))));
}

TEST_F(Capture, AnEffectIsHeardOverTheMusicAndTheMusicGoesOn)
{
    // A steady organ chord as music, so that its level is the same from moment to moment.
    WriteTune(files_ / "organ.mid", Tune("tempo 120\n"
                                          "voice organ channel 1 program 17 volume 50 reverb 0\n"
                                          "section A\n"
                                          "organ | [c4 g4]/1~ | [c4 g4]/1~ | [c4 g4]/1~ | [c4 g4]/1~ |\n"
                                          "play A\n"));
    WriteBytes(files_ / "tone.wav", ToneWav(0.5, 1000, 0.5));
    pechi::sound::Start(files_.Path().string() + "/");
    SendMci(Open(files_ / "organ.mid", "BackMidi"));
    SendMci("play BackMidi from 0");
    std::size_t mark = out_.Written();
    const double music = LevelDb(out_.Read(mark + Seconds(0.5), Seconds(0.2)));
    ASSERT_GT(music, Audible);

    PlayEffect("tone.wav");
    mark = out_.Written();
    EXPECT_GT(LevelDb(out_.Read(mark + Seconds(0.1), Seconds(0.2))), music + 6);
    EXPECT_NEAR(LevelDb(out_.Read(mark + Seconds(0.8), Seconds(0.2))), music, 3);
    EXPECT_EQ(PlayingAlias(), "BackMidi");
}

TEST_F(Capture, ASecondEffectCutsTheFirst)
{
    WriteBytes(files_ / "long.wav", ToneWav(1.5, 500, 0.4));
    WriteBytes(files_ / "short.wav", ToneWav(0.1, 2000, 0.4));
    pechi::sound::Start(files_.Path().string() + "/");
    PlayEffect("long.wav");
    EXPECT_GT(LevelDb(out_.Read(out_.Written(), Seconds(0.2))), Audible);
    PlayEffect("short.wav");
    const std::size_t mark = out_.Written();
    EXPECT_TRUE(Silent(out_.Read(mark + Seconds(0.3), Seconds(0.5)))) << "the long tone went on";
}

// An effect's two sides stay apart.
TEST_F(Capture, AStereoEffectKeepsItsSides)
{
    const std::size_t frames = Seconds(0.5);
    std::vector<std::uint8_t> wav = Wav(1, 2, Rate, 16, 4 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto left = static_cast<std::uint16_t>(12000 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(i) / Rate));
        const std::uint8_t frame[4] = {static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(left >> 8), 0, 0};
        std::copy(frame, frame + 4, wav.end() - static_cast<std::ptrdiff_t>(4 * (frames - i)));
    }
    WriteBytes(files_ / "left.wav", wav);
    pechi::sound::Start(files_.Path().string() + "/");
    PlayEffect("left.wav");
    const Frames heard = out_.Read(out_.Written() + Seconds(0.05), Seconds(0.2));
    Frames left, right;
    for (std::size_t i = 0; i < heard.size(); i += 2) {
        left.push_back(heard[i]);
        right.push_back(heard[i + 1]);
    }
    EXPECT_GT(LevelDb(left), Audible);
    EXPECT_TRUE(Silent(right));
}

// The round's 30th hit: the hit effect starts, the play music is closed and the clear
// effect starts at once. From its start on the player hears the clear effect alone.
TEST_F(Capture, TheClearEffectReplacesTheThirtiethHit)
{
    const Frames clear = [] {
        const auto bytes = ReadBytes(GameSoundFile("ose_b1.wav"));
        Frames both(bytes.size() / 2 - 22);
        std::memcpy(both.data(), bytes.data() + 44, both.size() * 2);
        return both;
    }();
    pechi::sound::Start(GameSoundFile("").string());
    SendMci(Open(GameSoundFile("tamau01.mid"), "BackMidi"));
    SendMci("play BackMidi from 0");
    out_.Read(out_.Written(), Seconds(0.3));

    const std::size_t mark = out_.Written();
    PlayEffect("bse_b4.wav");
    SendMci("close BackMidi");
    PlayEffect("ose_b1.wav");
    EXPECT_EQ(PlayingEffect(), GameSoundFile("ose_b1.wav").string());

    const std::size_t lookBack = std::min<std::size_t>(mark, 8192);
    const Frames heard = out_.Read(mark - lookBack, lookBack + Seconds(1.0));
    const std::size_t compared = Seconds(0.3);
    auto matchesAt = [&](std::size_t frame) {
        for (std::size_t i = 0; i < compared; ++i)
            if (heard[2 * (frame + i)] != clear[2 * i] || heard[2 * (frame + i) + 1] != clear[2 * i + 1])
                return false;
        return true;
    };
    bool found = false;
    for (std::size_t frame = 0; frame + compared <= heard.size() / 2 && !found; ++frame)
        found = matchesAt(frame);
    EXPECT_TRUE(found) << "no stretch of the output is the clear effect alone";
}

} // namespace

int main(int argc, char** argv)
{
    TempDir dir;
    captureDir = &dir;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "output.raw").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    Shutdown();
    return failed;
}
