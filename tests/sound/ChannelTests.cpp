#include "SoundFixtures.h"

#include <SoundProbe.h>


#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace pechi::sound;
using pechi::soundtest::GameSoundFile;
using pechi::soundtest::TempDir;
using namespace std::chrono_literals;

namespace {

std::string Open(const std::string& path, const std::string& alias)
{
    return "open \"" + path + "\" alias " + alias;
}

class Channels : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DeviceOpen()); }
    void TearDown() override
    {
        SendMci("close MainMidi");
        SendMci("close BackMidi");
    }

    const std::string menu_ = GameSoundFile("tam-n08.mid").string();
    const std::string play_ = GameSoundFile("tamau01.mid").string();
};

TEST_F(Channels, ASecondOpenOfAnOpenAliasKeepsTheFirst)
{
    EXPECT_EQ(SendMci(Open(menu_, "MainMidi")), MciResult::Ok);
    EXPECT_EQ(SendMci(Open(play_, "MainMidi")), MciResult::AliasTaken);
    EXPECT_EQ(SendMci(Open(play_, "MAINMIDI")), MciResult::AliasTaken);
    EXPECT_EQ(OpenPath("MainMidi"), menu_);
    EXPECT_EQ(SendMci("play MainMidi from 0"), MciResult::Ok);
    EXPECT_EQ(PlayingAlias(), "MainMidi");
}

TEST_F(Channels, PlayingOneTuneStopsTheOther)
{
    SendMci(Open(menu_, "MainMidi"));
    SendMci(Open(play_, "BackMidi"));
    SendMci("play MainMidi from 0");
    EXPECT_EQ(SendMci("play BackMidi from 0"), MciResult::Ok);
    EXPECT_EQ(PlayingAlias(), "BackMidi");
    EXPECT_EQ(SendMci("close BackMidi"), MciResult::Ok);
    EXPECT_EQ(PlayingAlias(), "") << "closing one tune never brings back the other";
    EXPECT_EQ(OpenPath("MainMidi"), menu_);
}

TEST_F(Channels, CloseStopsTheTuneAndFreesItsAlias)
{
    SendMci(Open(menu_, "MainMidi"));
    SendMci("play MainMidi from 0");
    EXPECT_EQ(SendMci("close MainMidi"), MciResult::Ok);
    EXPECT_EQ(PlayingAlias(), "");
    EXPECT_EQ(OpenPath("MainMidi"), std::nullopt);
    EXPECT_EQ(SendMci(Open(play_, "MainMidi")), MciResult::Ok);
}

TEST_F(Channels, CommandsOnAliasesThatAreNotOpenDoNothing)
{
    SendMci(Open(menu_, "MainMidi"));
    SendMci("play MainMidi from 0");
    for (const char* command : {"play BackMidi from 0", "close BackMidi", "play MainMid from 0", "close MainMidiX"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(SendMci(command), MciResult::NotOpen);
        EXPECT_EQ(PlayingAlias(), "MainMidi");
        EXPECT_EQ(OpenPath("MainMidi"), menu_);
    }
}

TEST_F(Channels, MalformedCommandsDoNothing)
{
    SendMci(Open(menu_, "MainMidi"));
    SendMci("play MainMidi from 0");
    for (const char* command : {"stop MainMidi", "close", "play MainMidi", "open \"" "\" alias BackMidi", "MainMidi"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(SendMci(command), MciResult::BadCommand);
        EXPECT_EQ(PlayingAlias(), "MainMidi");
    }
    EXPECT_EQ(OpenPath("BackMidi"), std::nullopt);
}

TEST_F(Channels, AMissingFileFailsTheOpenAndEveryLaterCommandOnItsAlias)
{
    TempDir dir;
    EXPECT_EQ(SendMci(Open(dir / "tamau01.mid", "BackMidi")), MciResult::FileError);
    EXPECT_EQ(SendMci("play BackMidi from 0"), MciResult::NotOpen);
    EXPECT_EQ(PlayingAlias(), "");
    EXPECT_EQ(SendMci("close BackMidi"), MciResult::NotOpen);
    EXPECT_EQ(OpenPath("BackMidi"), std::nullopt);
}

// Whether SDL's audio thread, which mixes a buffer every few milliseconds while the
// device is open, runs (or has come or gone) within the given time. It names itself only
// once it has started.
bool AudioThreadRuns(bool expected, std::chrono::seconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        bool runs = false;
        for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
            std::string name;
            std::getline(std::ifstream(thread.path() / "comm"), name);
            runs = runs || name.starts_with("SDLAudio");
        }
        if (runs == expected || std::chrono::steady_clock::now() > deadline)
            return runs;
        std::this_thread::sleep_for(50ms);
    }
}

TEST(QuietDevice, RestsUntilTheNextSound)
{
    ASSERT_TRUE(DeviceOpen());
    EXPECT_TRUE(AudioThreadRuns(true, 5s));
    EXPECT_FALSE(AudioThreadRuns(false, 20s)) << "nothing sounds, yet the device mixes silence";

    pechi::sound::Start(GameSoundFile("").string());
    PlayEffect("ose_b1.wav");
    EXPECT_EQ(PlayingEffect(), GameSoundFile("ose_b1.wav").string());
    EXPECT_TRUE(AudioThreadRuns(true, 5s));
}

} // namespace
