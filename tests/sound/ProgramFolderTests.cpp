#include "SoundFixtures.h"

#include <SoundProbe.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace pechi::sound;
using namespace pechi::soundtest;

namespace {

// The game builds its commands from wherever it was installed; no folder name may
// change what a command says.
TEST(ProgramFolder, AnyFolderNameOpensExactlyItsFileUnderItsAlias)
{
    ASSERT_TRUE(DeviceOpen());
    const char* folderNames[] = {
        "ぺちころ ゲーム",
        "say \"hi\"",
        "x\" alias Evil \"y",
        "alias MainMidi",
        "もぐら \"alias\" play BackMidi from 0",
    };
    for (const char* name : folderNames) {
        SCOPED_TRACE(name);
        TempDir parent;
        const std::filesystem::path folder = parent.Path() / name;
        std::filesystem::create_directory(folder);
        for (const char* file : {"tam-n08.mid", "tam-n08.sf2", "bse_b4.wav"})
            std::filesystem::copy_file(GameSoundFile(file), folder / file);
        const std::string dir = folder.string();

        EXPECT_EQ(SendMci("open \"" + dir + "/tam-n08.mid\" alias MainMidi"), MciResult::Ok);
        EXPECT_EQ(OpenPath("MainMidi"), dir + "/tam-n08.mid");
        EXPECT_EQ(OpenPath("Evil"), std::nullopt);
        EXPECT_EQ(OpenPath("BackMidi"), std::nullopt);
        EXPECT_EQ(SendMci("play MainMidi from 0"), MciResult::Ok);
        EXPECT_EQ(PlayingAlias(), "MainMidi");

        pechi::sound::Start(dir + "/");
        PlayEffect("bse_b4.wav");
        EXPECT_EQ(PlayingEffect(), dir + "/bse_b4.wav");
        EXPECT_EQ(SendMci("close MainMidi"), MciResult::Ok);
    }
}

// At the root the program's folder is "/", and the tune's path holds "//"; it is
// passed on as it is.
TEST(ProgramFolder, ADoubledSlashStillOpens)
{
    TempDir dir;
    std::filesystem::copy_file(GameSoundFile("tam-n08.mid"), dir.Path() / "tam-n08.mid");
    const std::string path = dir.Path().string() + "//tam-n08.mid";
    EXPECT_EQ(SendMci("open \"" + path + "\" alias MainMidi"), MciResult::Ok);
    EXPECT_EQ(OpenPath("MainMidi"), path);
    SendMci("close MainMidi");
}

} // namespace
