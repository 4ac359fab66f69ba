#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A tune as the score text describes it, laid out in MIDI ticks.
//
// Score text, one statement a line; a "#" that begins a word starts a comment:
//   title <words>                        the tune's name
//   tempo <beats a minute>               the starting tempo
//   meter <beats>/<unit>                 every bar is checked against it
//   voice <name> channel <1-16> [program <1-128>] [volume v] [pan p] [reverb r]
//         [chorus c] [low <lowest MIDI key of chord symbols>]
//   section <name> [tempo <bpm>]         then lines "<voice> <events...>"
//   play <section>[+/-semitones] ...     the order the sections sound in
// Events: notes c4 (middle C) .. with # or b, rests r, chords [c4 e4 g4], chord
// symbols C Am F#m G7 Cmaj7 Dm7 Csus4 Cadd9 (voiced close above the voice's low key),
// drum names on channel 10 (bd rs sd cp hh ph oh lt mt ht cr rd tb sk cb mc wb tri),
// velocity v1-127 (90 at the start of each section), bar lines |. A duration follows an event as /4 (a quarter), /8. (dotted
// eighth), /12 (eighth triplet) and so on, and is kept until the next one; then '
// shortens a note (staccato), ~ holds it to its full length, > accents it.
namespace pechi::score {

inline constexpr int TicksPerQuarter = 480;

struct Note {
    int Tick;
    int Length;
    int Key;
    int Velocity;
};

struct Voice {
    std::string Name;
    int Channel = 1; // 1-16; 10 is the drums
    int Program = 1; // 1-128, General MIDI numbering
    int Volume = 100;
    int Pan = 64;
    int Reverb = 40;
    int Chorus = 0;
    int Low = 55;
    std::vector<Note> Notes;
};

struct TempoChange {
    int Tick;
    double Bpm;
};

struct Song {
    std::string Title;
    int MeterBeats = 4;
    int MeterUnit = 4;
    std::vector<TempoChange> Tempi;
    std::vector<Voice> Voices;
    int EndTick = 0;

    double SecondsAt(int tick) const;
};

struct ScoreError : std::runtime_error {
    ScoreError(int line, const std::string& message);
    int Line;
};

Song ParseScore(std::string_view text);

} // namespace pechi::score
