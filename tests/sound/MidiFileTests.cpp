/*
 * Builds small MIDI files byte by byte and checks what two readers make of them: ReadMidi, which
 * gives either a summary or a fault, and TunePresets, which names the presets and keys a tune may
 * need. Header, Track and Concat put a file together; Summary and Fault then read it under one set
 * of limits and each keep one of the two outcomes. The broken and greedy files are small
 * departures from files that pass, so that each is refused for the one thing its label names.
 */
#include <MidiFile.h>
#include <TunePresets.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace pechi::sound;
using pechi::soundfont::Keys;
using pechi::soundfont::Preset;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Format 1, with the track count in one byte. The default division 0x01E0 is 480 ticks a quarter;
// the count is not checked against the tracks that follow, which lets a test state a wrong one.
Bytes Header(std::uint8_t tracks, std::uint8_t divisionHigh = 0x01, std::uint8_t divisionLow = 0xE0)
{
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, tracks, divisionHigh, divisionLow};
}

// The length is taken from the events, high byte first, so a chunk made here is always framed
// rightly and only its events can be at fault.
Bytes Track(const Bytes& events)
{
    const auto size = static_cast<std::uint32_t>(events.size());
    Bytes track{'M', 'T', 'r', 'k', static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
    track.insert(track.end(), events.begin(), events.end());
    return track;
}

// Starts with its own delta time of 0, so it falls on the tick of the event before it and counts
// as one more event there.
const Bytes EndOfTrack{0x00, 0xFF, 0x2F, 0x00};

// Roomy enough for every file here but those made to go past one limit.
constexpr TuneLimits Roomy{4, 64, 16, 0.05};

// Nothing when the file is refused. The limits in Roomy are 4 tracks, 64 events in all and 16
// events within 0.05 seconds.
std::optional<MidiSummary> Summary(const Bytes& file)
{
    const MidiCheck check = ReadMidi(file, Roomy);
    if (const auto* summary = std::get_if<MidiSummary>(&check))
        return *summary;
    return std::nullopt;
}

// Nothing when the file is accepted, so comparing the result with a fault also fails for a file
// that was wrongly let through.
std::optional<MidiFault> Fault(const Bytes& file)
{
    const MidiCheck check = ReadMidi(file, Roomy);
    if (const auto* fault = std::get_if<MidiFault>(&check))
        return *fault;
    return std::nullopt;
}

// 480 ticks a quarter: a half note at 120 beats a minute, then a half note at 60.
const Bytes TwoTempoTrack{
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // 500000 us a quarter
    0x00, 0x90, 60, 100, 0x87, 0x40, 0x80, 60, 0, // 960 ticks later
    0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, // 1000000 us a quarter
    0x00, 0x90, 62, 100, 0x87, 0x40, 62, 0, // running status
    0x00, 0xFF, 0x2F, 0x00,
};

TEST(MidiFile, ReadsNotesAndLengthThroughTempoChanges)
{
    // The second track ends at tick 128 (0x81 0x00), long before the first at 1920, so the length
    // must come from the longer track.
    const auto summary = Summary(Concat({Header(2), Track(TwoTempoTrack), Track({0x00, 0xC0, 5, 0x81, 0x00, 0x91, 64, 90, 0x00, 0xFF, 0x2F, 0x00})}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->Format, 1);
    EXPECT_EQ(summary->Tracks, 2);
    // Keys 60, 62 and 64. The note-on with velocity 0 that ends key 62 is a note-off and not a
    // fourth note.
    EXPECT_EQ(summary->Notes, 3);
    // Tempo changes, note-offs and the end of each track count as events too.
    EXPECT_EQ(summary->Events, 7u + 3u);
    // At tick 0: a tempo, a note-on and the other track's program change.
    EXPECT_EQ(summary->BusiestMoment, 3u);
    // The first 960 ticks are two quarters of 0.5 s, the next 960 two quarters of 1 s.
    EXPECT_DOUBLE_EQ(summary->Seconds, 1.0 + 2.0);
}

Keys KeysOf(std::initializer_list<int> keys)
{
    Keys made;
    for (int key : keys)
        made.set(key);
    return made;
}

// A tune's soundfont holds only the presets it can play a note on, and only the zones of
// the keys it plays, so every one it can reach must be named: one missed here would leave
// its notes silent.
TEST(TunePresets, NamesEveryPresetItsChannelsCanPlayAndTheKeys)
{
    // Expected maps a bank and program to keys. The answer leans to too much: in the third case
    // channel 3 changes from program 62 to 40 before its notes, yet both get keys 50 and 52, and
    // in the fourth bank 0 stays beside the selected bank 8. Controller 32, the low half of a bank
    // select, adds no bank.
    const struct {
        const char* What;
        Bytes File;
        std::map<Preset, Keys> Expected;
    } cases[] = {
        {"no notes, nothing to play", Concat({Header(1), Track({0x00, 0xC1, 84, 0x00, 0xFF, 0x2F, 0x00})}), {}},
        {"notes before any program change: each channel's first preset",
         Concat({Header(1), Track({0x00, 0x90, 60, 100, 0x00, 0x99, 36, 100, 0x00, 0xFF, 0x2F, 0x00})}),
         {{{0, 0}, KeysOf({60})}, {{128, 0}, KeysOf({36})}}},
        {"program changes on two channels, one in running status",
         Concat({Header(1), Track({0x00, 0xC1, 84, 0x00, 0xC3, 62, 0x10, 40, 0x00, 0x91, 70, 90, 0x00, 0x93, 50, 90,
                                   0x00, 0x93, 52, 90, 0x00, 0xFF, 0x2F, 0x00})}),
         {{{0, 40}, KeysOf({50, 52})}, {{0, 62}, KeysOf({50, 52})}, {{0, 84}, KeysOf({70})}}},
        {"bank select in one track, program change and notes in the next",
         Concat({Header(2), Track({0x00, 0xB2, 0, 8, 0x00, 0xB2, 32, 3, 0x00, 0xFF, 0x2F, 0x00}),
                 Track({0x60, 0xC2, 14, 0x10, 0x92, 64, 80, 0x00, 0xFF, 0x2F, 0x00})}),
         {{{0, 14}, KeysOf({64})}, {{8, 14}, KeysOf({64})}}},
        {"drum kits come from bank 128 whatever the bank select",
         Concat({Header(1), Track({0x00, 0xB9, 0, 5, 0x00, 0xC9, 25, 0x10, 0x99, 38, 100, 0x00, 0xFF, 0x2F, 0x00})}),
         {{{128, 25}, KeysOf({38})}}},
        {"a note as early as the first program change may play the first preset",
         Concat({Header(2), Track({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}),
                 Track({0x00, 0xC0, 7, 0x00, 0xFF, 0x2F, 0x00})}),
         {{{0, 0}, KeysOf({60})}, {{0, 7}, KeysOf({60})}}},
    };
    for (const auto& tune : cases) {
        SCOPED_TRACE(tune.What);
        // The maps must be equal, so a preset or key named needlessly fails as well as one missed.
        EXPECT_EQ(pechi::soundfont::TunePresets(tune.File), tune.Expected);
    }
}

TEST(MidiFile, SkipsChunksOfUnknownKinds)
{
    // Its length of 2 covers the last two bytes. It stands before the only track, so a reader that
    // counted it as a track or skipped it wrongly would miss the real one.
    const Bytes foreign{'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2};
    EXPECT_TRUE(Summary(Concat({Header(1), foreign, Track(EndOfTrack)})));
}

TEST(MidiFile, RefusesBrokenFiles)
{
    // The cut and altered files below are made from this one.
    const Bytes valid = Concat({Header(1), Track(TwoTempoTrack)});
    const struct {
        const char* What;
        Bytes File;
    } cases[] = {
        {"empty", {}},
        {"header only", Header(1)},
        {"header cut short", Bytes(valid.begin(), valid.begin() + 10)},
        {"last byte missing", Bytes(valid.begin(), valid.end() - 1)},
        {"not MThd", Concat({Bytes{'R', 'I', 'F', 'F'}, Bytes(valid.begin() + 4, valid.end())})},
        {"no tracks", Header(0)},
        {"time-code division", Concat({Header(1, 0xE7, 0x28), Track(EndOfTrack)})},
        {"zero division", Concat({Header(1, 0, 0), Track(EndOfTrack)})},
        {"fewer tracks than said", Concat({Header(2), Track(EndOfTrack)})},
        {"no end of track", Concat({Header(1), Track({0x00, 0x90, 60, 100})})},
        {"events after the end", Concat({Header(1), Track({0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 60, 100})})},
        {"running status with none", Concat({Header(1), Track({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00})})},
        {"data byte above 127", Concat({Header(1), Track({0x00, 0x90, 0xC0, 100, 0x00, 0xFF, 0x2F, 0x00})})},
        {"five-byte delta time", Concat({Header(1), Track({0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0x00})})},
        {"meta longer than track", Concat({Header(1), Track({0x00, 0xFF, 0x01, 0x7F, 'a'})})},
        {"sysex longer than track", Concat({Header(1), Track({0x00, 0xF0, 0x7F, 0x01})})},
        {"tempo of zero", Concat({Header(1), Track({0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0xFF, 0x2F, 0x00})})},
        {"system common message", Concat({Header(1), Track({0x00, 0xF2, 0, 0, 0x00, 0xFF, 0x2F, 0x00})})},
    };
    // Shows that the uncut file passes; otherwise the cases made from it could be refused for some
    // other reason.
    ASSERT_TRUE(Summary(valid));
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.What);
        EXPECT_EQ(Fault(broken.File), MidiFault::Malformed);
    }
}

// `count` events `delta` ticks apart on one channel, in running status, then the end.
Bytes Notes(int count, std::uint8_t delta)
{
    // The status byte is written once and later events lean on it. With the end of track the
    // result holds count + 1 events. A delta must stay below 128 to fit its single byte.
    Bytes events{0x00, 0x90, 60, 100};
    for (int i = 1; i < count; ++i)
        events.insert(events.end(), {delta, 60, 100});
    events.insert(events.end(), EndOfTrack.begin(), EndOfTrack.end());
    return events;
}

TEST(MidiFile, RefusesTunesThatAskTooMuchOfTheSynthesiser)
{
    // 480 ticks a quarter at 120 beats a minute: a tick is about 1 ms.
    const Bytes fastest{0x00, 0xFF, 0x51, 0x03, 0, 0, 1}; // 1 us a quarter
    // Each file breaks one limit and keeps clear of the others. Notes(64, 100) is 65 events about
    // 104 ms apart: too many, never crowded. Notes(16, 2) puts 17 events into 30 ticks, about 31
    // ms. In the last case 43 events are few enough, but the tempo in the first track also rules
    // the second and squeezes its 3900 ticks into about 8 us.
    const struct {
        const char* What;
        Bytes File;
        MidiFault Fault;
    } cases[] = {
        {"more tracks than allowed", Concat({Header(5), Track(EndOfTrack), Track(EndOfTrack), Track(EndOfTrack), Track(EndOfTrack), Track(EndOfTrack)}),
         MidiFault::TooManyTracks},
        {"more events than allowed, spread out", Concat({Header(1), Track(Notes(64, 100))}), MidiFault::TooManyEvents},
        {"more events than allowed over tracks", Concat({Header(2), Track(Notes(40, 100)), Track(Notes(40, 100))}), MidiFault::TooManyEvents},
        {"too many at one tick", Concat({Header(1), Track(Notes(16, 0))}), MidiFault::TooBusy},
        {"too many within 50 ms", Concat({Header(1), Track(Notes(16, 2))}), MidiFault::TooBusy},
        {"too many at one tick over tracks", Concat({Header(2), Track(Notes(8, 0)), Track(Notes(8, 0))}), MidiFault::TooBusy},
        {"a tempo that crowds them", Concat({Header(2), Track(Concat({fastest, EndOfTrack})), Track(Notes(40, 100))}), MidiFault::TooBusy},
    };
    for (const auto& greedy : cases) {
        SCOPED_TRACE(greedy.What);
        EXPECT_EQ(Fault(greedy.File), greedy.Fault);
    }
    // Just within: 16 events in a stretch, 64 in all, 4 tracks.
    EXPECT_TRUE(Summary(Concat({Header(1), Track(Notes(15, 0))})));
    // 64 events with the end of track. At 4 ticks, about 4.2 ms, apart, no 50 ms holds more than
    // 14 of them, so the limit on crowding is not touched.
    EXPECT_TRUE(Summary(Concat({Header(1), Track(Notes(63, 4))})));
    EXPECT_TRUE(Summary(Concat({Header(4), Track(EndOfTrack), Track(EndOfTrack), Track(EndOfTrack), Track(EndOfTrack)})));
}

} // namespace
