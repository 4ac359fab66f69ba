/*
 * Checks ParseMci, which turns a command's text into a verb, an alias and a path, or refuses it;
 * no tune is opened here. Tables of texts feed it: accepted forms with the parts expected of them,
 * awkward paths wrapped in one open command, and texts that must yield no command.
 */
#include <MciCommand.h>

#include <gtest/gtest.h>

using namespace std::string_literals;
using pechi::sound::MciVerb;
using pechi::sound::ParseMci;

namespace {

// Path stays empty for play and close, which carry none, so one table serves all three verbs.
struct Accepted {
    std::string Text;
    MciVerb Verb;
    std::string Alias;
    std::string Path;
};

TEST(MciCommand, ReadsTheThreeFormsWhateverTheirSpacingAndCase)
{
    // Blanks may be tabs or runs of spaces, at either end too, and keywords match in any case,
    // while the alias comes back as typed.
    const Accepted cases[] = {
        {"open \"/opt/pechi/tam-n08.mid\" alias MainMidi", MciVerb::Open, "MainMidi", "/opt/pechi/tam-n08.mid"},
        {"OPEN \"/a.mid\"   ALIAS  BackMidi  ", MciVerb::Open, "BackMidi", "/a.mid"},
        {"\topen\t\"/a.mid\"\talias\tx", MciVerb::Open, "x", "/a.mid"},
        {"open \"//tam-n08.mid\" alias MainMidi", MciVerb::Open, "MainMidi", "//tam-n08.mid"},
        {"play MainMidi from 0", MciVerb::Play, "MainMidi", ""},
        {"Play  BackMidi  FROM  0 ", MciVerb::Play, "BackMidi", ""},
        {"close MainMidi", MciVerb::Close, "MainMidi", ""},
        {" close   BackMidi\t", MciVerb::Close, "BackMidi", ""},
    };
    for (const Accepted& expected : cases) {
        SCOPED_TRACE(expected.Text);
        const auto command = ParseMci(expected.Text);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->Verb, expected.Verb);
        EXPECT_EQ(command->Alias, expected.Alias);
        EXPECT_EQ(command->Path, expected.Path);
    }
}

TEST(MciCommand, TakesTheQuotedPathWholeWhateverItHolds)
{
    // Quotes inside a path are not escaped, so the closing one has to be told from the end of the
    // command: stopping at the first would cut the third path to /tmp/x and leave text over.
    const std::string paths[] = {
        "/home/た ろ う/ぺちころ/tam-n08.mid",
        "/tmp/say \"hi\"/tam-n08.mid",
        "/tmp/x\" alias Evil \"/tam-n08.mid",
        "/tmp/alias/close MainMidi/play/tam-n08.mid",
        "/tmp/\"",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const auto command = ParseMci("open \"" + path + "\" alias MainMidi");
        ASSERT_TRUE(command);
        EXPECT_EQ(command->Path, path);
        EXPECT_EQ(command->Alias, "MainMidi");
    }
}

TEST(MciCommand, RefusesEverythingElse)
{
    // The s suffix keeps the bytes after the NUL. A plain literal would end there and be refused
    // for its missing quote, not for the NUL.
    const std::string refused[] = {
        "",
        "   ",
        "open",
        "open MainMidi",
        "open /a.mid alias MainMidi",
        "open \"/a.mid\"",
        "open \"/a.mid\" alias",
        "open \"/a.mid\" alias a b",
        "open \"/a.mid\" type sequencer alias a",
        "open \"/a.mid\"alias a",
        "open \"\" alias a",
        "open \"/a.mid\" alias \"a\"",
        "open \"/a\0.mid\" alias a"s,
        "open \"/a.mid\" alias a\x01",
        "play",
        "play MainMidi",
        "play MainMidi from 1",
        "play MainMidi from 00",
        "play MainMidi from 0 repeat",
        "play MainMidi from 0 wait",
        "close",
        "close MainMidi now",
        "stop MainMidi",
        "seek MainMidi to start",
        "closeMainMidi",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseMci(text));
    }
}

} // namespace
