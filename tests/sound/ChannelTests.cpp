/*
 * Sends the sound layer its text commands and checks, by what each returns and by the alias and
 * path the layer then reports, that one tune sounds at a time and that an alias keeps its file
 * until it is closed. The fixture needs an open device before a test and closes both aliases after
 * it: the layer is reached through free functions, so a tune left open would still hold its alias
 * in the next test.
 */
#include "SoundFixtures.h"

#include <SoundProbe.h>

#include <gtest/gtest.h>

using namespace pechi::sound;
using pechi::soundtest::GameSoundFile;
using pechi::soundtest::TempDir;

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

    // Kept as strings because OpenPath is compared with the very text sent in the open command.
    const std::string menu_ = GameSoundFile("tam-n08.mid").string();
    const std::string play_ = GameSoundFile("tamau01.mid").string();
};

TEST_F(Channels, ASecondOpenOfAnOpenAliasKeepsTheFirst)
{
    EXPECT_EQ(SendMci(Open(menu_, "MainMidi")), MciResult::Ok);
    EXPECT_EQ(SendMci(Open(play_, "MainMidi")), MciResult::AliasTaken);
    // Aliases match in any case, so the capitals name the tune already open.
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
    // The last two miss the open alias by one letter, one short and one long, so matching on a
    // prefix would show here.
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
    // The form is judged before the alias: a wrong verb or a missing "from 0" gives BadCommand
    // though MainMidi is open, and the tune plays on.
    for (const char* command : {"stop MainMidi", "close", "play MainMidi", "open \"" "\" alias BackMidi", "MainMidi"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(SendMci(command), MciResult::BadCommand);
        EXPECT_EQ(PlayingAlias(), "MainMidi");
    }
    EXPECT_EQ(OpenPath("BackMidi"), std::nullopt);
}

TEST_F(Channels, AMissingFileFailsTheOpenAndEveryLaterCommandOnItsAlias)
{
    // Nothing is written to this directory, so the name of a real tune finds no file there. The
    // failed open must not hold the alias, hence NotOpen from play and close.
    TempDir dir;
    EXPECT_EQ(SendMci(Open(dir / "tamau01.mid", "BackMidi")), MciResult::FileError);
    EXPECT_EQ(SendMci("play BackMidi from 0"), MciResult::NotOpen);
    EXPECT_EQ(PlayingAlias(), "");
    EXPECT_EQ(SendMci("close BackMidi"), MciResult::NotOpen);
    EXPECT_EQ(OpenPath("BackMidi"), std::nullopt);
}

} // namespace
