#pragma once

#include <bitset>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <variant>
#include <vector>

namespace pechi::sound {

// How much a tune may ask of the synthesiser. Its player takes every event of a moment
// in one go while it holds the audio device, so a tune that piles up events keeps
// everything else off the device for as long as it takes.
struct TuneLimits {
    int Tracks;
    std::size_t Events; // every event, meta events and system exclusive ones included
    std::size_t EventsAtOnce; // within any stretch of AtOnceSeconds of playing time
    double AtOnceSeconds;
};

// The soundfont bank that holds the drum kits.
constexpr int DrumBank = 128;

// A soundfont preset a tune can sound.
struct Preset {
    int Bank;
    int Program;
    auto operator<=>(const Preset&) const = default;
};

// The keys a tune plays on a preset: bit k for MIDI key k.
using Keys = std::bitset<128>;

// What a Standard MIDI File holds, read all the way through.
struct MidiSummary {
    int Format;
    int Tracks;
    int Notes; // note-on events with a velocity above zero
    std::size_t Events;
    std::size_t BusiestMoment; // the most events within any AtOnceSeconds
    double Seconds; // from the start to the last event of any track
    // Every preset a channel can come to play a note on, with every key the channel
    // plays: its program changes in each bank its bank selects name (controller 0, as
    // General MIDI's GS style reads them) or bank 0, and program 0, where every channel
    // starts, if a note may come before the first program change. The drum channel (10)
    // ignores bank selects and plays its programs from bank 128.
    std::map<Preset, Keys> Presets;
};

// Why a file is not a tune the synthesiser may have.
enum class MidiFault { Malformed, TooManyTracks, TooManyEvents, TooBusy };

using MidiCheck = std::variant<MidiSummary, MidiFault>;

// Checks every chunk and event of a Standard MIDI File against the limits, so that
// neither a broken file nor an overwhelming one reaches the synthesiser. Stops at the
// first event past the limit: the time it takes grows with the limits, not the file.
MidiCheck ReadMidi(std::span<const std::uint8_t> bytes, const TuneLimits& limits);

} // namespace pechi::sound
