#pragma once

#include <bitset>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>

namespace pechi::soundfont {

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

// Every preset a channel of the Standard MIDI File can come to play a note on, with every
// key the channel plays: its program changes in each bank its bank selects name
// (controller 0, as General MIDI's GS style reads them) or bank 0, and program 0, where
// every channel starts, if a note may come before the first program change. The drum
// channel (10) ignores bank selects and plays its programs from bank 128. Nothing for a
// file that is not one.
std::optional<std::map<Preset, Keys>> TunePresets(std::span<const std::uint8_t> tune);

} // namespace pechi::soundfont
