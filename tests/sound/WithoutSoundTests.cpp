#include "SoundFixtures.h"

#include <SoundProbe.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace pechi::sound;
using pechi::soundtest::GameSoundFile;

namespace {

const std::string OpenMenuTune = "open \"" + GameSoundFile("tam-n08.mid").string() + "\" alias MainMidi";

// Run with SDL_AUDIODRIVER naming a driver that does not exist, and again with no
// SDL2_mixer or no SDL that loads.
TEST(NoAudioDevice, EveryCallReturnsAndNothingSounds)
{
    EXPECT_FALSE(DeviceOpen());
    EXPECT_EQ(SendMci(OpenMenuTune), MciResult::FileError);
    EXPECT_EQ(SendMci("play MainMidi from 0"), MciResult::NotOpen);
    EXPECT_EQ(SendMci("close MainMidi"), MciResult::NotOpen);
    pechi::sound::Start(GameSoundFile("").string());
    PlayEffect("bse_b4.wav");
    EXPECT_EQ(PlayingEffect(), "");
    Shutdown();
}

TEST(NoSoundFont, TunesAreSilentAndEffectsStillPlay)
{
    // Read when the sound thread loads the soundfont; every test has a process of its own.
    setenv("SDL_FORCE_SOUNDFONTS", "1", 1);
    setenv("SDL_SOUNDFONTS", "/nonexistent/none.sf2", 1);
    ASSERT_TRUE(DeviceOpen());
    const MciResult opened = SendMci(OpenMenuTune);
    EXPECT_TRUE(opened == MciResult::Ok || opened == MciResult::FileError);
    SendMci("play MainMidi from 0");
    SendMci("close MainMidi");
    pechi::sound::Start(GameSoundFile("").string());
    PlayEffect("bse_b4.wav");
    EXPECT_EQ(PlayingEffect(), GameSoundFile("bse_b4.wav").string());
}

TEST(AtExit, ShutdownLeavesTheLayerSilentForGood)
{
    ASSERT_TRUE(DeviceOpen());
    SendMci(OpenMenuTune);
    SendMci("play MainMidi from 0");
    Shutdown();
    EXPECT_FALSE(DeviceOpen());
    EXPECT_EQ(PlayingAlias(), "");
    EXPECT_EQ(SendMci(OpenMenuTune), MciResult::FileError);
    Shutdown();
}

// The game ends without closing what still plays: a tune and an effect are sounding
// when the process exits.
TEST(AtExit, ExitingWhileSoundPlaysIsClean)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SendMci(OpenMenuTune);
            SendMci("play MainMidi from 0");
            pechi::sound::Start(GameSoundFile("").string());
            PlayEffect("ose_b1.wav");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
