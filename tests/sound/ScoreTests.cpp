/*
 * Checks the score language by parsing short scores held in strings and comparing the notes,
 * ticks, seconds and error lines with figures worked out by hand. Most tests put the shared Voices
 * header before their own sections, so a voice's index in the song follows that header: 0 tune, 1
 * pad, 2 kit. The last test also writes the song as a MIDI file and reads it back with the game's
 * own reader.
 */
#include <Score.h>
#include <Smf.h>
#include <SoundFiles.h>

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using namespace pechi::score;

namespace pechi::score {
// Stands in Note's own namespace, as PrintTo does, because GoogleTest and the vector comparison
// find them by argument-dependent lookup.
bool operator==(const Note& a, const Note& b)
{
    return a.Tick == b.Tick && a.Length == b.Length && a.Key == b.Key && a.Velocity == b.Velocity;
}
void PrintTo(const Note& note, std::ostream* out)
{
    *out << "{tick " << note.Tick << ", length " << note.Length << ", key " << note.Key << ", velocity " << note.Velocity << "}";
}
} // namespace pechi::score

namespace {

// NamesTheLineOfEachMistake counts these lines as four, so a line added here must be added there.
const std::string Voices = "tempo 120\n"
                           "voice tune channel 1 program 74\n"
                           "voice pad channel 2 low 55\n"
                           "voice kit channel 10\n";

std::vector<int> Keys(const Voice& voice)
{
    std::vector<int> keys;
    for (const Note& note : voice.Notes)
        keys.push_back(note.Key);
    return keys;
}

TEST(Score, LaysNotesOutWithTheirLengthsAndTouches)
{
    // With 480 ticks to a quarter, the dotted eighth takes 240 + 120 = 360, nine tenths of which
    // is 324. The rest of 240 after c5 moves the last note from 1440 to 1680.
    const Song song = ParseScore(Voices + "section A\n"
                                          "tune v80 | c4/4 e4/8. g4/16 c5/4' r/8 a#4/8>~ |\n"
                                          "play A\n");
    const std::vector<Note> expected{
        {0, 432, 60, 80},     // a quarter sounds for nine tenths of its time
        {480, 324, 64, 80},   // dotted eighth
        {840, 108, 67, 80},   // sixteenth
        {960, 240, 72, 80},   // staccato: half its time
        {1680, 240, 70, 100}, // after a rest; held for all its time, and accented
    };
    EXPECT_EQ(song.Voices[0].Notes, expected);
    EXPECT_EQ(song.EndTick, 4 * TicksPerQuarter);
}

TEST(Score, ReadsCommentsSharpsAndWindowsLineEnds)
{
    // The chord C# comes out as 56 61 65, its G# below its root: tones are stacked from a lowest
    // key, not from the root.
    const Song song = ParseScore("# a comment\r\nvoice tune channel 1 # another\r\nsection A\r\n"
                                 "tune | f#4/2 C#/2 |\r\nplay A\r\n");
    EXPECT_EQ(Keys(song.Voices[0]), (std::vector<int>{66, 56, 61, 65}));
}

TEST(Score, VoicesChordsAndDrums)
{
    // With low 55 each chord tone takes its first key from 55 up, so Am gives 57 60 64 and G7
    // starts on 55 itself. A name without a length keeps the one before it: G7 is a quarter, like
    // Am.
    const Song song = ParseScore(Voices + "section A\n"
                                          "pad | Am/4 G7 [c4 e4 g4]/2 |\n"
                                          "kit | [bd hh]/4 sd r/2 |\n"
                                          "play A\n");
    EXPECT_EQ(Keys(song.Voices[1]), (std::vector<int>{57, 60, 64, 55, 59, 62, 65, 60, 64, 67}));
    EXPECT_EQ(Keys(song.Voices[2]), (std::vector<int>{36, 42, 38}));
}

TEST(Score, PlaysSectionsInOrderTransposedAndAtTheirTempo)
{
    const Song song = ParseScore(Voices + "section A\n"
                                          "tune | c4/1 |\n"
                                          "kit | bd/1 |\n"
                                          "section B tempo 60\n"
                                          "tune | d4/1 |\n"
                                          "play A A+2 B-12\n");
    EXPECT_EQ(Keys(song.Voices[0]), (std::vector<int>{60, 62, 50}));
    // The kit stays at 36 in A+2, since a drum's key picks the instrument, not a pitch.
    EXPECT_EQ(Keys(song.Voices[2]), (std::vector<int>{36, 36}));
    EXPECT_EQ(song.Voices[0].Notes[2].Tick, 2 * 4 * TicksPerQuarter);
    EXPECT_EQ(song.EndTick, 3 * 4 * TicksPerQuarter);
    // Four quarters last 2 s at the header's tempo of 120 and 4 s at section B's own 60.
    EXPECT_DOUBLE_EQ(song.SecondsAt(song.EndTick), 2.0 + 2.0 + 4.0);
}

TEST(Score, NamesTheLineOfEachMistake)
{
    // A missing play line is reported at the score's last line. The note g9 is key 127, the
    // highest in MIDI, so it passes where it is written and fails at the play line that lifts it
    // by 12.
    const struct {
        const char* Body;
        int Line; // counted from the first line after the voices
    } cases[] = {
        {"section A\ntune | c4/4 d4 e4 |\nplay A\n", 2},
        {"section A\ntune | c4/4 d4 e4 f4 | g4/8 |\nplay A\n", 2},
        {"section A\ntune | c4/1 |\npad | C/2 |\nplay A\n", 3},
        {"section A\ntune | h4/1 |\nplay A\n", 2},
        {"section A\ntune | c10/1 |\nplay A\n", 2},
        {"section A\ntune | c4/7 |\nplay A\n", 2},
        {"section A\ntune | c4/1? |\nplay A\n", 2},
        {"section A\npad | Cmaj9/1 |\nplay A\n", 2},
        {"section A\nkit | kick/1 |\nplay A\n", 2},
        {"section A\nbass | c2/1 |\nplay A\n", 2},
        {"section A\ntune | c4/1 |\nplay A B\n", 3},
        {"section A\ntune | c4/1 |\n", 2},
        {"section A\ntune | g9/1 |\nplay A+12\n", 3},
        {"section A\ntune | c4/1 |\nsection A\n", 3},
    };
    const int voiceLines = 4;
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.Body);
        try {
            ParseScore(Voices + broken.Body);
            ADD_FAILURE() << "the score was accepted";
        } catch (const ScoreError& error) {
            EXPECT_EQ(error.Line, voiceLines + broken.Line) << error.what();
        }
    }
}

TEST(Score, WritesAStandardMidiFileThatReadsBackAlike)
{
    const Song song = ParseScore(Voices + "section A\n"
                                          "tune | c4/4 e4 g4 c5 | c5/2 [c4 e4 g4]/2 |\n"
                                          "kit | bd/4 sd bd sd | bd/4 sd [bd cr]/2 |\n"
                                          "section B tempo 90\n"
                                          "tune | c4/1 |\n"
                                          "play A B\n");
    const auto file = WriteSmf(song);
    const auto check = pechi::sound::ReadMidi(file, pechi::sound::TuneLimit);
    const auto* summary = std::get_if<pechi::sound::MidiSummary>(&check);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->Format, 1);
    EXPECT_EQ(summary->Tracks, 1 + 3);
    // Tune has 4 + 1 + 3 notes in section A and kit 4 + 2 + 2, as a group counts by its notes;
    // section B adds one.
    EXPECT_EQ(summary->Notes, 8 + 8 + 1);
    // The file holds two beats of tail after the last bar, at the last tempo (which a
    // file keeps to the microsecond).
    EXPECT_NEAR(summary->Seconds, song.SecondsAt(song.EndTick) + 2 * 60.0 / 90, 1e-4);
}

} // namespace
